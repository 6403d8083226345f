#pragma once
// The engine's uniform random source. One generator (xoshiro128**) shared by
// the game; its output depends only on the seed, never on the standard
// library, so a seed replays the same sequence on every build and machine.
// Seeded from the system at start-up until InitState is called.
//
// Main thread only.
#include <cstdint>

#include "engine/core/Math.h"

namespace Kiva {

class Random {
public:
    // The generator's full state, for saving and replaying a sequence.
    struct State {
        std::uint32_t s[4] = {0, 0, 0, 0};
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(std::int32_t seed);
    static State GetState();
    // An all-zero state (which would repeat 0 for ever) is refused with an error.
    static void SetState(const State& state);

    // In [0, 1], both ends included.
    static float Value();
    // In [min, max], both ends included; reversed bounds are allowed (the result lies between them).
    static float Range(float min, float max);
    // In [min, max), upper end excluded; min when max <= min.
    static int Range(int min, int max);
    // A point inside (or on) the sphere / circle of radius 1, uniformly distributed.
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    // A point on the sphere of radius 1.
    static Vector3 OnUnitSphere();

    // Raw 32 random bits (advances the state like every other call).
    static std::uint32_t NextUInt();
};

}  // namespace Kiva
