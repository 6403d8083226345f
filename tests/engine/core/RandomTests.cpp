/*
 * Checks the random generator, whose state is shared by all callers through static functions.
 * Tests therefore seed it or restore a saved state before they compare draws. They cover
 * repeatable sequences, saving and restoring, and the bounds of each kind of draw.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "tests/common/LogCapture.h"

using Kiva::Random;

namespace {

// Mixes the kinds of draw and flattens them into six floats per round, so two runs match only if
// every kind used the generator alike.
std::vector<float> Draw(int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Random::Value());
        out.push_back(static_cast<float>(Random::Range(-5, 100)));
        out.push_back(Random::Range(-2.0f, 3.0f));
        Kiva::Vector3 p = Random::InsideUnitSphere();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

}  // namespace

// Pinned output: replays and saved seeds depend on the sequence never changing.
TEST(Random, SeedGivesTheSameSequenceOnEveryBuild) {
    struct Case {
        std::int32_t seed;
        std::uint32_t first[4];
    };
    const Case cases[] = {
        {42, {0x69e85a2au, 0xf843fad0u, 0x0105185fu, 0x8a1f1ea6u}},
        {-1, {0x13bdbe29u, 0x894d4f2du, 0xa2d85227u, 0x68a9dbc8u}},
    };
    for (const Case& c : cases) {
        Random::InitState(c.seed);
        for (std::uint32_t expected : c.first) EXPECT_EQ(Random::NextUInt(), expected) << "seed " << c.seed;
    }
    Random::InitState(7);
    auto a = Draw(50);
    Random::InitState(7);
    EXPECT_EQ(Draw(50), a);
    Random::InitState(8);
    EXPECT_NE(Draw(50), a);
}

TEST(Random, StateRestoresTheSequence) {
    Random::InitState(123);
    // Moves past the seed, so the state saved next lies in the middle of a sequence.
    Draw(3);
    const Random::State saved = Random::GetState();
    auto a = Draw(20);
    Random::SetState(saved);
    EXPECT_EQ(Random::GetState(), saved);
    EXPECT_EQ(Draw(20), a);

    Tavo::Testing::LogCapture log;
    Random::SetState(Random::State{});  // all zero: refused
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 1u);
    // The refused state must not have been stored.
    EXPECT_NE(Random::GetState(), Random::State{});
}

TEST(Random, IntegerRangeExcludesTheUpperEnd) {
    struct Case {
        int min, max;
    };
    // INT_MIN to INT_MAX spans 4294967295 values, more than an int can hold, so the width needs
    // unsigned or wider arithmetic. From INT_MAX - 1 to INT_MAX just one result is possible.
    const Case cases[] = {{0, 1}, {0, 6}, {-3, 3}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 2}};
    Random::InitState(1);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
        }
    }
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 6));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));

    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatRangesStayInsideTheirBounds) {
    Random::InitState(2);
    // Each starts at the opposite end, so the draws themselves have to move it.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        float r = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(r, -1.5f);
        ASSERT_LE(r, 2.5f);
        // Reversed float bounds still give a value between them, unlike the integer range.
        float reversed = Random::Range(3.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 3.0f);

        Kiva::Vector3 p = Random::InsideUnitSphere();
        ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
        Kiva::Vector2 q = Random::InsideUnitCircle();
        ASSERT_LE(q.x * q.x + q.y * q.y, 1.0f);
        Kiva::Vector3 s = Random::OnUnitSphere();
        ASSERT_NEAR(s.x * s.x + s.y * s.y + s.z * s.z, 1.0f, 1e-5f);
    }
    // Spread over the whole interval, not stuck in part of it.
    EXPECT_LT(lowest, 0.001f);
    // Of 20000 even draws about 20 fall in each outer thousandth, and the fixed seed makes the
    // outcome repeatable.
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}
