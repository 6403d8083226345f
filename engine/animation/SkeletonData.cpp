/*
 * Turns skeleton JSON into a SkeletonDefinition, checking each element as it is read. Bones are
 * parsed first, then slots, then animations, because each stage resolves names to indices in what
 * the earlier ones stored. The helpers return false and leave a message that names the element,
 * and the first failure ends the whole parse. Registered assets and FromJson both fill the same
 * skeleton field; FromJson also keeps the object alive.
 */
#include "engine/animation/SkeletonData.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/HtmlColor.h"
#include "engine/core/Log.h"

namespace Kiva {

using nlohmann::json;

// Linear search for an exact name; -1 when there is none. During parsing it sees only the bones
// stored so far, which the parent check in ParseBones relies on.
int SkeletonDefinition::FindBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonDefinition::FindSlot(std::string_view name) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer refers into the animations vector, so it holds only while that vector is unchanged.
const SkeletonAnimationData* SkeletonDefinition::FindAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {

// A missing key counts as success and leaves `out` as it was, so callers put the default there
// first. Only a value of the wrong type fails.
bool Number(const json& o, const char* key, float& out, std::string& err, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) {
        err = where + ": \"" + key + "\" must be a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

// Three numbers give an opaque colour, as alpha becomes 1. A string that does not parse as a
// colour falls through to the same error as any other wrong value.
bool ReadColor(const json& v, Color& out, std::string& err, const std::string& where) {
    if (v.is_string() && TryParseHtmlColor(v.get<std::string>(), out)) return true;
    if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
        std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); })) {
        out = Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
        return true;
    }
    err = where + ": a colour is [r, g, b, a] or \"#rrggbbaa\"";
    return false;
}

// Reads a key list; every key needs "time" (>= 0, not decreasing).
template <class F>
bool Keys(const json& list, std::vector<float>& times, std::string& err, const std::string& where, F&& value) {
    // Refusing an empty list is what lets callers read times.back() after success.
    if (!list.is_array() || list.empty()) {
        err = where + ": keys must be a non-empty list";
        return false;
    }
    for (const json& k : list) {
        if (!k.is_object() || !k.contains("time") || !k["time"].is_number()) {
            err = where + ": every key needs a numeric \"time\"";
            return false;
        }
        const float t = k["time"].get<float>();
        // Equal times are allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 fails at the third
        // key.
        if (t < 0.0f || (!times.empty() && t < times.back())) {
            err = where + ": key times must be >= 0 and in order";
            return false;
        }
        times.push_back(t);
        if (!value(k)) return false;
    }
    return true;
}

bool ParseBones(const json& doc, SkeletonDefinition& out, std::string& err) {
    const json* bones = doc.contains("bones") ? &doc["bones"] : nullptr;
    if (!bones || !bones->is_array() || bones->empty()) {
        err = "\"bones\" must be a non-empty list";
        return false;
    }
    for (const json& b : *bones) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
            err = "every bone needs a \"name\"";
            return false;
        }
        BoneData bone;
        bone.name = b["name"].get<std::string>();
        const std::string where = "bone \"" + bone.name + "\"";
        // Slots, parents and animations refer to bones by name, so a duplicate would make those
        // references ambiguous.
        if (out.FindBone(bone.name) >= 0) {
            err = where + ": the name is used twice";
            return false;
        }
        if (b.contains("parent")) {
            // The bone itself is not stored yet, so naming itself or a later bone as parent finds
            // nothing and fails. Every accepted parent index is therefore lower than the child's,
            // which rules out cycles and gives Skeleton::UpdateWorld its order. Without the error,
            // the -1 of a failed search would quietly make the bone a root.
            if (!b["parent"].is_string() || (bone.parent = out.FindBone(b["parent"].get<std::string>())) < 0) {
                err = where + ": the parent must name an earlier bone";
                return false;
            }
        }
        if (!Number(b, "x", bone.position.x, err, where) || !Number(b, "y", bone.position.y, err, where) ||
            !Number(b, "rotation", bone.rotation, err, where) || !Number(b, "scaleX", bone.scale.x, err, where) ||
            !Number(b, "scaleY", bone.scale.y, err, where))
            return false;
        out.bones.push_back(std::move(bone));
    }
    return true;
}

bool ParseSlots(const json& doc, SkeletonDefinition& out, std::string& err) {
    // Slots are optional; a skeleton with bones alone is valid.
    if (!doc.contains("slots")) return true;
    if (!doc["slots"].is_array()) {
        err = "\"slots\" must be a list";
        return false;
    }
    for (const json& s : doc["slots"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            err = "every slot needs a \"name\"";
            return false;
        }
        SlotData slot;
        slot.name = s["name"].get<std::string>();
        const std::string where = "slot \"" + slot.name + "\"";
        // The checks run left to right, so the name is read only once it is known to be a string.
        // Unlike a bone's parent, this reference is required.
        if (!s.contains("bone") || !s["bone"].is_string() || (slot.bone = out.FindBone(s["bone"].get<std::string>())) < 0) {
            err = where + ": \"bone\" must name a bone";
            return false;
        }
        if (s.contains("attachment")) {
            if (!s["attachment"].is_string()) {
                err = where + ": \"attachment\" must be a sprite name";
                return false;
            }
            slot.attachment = s["attachment"].get<std::string>();
        }
        if (!Number(s, "x", slot.offset.x, err, where) || !Number(s, "y", slot.offset.y, err, where) ||
            !Number(s, "width", slot.size.x, err, where) || !Number(s, "height", slot.size.y, err, where))
            return false;
        if (s.contains("color") && !ReadColor(s["color"], slot.color, err, where)) return false;
        // List order is kept because it is the draw order, and animations refer to slots by this
        // index.
        out.slots.push_back(std::move(slot));
    }
    return true;
}

// Builds the animation in a local and appends it to `out` only at the end. Each channel of a bone
// becomes its own timeline, holding the bone's index instead of its name.
bool ParseAnimation(const std::string& name, const json& a, SkeletonDefinition& out, std::string& err) {
    SkeletonAnimationData anim;
    anim.name = name;
    const std::string where = "animation \"" + name + "\"";
    if (!a.is_object()) {
        err = where + ": must be an object";
        return false;
    }
    // Latest key time over all bone and slot timelines; it becomes the duration when the file
    // gives none.
    float lastKey = 0.0f;
    if (a.contains("bones")) {
        if (!a["bones"].is_object()) {
            err = where + ": \"bones\" must be an object";
            return false;
        }
        for (const auto& [boneName, channels] : a["bones"].items()) {
            const int bone = out.FindBone(boneName);
            const std::string w = where + " bone \"" + boneName + "\"";
            if (bone < 0 || !channels.is_object()) {
                err = w + ": no such bone";
                return false;
            }
            for (const auto& [channelName, list] : channels.items()) {
                BoneTimeline tl;
                tl.bone = bone;
                const bool rotate = channelName == "rotate";
                if (channelName == "translate") tl.channel = BoneChannel::Translate;
                else if (rotate) tl.channel = BoneChannel::Rotate;
                else if (channelName == "scale") tl.channel = BoneChannel::Scale;
                else {
                    err = w + ": unknown timeline \"" + channelName + "\"";
                    return false;
                }
                // Value for an axis that a key leaves out: 1 for scale, 0 otherwise. A scale key
                // with only "x": 2 becomes (2, 1), so the bone is not flattened.
                const float dflt = tl.channel == BoneChannel::Scale ? 1.0f : 0.0f;
                const bool ok = Keys(list, tl.times, err, w + " " + channelName, [&](const json& k) {
                    Vector2 v(dflt);
                    // push_back returns nothing, so the comma expression supplies the true that
                    // the callback must return. The angle goes into x, and y stays 0.
                    if (rotate) return Number(k, "angle", v.x, err, w) && (tl.values.push_back(v), true);
                    return Number(k, "x", v.x, err, w) && Number(k, "y", v.y, err, w) && (tl.values.push_back(v), true);
                });
                if (!ok) return false;
                lastKey = std::max(lastKey, tl.times.back());
                anim.bones.push_back(std::move(tl));
            }
        }
    }
    if (a.contains("slots")) {
        if (!a["slots"].is_object()) {
            err = where + ": \"slots\" must be an object";
            return false;
        }
        for (const auto& [slotName, channels] : a["slots"].items()) {
            const int slot = out.FindSlot(slotName);
            const std::string w = where + " slot \"" + slotName + "\"";
            if (slot < 0 || !channels.is_object() || !channels.contains("color")) {
                err = w + ": no such slot, or no \"color\" timeline";
                return false;
            }
            SlotColorTimeline tl;
            tl.slot = slot;
            const bool ok = Keys(channels["color"], tl.times, err, w + " color", [&](const json& k) {
                Color c;
                if (!k.contains("color") || !ReadColor(k["color"], c, err, w)) {
                    // ReadColor has already written its message for a malformed colour; only a
                    // missing one leaves err empty here.
                    if (err.empty()) err = w + ": every key needs a \"color\"";
                    return false;
                }
                tl.values.push_back(c);
                return true;
            });
            if (!ok) return false;
            lastKey = std::max(lastKey, tl.times.back());
            anim.slots.push_back(std::move(tl));
        }
    }
    // Set first because Number leaves it alone when "duration" is absent. Keys up to 0.8 give 0.8,
    // and an explicit 1.0 replaces that, holding the animation open past its last key.
    anim.duration = lastKey;
    if (!Number(a, "duration", anim.duration, err, where)) return false;
    if (anim.duration < 0.0f) {
        err = where + ": the duration must be >= 0";
        return false;
    }
    out.animations.push_back(std::move(anim));
    return true;
}

}  // namespace

// Works on a local definition and moves it to `out` only when everything has parsed, so a failure
// leaves `out` untouched.
bool SkeletonDefinition::Parse(const json& doc, SkeletonDefinition& out, std::string& error) {
    SkeletonDefinition def;
    if (!doc.is_object()) {
        error = "the skeleton must be an object";
        return false;
    }
    if (!ParseBones(doc, def, error) || !ParseSlots(doc, def, error)) return false;
    if (doc.contains("animations")) {
        if (!doc["animations"].is_object()) {
            error = "\"animations\" must be an object";
            return false;
        }
        // A json object is walked in key order, so animations are stored sorted by name, not in
        // file order.
        for (const auto& [name, a] : doc["animations"].items())
            if (!ParseAnimation(name, a, def, error)) return false;
    }
    out = std::move(def);
    return true;
}

void SkeletonData::RegisterAssetType() {
    DataAssetRegistry::Register<SkeletonData>(kTypeName).Field("skeleton", &SkeletonData::skeleton);
}

namespace {
// Owns the skeletons made by FromJson until the program exits. Holding them through unique_ptr
// keeps the returned addresses valid when the vector grows.
std::vector<std::unique_ptr<SkeletonData>>& MadeData() {
    static std::vector<std::unique_ptr<SkeletonData>> made;
    return made;
}
}  // namespace

SkeletonData* SkeletonData::FromJson(const json& skeleton, std::string_view name) {
    auto data = std::make_unique<SkeletonData>();
    std::string error;
    // On failure the unique_ptr frees the half-made object on return, and nothing is added to
    // MadeData.
    if (!SkeletonDefinition::Parse(skeleton, data->skeleton, error)) {
        Log::Error("SkeletonData " + std::string(name) + ": " + error);
        return nullptr;
    }
    data->SetName(name);
    MadeData().push_back(std::move(data));
    return MadeData().back().get();
}

}  // namespace Kiva
