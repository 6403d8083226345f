#pragma once
// Ease: how a tween's progress maps to its value. Every ease takes the
// normalised time t in [0, 1] and gives the eased fraction; every ease gives
// exactly 0 at t = 0 and exactly 1 at t = 1 (Back and Elastic overshoot in
// between).
//
// The default ease of a tween that sets none is OutQuad (Tweens::SetDefaultEase
// changes it for tweens made afterwards). Back eases take an overshoot
// (default 1.70158); Elastic eases an amplitude (>= 1) and a period (0: 0.3).
#include <functional>
#include <vector>

namespace Kiva {

enum class Ease : unsigned char {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Custom,  // a curve or function set with SetEase(EaseFunction)
};

// Tuning: the classic defaults of the overshooting eases.
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultElasticPeriod = 0.3f;

// The eased fraction of `t` (clamped to [0, 1]). Custom gives t.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot, float amplitude = 1.0f,
                   float period = 0.0f);

// A custom ease: any function of t in [0, 1].
using EaseFunction = std::function<float(float)>;

// A custom ease drawn as a curve: keys of (time, value), linearly joined;
// before the first key the first value, after the last the last value.
// An empty curve is the identity.
class EaseCurve {
public:
    struct Key {
        float time;
        float value;
    };
    EaseCurve() = default;
    EaseCurve(std::initializer_list<Key> keys);
    void AddKey(float time, float value);
    float Evaluate(float t) const;
    float operator()(float t) const { return Evaluate(t); }
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;  // sorted by time
};

}  // namespace Kiva
