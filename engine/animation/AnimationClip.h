#pragma once
// AnimationClip: keyframed curves over properties of an object and the
// objects below it, played by the Animation component.
//
// File form (".anim" in content/, loaded through the asset catalogue):
//   {"length": 0.5,            // seconds; default: the last key's time
//    "wrapMode": 0,            // WrapMode value, see Animation.h
//    "curves": [
//      {"path": "",            // "" the animated object; "a/b" a descendant
//       "property": "localScale.x",
//       "keys": [[0, 0.8], [0.25, 1.05, 0, 0], [0.5, 1]]}]}  // [time, value(, inTangent, outTangent)]
//
// Properties: localPosition.x|y|z, localScale.x|y|z, localEuler.x|y|z,
// anchoredPosition.x|y, sizeDelta.x|y (rect transforms), color.r|g|b|a (the
// UI graphic, else the sprite renderer), alpha (the canvas group), active
// (the object's active flag: on above 0.5).
// Keys without tangents interpolate linearly; with tangents, as a cubic
// Hermite segment. Before the first key and after the last the end values hold.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"

namespace Kiva {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    bool smooth = false;  // tangents given
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    void AddKey(Keyframe k);
    float duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

enum class AnimatedProperty {
    LocalPositionX, LocalPositionY, LocalPositionZ,
    LocalScaleX, LocalScaleY, LocalScaleZ,
    LocalEulerX, LocalEulerY, LocalEulerZ,
    AnchoredPositionX, AnchoredPositionY,
    SizeDeltaX, SizeDeltaY,
    ColorR, ColorG, ColorB, ColorA,
    GroupAlpha,
    Active,
};

// The property of a file name ("localScale.x"); false for an unknown name.
bool ParseAnimatedProperty(std::string_view name, AnimatedProperty& out);

struct CurveBinding {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

class AnimationClip final : public Object {
public:
    explicit AnimationClip(std::string_view name = "Clip") : Object(name) {}

    float length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds < 0.0f ? 0.0f : seconds; }
    int wrapMode() const { return wrapMode_; }
    void SetWrapMode(int mode) { wrapMode_ = mode; }
    const std::vector<CurveBinding>& curves() const { return curves_; }
    // Adds a curve; the length grows to cover it.
    void SetCurve(std::string_view path, AnimatedProperty property, AnimationCurve curve);

    // Builds a clip from its file form; null with `error` set on bad data
    // (the message names the curve).
    static std::unique_ptr<AnimationClip> FromJson(const nlohmann::json& doc, std::string_view name, std::string& error);
    // Registers the ".anim" kind with the asset catalogue.
    static void RegisterAssetKind();

private:
    float length_ = 0.0f;
    int wrapMode_ = 0;
    std::vector<CurveBinding> curves_;
};

}  // namespace Kiva
