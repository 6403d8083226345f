#pragma once
// SkeletonData: a skeleton as data — bones in a hierarchy, slots that show a
// sprite attachment on a bone, and named animations of keyframes.
//
// File form (a data asset, "<name>.asset"):
//   {"type": "SkeletonData", "fields": {"skeleton": {
//      "bones": [{"name": "root"},
//                {"name": "body", "parent": "root", "x": 0, "y": 0.4,
//                 "rotation": 0, "scaleX": 1, "scaleY": 1}, ...],
//      "slots": [{"name": "body", "bone": "body", "attachment": "hero_body",
//                 "width": 0.8, "height": 0.9, "x": 0, "y": 0,
//                 "color": [1, 1, 1, 1]}, ...],             // draw order
//      "animations": {"idle": {"duration": 1.0,           // optional: the last key
//         "bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, ...],
//                            "rotate":    [{"time": 0, "angle": 0}, ...],
//                            "scale":     [{"time": 0, "x": 1, "y": 1}, ...]}},
//         "slots": {"body": {"color": [{"time": 0, "color": [1, 1, 1, 1]}, ...]}}}}}}}
// Units: world units and degrees; colours as [r, g, b, a] 0..1 or "#rrggbbaa".
// A parent must come before its children. Keys are joined linearly. Bad data
// is an error naming the asset and the element; nothing of it is kept.
//
// Main thread only. SkeletonData is immutable once loaded and shared by
// every skeleton made from it.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldTraits.h"

namespace Kiva {

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone; -1 for a root
    Vector2 position{0.0f};
    float rotation = 0.0f;  // degrees
    Vector2 scale{1.0f};
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // sprite name; empty: the slot shows nothing
    Vector2 offset{0.0f};    // attachment centre in the bone's space
    Vector2 size{1.0f};      // attachment size, world units
    Color color = Color::White();
};

enum class BoneChannel : unsigned char { Translate, Rotate, Scale };

struct BoneTimeline {
    int bone = 0;
    BoneChannel channel = BoneChannel::Translate;
    std::vector<float> times;
    std::vector<Vector2> values;  // rotate: x is the angle
};

struct SlotColorTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<Color> values;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.0f;
    std::vector<BoneTimeline> bones;
    std::vector<SlotColorTimeline> slots;
};

// The parsed skeleton.
struct SkeletonDefinition {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<SkeletonAnimationData> animations;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;

    // Parses the "skeleton" object; false with `error` naming the element.
    static bool Parse(const nlohmann::json& doc, SkeletonDefinition& out, std::string& error);
};

template <>
struct FieldTraits<SkeletonDefinition> {
    static bool Read(const nlohmann::json& v, SkeletonDefinition& out, FieldReadContext&, std::string& err) {
        return SkeletonDefinition::Parse(v, out, err);
    }
};

class SkeletonData : public DataAsset {
public:
    static constexpr const char* kTypeName = "SkeletonData";

    // Registers the asset type with the data-asset registry (the animation
    // module's service does this; calling it again is harmless).
    static void RegisterAssetType();
    // A skeleton from the "skeleton" object of a file; null and an error line
    // naming `name` when it is bad. Engine-owned, like loaded assets.
    static SkeletonData* FromJson(const nlohmann::json& skeleton, std::string_view name);

    const SkeletonDefinition& definition() const { return skeleton; }
    const SkeletonAnimationData* FindAnimation(std::string_view name) const { return skeleton.FindAnimation(name); }

    SkeletonDefinition skeleton;  // the registered file field
};

}  // namespace Kiva
