/*
 * Turns a JSON document into a clip of keyframed curves and computes a curve's value at a given
 * time. FromJson checks each entry, collects its keys and hands them to SetCurve as a sorted
 * curve, which also extends the clip's length; an explicit length is applied last. Evaluate relies
 * on the key order that the constructor and AddKey maintain. The kind loader connects FromJson to
 * the asset catalogue for ".anim" files.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"

namespace Kiva {

// The stable sort keeps keys of equal time in their given order, which makes a jump possible: with
// [1, 0] then [1, 5] between other keys, the curve runs up to 0 and is 5 from time 1 on.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// Inserts after keys of the same time, matching the order the constructor keeps.
void AnimationCurve::AddKey(Keyframe k) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time, [](float t, const Keyframe& x) { return t < x.time; });
    keys_.insert(it, k);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // Besides holding the end values, these two returns ensure that the search below finds a key
    // with another one before it, so both it and it - 1 can be read.
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& x) { return v < x.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Position within the segment, 0 to 1. For keys [0, 0.8] and [0.25, 1.05] at t = 0.1, s is 0.4
    // and the linear result is 0.8 + 0.25 * 0.4 = 0.9.
    const float s = (t - a.time) / dt;
    if (!a.smooth && !b.smooth) return a.value + (b.value - a.value) * s;
    // When only one end has tangents, the other uses the straight line's slope. Tangents are in
    // value per second, so multiplying by dt fits them to s.
    const float slope = (b.value - a.value) / dt;
    const float m0 = (a.smooth ? a.outTangent : slope) * dt;
    const float m1 = (b.smooth ? b.inTangent : slope) * dt;
    const float s2 = s * s, s3 = s2 * s;
    // The Hermite weights give a.value at s = 0 and b.value at s = 1. From 0 to 1 with flat
    // tangents, s = 0.25 gives 0.15625, a slow start compared with the linear 0.25.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

// The match is exact, including case; on failure out is left untouched.
bool ParseAnimatedProperty(std::string_view name, AnimatedProperty& out) {
    struct Entry {
        const char* name;
        AnimatedProperty p;
    };
    static const Entry table[] = {
        {"localPosition.x", AnimatedProperty::LocalPositionX}, {"localPosition.y", AnimatedProperty::LocalPositionY},
        {"localPosition.z", AnimatedProperty::LocalPositionZ}, {"localScale.x", AnimatedProperty::LocalScaleX},
        {"localScale.y", AnimatedProperty::LocalScaleY},       {"localScale.z", AnimatedProperty::LocalScaleZ},
        {"localEuler.x", AnimatedProperty::LocalEulerX},       {"localEuler.y", AnimatedProperty::LocalEulerY},
        {"localEuler.z", AnimatedProperty::LocalEulerZ},       {"anchoredPosition.x", AnimatedProperty::AnchoredPositionX},
        {"anchoredPosition.y", AnimatedProperty::AnchoredPositionY}, {"sizeDelta.x", AnimatedProperty::SizeDeltaX},
        {"sizeDelta.y", AnimatedProperty::SizeDeltaY},         {"color.r", AnimatedProperty::ColorR},
        {"color.g", AnimatedProperty::ColorG},                 {"color.b", AnimatedProperty::ColorB},
        {"color.a", AnimatedProperty::ColorA},                 {"alpha", AnimatedProperty::GroupAlpha},
        {"active", AnimatedProperty::Active},
    };
    for (const Entry& e : table)
        if (name == e.name) {
            out = e.p;
            return true;
        }
    return false;
}

// Appends without looking for an earlier curve on the same path and property; if there are two,
// both are applied in order and the later one wins.
void AnimationClip::SetCurve(std::string_view path, AnimatedProperty property, AnimationCurve curve) {
    length_ = std::max(length_, curve.duration());
    curves_.push_back(CurveBinding{std::string(path), property, std::move(curve)});
}

// The caller owns the result. On an error the partly built clip is freed on return, so no
// half-read clip gets out.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& doc, std::string_view name, std::string& error) {
    if (!doc.is_object()) {
        error = "a clip is a JSON object";
        return nullptr;
    }
    auto clip = std::make_unique<AnimationClip>(name);
    if (auto it = doc.find("wrapMode"); it != doc.end()) {
        if (!it->is_number_integer()) {
            error = "wrapMode must be an integer";
            return nullptr;
        }
        clip->wrapMode_ = it->get<int>();
    }
    auto curves = doc.find("curves");
    if (curves == doc.end() || !curves->is_array()) {
        error = "'curves' must be an array";
        return nullptr;
    }
    for (std::size_t i = 0; i < curves->size(); ++i) {
        const auto& c = (*curves)[i];
        const std::string where = "curve " + std::to_string(i);
        // The order of the tests matters: on a const JSON object, operator[] may only be used with
        // a key that exists.
        if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
            error = where + ": needs a \"property\" text";
            return nullptr;
        }
        AnimatedProperty prop;
        const std::string pname = c["property"].get<std::string>();
        if (!ParseAnimatedProperty(pname, prop)) {
            error = where + ": unknown property '" + pname + "'";
            return nullptr;
        }
        std::string path;
        if (auto p = c.find("path"); p != c.end()) {
            if (!p->is_string()) {
                error = where + ": \"path\" must be text";
                return nullptr;
            }
            path = p->get<std::string>();
        }
        auto keys = c.find("keys");
        if (keys == c.end() || !keys->is_array() || keys->empty()) {
            error = where + " (" + pname + "): needs a non-empty \"keys\" array";
            return nullptr;
        }
        std::vector<Keyframe> frames;
        for (const auto& k : *keys) {
            // Tangents come as a pair or not at all, so a key of three numbers is refused.
            if (!k.is_array() || (k.size() != 2 && k.size() != 4) ||
                !std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
                error = where + " (" + pname + "): a key is [time, value] or [time, value, inTangent, outTangent]";
                return nullptr;
            }
            Keyframe f;
            f.time = k[0].get<float>();
            f.value = k[1].get<float>();
            if (k.size() == 4) {
                f.inTangent = k[2].get<float>();
                f.outTangent = k[3].get<float>();
                // Tells given tangents from absent ones: [0.25, 1.05, 0, 0] is flat at its key,
                // while [0.25, 1.05] takes part in linear interpolation.
                f.smooth = true;
            }
            frames.push_back(f);
        }
        clip->SetCurve(path, prop, AnimationCurve(std::move(frames)));
    }
    // Read after the curves so that it replaces the length they produced. With the last key at
    // 0.5, a length of 1 holds the end value for another half second, and 0.3 cuts the rest off.
    if (auto it = doc.find("length"); it != doc.end()) {
        if (!it->is_number() || it->get<float>() < 0.0f) {
            error = "length must be a number of seconds, 0 or more";
            return nullptr;
        }
        clip->length_ = it->get<float>();
    }
    return clip;
}

void AnimationClip::RegisterAssetKind() {
    AssetCatalogue::RegisterKindLoader(".anim", [](const nlohmann::json& doc, std::string_view name, std::string& error) -> std::unique_ptr<Object> {
        return FromJson(doc, name, error);
    });
}

}  // namespace Kiva
