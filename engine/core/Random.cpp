/*
 * Keeps one process-wide generator state and derives floats, integers and points from its 32-bit
 * outputs. Current seeds that state on first use, and InitState or SetState replaces it. Next is
 * the one place that advances it, so the order of calls decides what each returns; the rejection
 * loops may draw several times for one result.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// SplitMix64 spreads a seed over the four state words (never all zero).
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Random::State Seeded(std::uint64_t seed) {
    Random::State st;
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix64(x), b = SplitMix64(x);
    st.s[0] = static_cast<std::uint32_t>(a);
    st.s[1] = static_cast<std::uint32_t>(a >> 32);
    st.s[2] = static_cast<std::uint32_t>(b);
    st.s[3] = static_cast<std::uint32_t>(b >> 32);
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
    return st;
}

Random::State SystemSeeded() {
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device rd;
        seed ^= (static_cast<std::uint64_t>(rd()) << 32) | rd();
    } catch (...) {
        // No system entropy: the clock alone will do for an unseeded run.
    }
    return Seeded(seed);
}

Random::State& Current() {
    static Random::State state = SystemSeeded();
    return state;
}

// xoshiro128** 1.1
std::uint32_t Next() {
    std::uint32_t* s = Current().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// [-1, 1], both ends included.
float SignedUnit() { return Random::Value() * 2.0f - 1.0f; }

}  // namespace

// Going through uint32_t keeps a negative seed from being sign-extended: -1 seeds with 0xFFFFFFFF.
void Random::InitState(std::int32_t seed) { Current() = Seeded(static_cast<std::uint32_t>(seed)); }

Random::State Random::GetState() { return Current(); }

void Random::SetState(const State& state) {
    if ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0) {
        Log::Error("Random.SetState: an all-zero state is not a valid generator state");
        return;
    }
    Current() = state;
}

std::uint32_t Random::NextUInt() { return Next(); }

float Random::Value() {
    // 24 bits: every value is exact in a float, and 0 and 1 are both reachable.
    constexpr float kScale = 1.0f / 16777215.0f;
    // Dropping the low 8 bits leaves 0 to 16777215, which the scale maps onto 0 to 1.
    return static_cast<float>(Next() >> 8) * kScale;
}

float Random::Range(float min, float max) {
    float t = Value();
    float v = min + (max - min) * t;
    // Rounding must not step outside the bounds.
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return v < lo ? lo : v > hi ? hi : v;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting because the difference can overflow int; the full int range gives
    // 4294967295, which still fits 32 unsigned bits.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-and-reject: unbiased for every span.
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    // The high half of m is the result and the low half decides rejection. The threshold is 2^32
    // mod span, always below span, so this test skips the costly division for most draws when span
    // is small. With span 10 the threshold is 6, and draws whose low half is 0 to 5 are repeated.
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(Next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p(SignedUnit(), SignedUnit(), SignedUnit());
        // Points in the cube's corners are redrawn, not scaled inwards, which keeps the density
        // even; about 52% of draws pass.
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p(SignedUnit(), SignedUnit());
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float len2 = p.x * p.x + p.y * p.y + p.z * p.z;
        // Points within about 0.001 of the centre are redrawn, since dividing by a tiny or zero
        // length would give a poor or undefined direction.
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

}  // namespace Kiva
