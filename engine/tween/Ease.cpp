/*
 * Computes eased fractions in two independent ways: EvaluateEase picks a closed formula by enum
 * value, and EaseCurve interpolates between stored keys. The bounce and elastic formulas live in
 * helpers that the In, Out and InOut forms share. InOut forms squeeze two half-height curves into
 * the halves of t and meet at 0.5. EvaluateEase never consults a curve, so Custom passes t
 * through.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kiva {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi * 0.5f;

// Four parabolas of equal steepness, each shifted to its own low point. As 7.5625 is 2.75 squared,
// the first reaches 1 at t = 1/2.75; the next dips to 0.75 at 1.5/2.75 and is back at 1 at 2/2.75.
// The offsets and limits must change together or the pieces no longer join.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A sine wave under an exponential envelope. The phase shift s makes amplitude * sin(2 * pi * s /
// period) equal 1, so the out form starts at 0 and the in form ends at 1. Amplitude 2 gives
// asin(0.5) = pi / 6 and s = period / 12.
float Elastic(float t, float amplitude, float period, bool in) {
    if (period <= 0.0f) period = kDefaultElasticPeriod;
    float s;
    // Below 1 the asin argument would exceed 1 and give NaN, so the amplitude is raised to 1,
    // where the shift is a quarter period.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        s = period / 4.0f;
    } else {
        s = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
    }
    if (in) {
        t -= 1.0f;
        return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
    }
    return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

}  // namespace

// The start test is written as a negation so that a NaN t also gives 0 instead of reaching the
// formulas.
float EvaluateEase(Ease ease, float t, float overshoot, float amplitude, float period) {
    // The ends are exact for every ease: a tween lands on its end value.
    if (!(t > 0.0f)) return 0.0f;
    // Some formulas miss their ends: OutExpo would give 1 - 2^-10, about 0.999, at t = 1.
    if (t >= 1.0f) return 1.0f;
    const float s = overshoot;
    switch (ease) {
        case Ease::Linear:
        case Ease::Custom: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { const float u = t - 1.0f; return u * u * u + 1.0f; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            // u runs from -1 to 0 over the second half, so the result goes from 0.5 to 1 and
            // continues the first half, which ends at 4 * 0.125 = 0.5.
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { const float u = t - 1.0f; return 1.0f - u * u * u * u; }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: { const float u = t - 1.0f; return u * u * u * u * u + 1.0f; }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: { const float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        // Negative while t < s / (s + 1): with the default overshoot, t = 0.5 gives about -0.088.
        case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: { const float u = t - 1.0f; return u * u * ((s + 1.0f) * u + s) + 1.0f; }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would shrink the overshoot too. The larger factor
            // makes up for it: at the default the dip stays near 0.1, as in InBack.
            const float s2 = s * 1.525f;
            if (t < 0.5f) { const float u = 2.0f * t; return 0.5f * (u * u * ((s2 + 1.0f) * u - s2)); }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((s2 + 1.0f) * u + s2) + 2.0f);
        }
        case Ease::InElastic: return Elastic(t, amplitude, period, true);
        case Ease::OutElastic: return Elastic(t, amplitude, period, false);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * Elastic(2.0f * t, amplitude, period * 1.5f, true)
                            : 0.5f * Elastic(2.0f * t - 1.0f, amplitude, period * 1.5f, false) + 0.5f;
        // The in form is the out form turned about the centre, with both time and value reversed.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    return t;
}

EaseCurve::EaseCurve(std::initializer_list<Key> keys) {
    for (const Key& k : keys) AddKey(k.time, k.value);
}

// Inserts after keys of equal time, which keeps the list sorted and equal keys in the order they
// were added. Two keys at one time therefore make a step.
void EaseCurve::AddKey(float time, float value) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    keys_.insert(at, Key{time, value});
}

float EaseCurve::Evaluate(float t) const {
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // With t strictly between the end keys, hi is neither the first key nor end(), so hi - 1 is
    // valid. At a step's exact time lo is the key added last, and its value is the result. Keys
    // (0, 0) and (1, 10) at t = 0.25 give f = 0.25 and 2.5.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    const float f = span > 0.0f ? (t - lo->time) / span : 1.0f;
    return lo->value + (hi->value - lo->value) * f;
}

}  // namespace Kiva
