/*
 * Drives CrowdSimulator through scripted scenes and checks identity, separation, goal seeking,
 * repeatability, queries and refused input. The moving scenes follow one cycle: read each agent's
 * position, derive a preferred velocity, hand it to the simulator, then call Step, after which
 * positions and velocities are read back. Preferred velocities for a pass are set before its Step,
 * so no agent reacts to a half-advanced crowd. Each test builds its own simulator, and the helpers
 * here keep no state, so the tests do not influence each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/crowd/CrowdSimulator.h"
#include "tests/common/LogCapture.h"

using Kiva::CrowdAgentId;
using Kiva::CrowdAgentSettings;
using Kiva::CrowdSimulator;
using Kiva::Vector2;
using Tavo::Testing::LogCapture;

namespace {

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Preferred velocity toward `goal`, at most `speed` per time unit, arriving exactly.
Vector2 Toward(Vector2 from, Vector2 goal, float speed, float dt) {
    const Vector2 d = goal - from;
    const float len = std::hypot(d.x, d.y);
    // Within one step of the goal the velocity is cut so that the step lands on it: 0.1 away with
    // dt 0.25 gives 0.4, and 0.4 * 0.25 = 0.1. An agent already at its goal also leaves here with
    // zero, so the division by len below does not meet a zero length.
    if (len <= speed * dt) return d / dt;
    return d * (speed / len);
}

// A tiny turn of a preferred velocity, fixed by agent and step: perfectly
// symmetric encounters are a standstill for reciprocal avoidance, so callers
// break the symmetry as the game's units do with their movement jitter.
Vector2 Nudge(Vector2 v, int agent, int step, float size = 1e-4f) {
    // The remainder is 0 to 6282, which scales to an angle of 0 to 6.282, just under a full turn.
    // Agent 1 at step 0 gives 7919 % 6283 = 1636, so 1.636 radians. The products are ints: the
    // longest script here runs 4000 steps and reaches about 419 million, well inside 32 bits.
    const float angle = static_cast<float>((agent * 7919 + step * 104729) % 6283) * 0.001f;
    return v + Vector2{std::cos(angle), std::sin(angle)} * size;
}

// The largest overlap between any two agents, as a fraction of the smaller radius.
float WorstOverlap(const CrowdSimulator& sim) {
    std::vector<CrowdAgentId> ids;
    sim.GetAgentIds(ids);
    // Starting from zero means separated pairs, whose gap is negative, do not count: a crowd
    // without overlaps yields exactly 0.
    float worst = 0.0f;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (std::size_t j = i + 1; j < ids.size(); ++j) {
            const float ri = sim.agentRadius(ids[i]);
            const float rj = sim.agentRadius(ids[j]);
            const float gap = ri + rj - Distance(sim.agentPosition(ids[i]), sim.agentPosition(ids[j]));
            // Dividing by the smaller radius judges an overlap by the agent it hurts more: radii
            // 0.44 and 0.2 at distance 0.6 overlap by 0.04, which is 0.2 of the small one.
            worst = std::max(worst, gap / std::min(ri, rj));
        }
    }
    return worst;
}

}  // namespace

TEST(CrowdSimulator, IdsStayStableAcrossDeletions) {
    CrowdSimulator sim;
    std::vector<CrowdAgentId> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(sim.AddAgent({i * 10.0f, 0.0f}));
    EXPECT_EQ(ids, (std::vector<CrowdAgentId>{0, 1, 2, 3, 4}));

    EXPECT_TRUE(sim.RemoveAgent(1));
    EXPECT_TRUE(sim.RemoveAgent(3));
    // The survivors stand 20 apart with no preferred velocity, so the step must leave them at id *
    // 10. A lookup that confused ids with shifted storage slots after the removals would show up
    // as a wrong x.
    sim.Step();
    EXPECT_EQ(sim.agentCount(), 3);
    for (CrowdAgentId id : {0, 2, 4}) {
        EXPECT_TRUE(sim.HasAgent(id));
        EXPECT_FLOAT_EQ(sim.agentPosition(id).x, id * 10.0f) << id;
    }
    // A removed id is never handed out again.
    EXPECT_EQ(sim.AddAgent({100.0f, 0.0f}), 5);
    EXPECT_FALSE(sim.HasAgent(1));

    // Three calls on removed ids follow, and each must log one error: the second removal of 1, the
    // position write to 3 and the position read of 3. The failed read still returns a value, the
    // zero vector.
    LogCapture log;
    EXPECT_FALSE(sim.RemoveAgent(1));
    sim.SetAgentPosition(3, {1.0f, 1.0f});
    EXPECT_EQ(sim.agentPosition(3), Vector2(0.0f));
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 3u) << log.Dump();

    // Clear starts a new numbering.
    sim.Clear();
    EXPECT_EQ(sim.agentCount(), 0);
    EXPECT_EQ(sim.AddAgent({0.0f, 0.0f}), 0);
}

// Two steps must bring each pair to at least 99% of its combined radius, 0.396 for two units and
// 0.6336 for the 0.44 and 0.2 pair, without a velocity above the agent's limit.
TEST(CrowdSimulator, OverlappingAgentsSeparateWithinMaxSpeed) {
    struct Case {
        const char* name;
        Vector2 a, b;
        float radiusA, radiusB;
    };
    const Case cases[] = {
        {"same point", {0.0f, 0.0f}, {0.0f, 0.0f}, 0.2f, 0.2f},
        {"half overlap", {1.0f, 1.0f}, {1.2f, 1.0f}, 0.2f, 0.2f},
        {"boss on a unit", {0.0f, 0.0f}, {0.0f, 0.0f}, 0.44f, 0.2f},
    };
    for (const Case& c : cases) {
        CrowdSimulator sim;  // the game's settings: step 1, speed 2, zero preferred velocity
        const CrowdAgentId a = sim.AddAgent(c.a, c.radiusA);
        const CrowdAgentId b = sim.AddAgent(c.b, c.radiusB);
        for (int step = 0; step < 2; ++step) {
            sim.Step();
            for (CrowdAgentId id : {a, b}) {
                const Vector2 v = sim.agentVelocity(id);
                EXPECT_LE(std::hypot(v.x, v.y), sim.agentMaxSpeed(id) + 1e-5f) << c.name;
                // Agents on the same point have no direction between them. Normalising that zero
                // offset would give NaN, which this check would catch in the first step.
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.name;
            }
        }
        EXPECT_GE(Distance(sim.agentPosition(a), sim.agentPosition(b)), (c.radiusA + c.radiusB) * 0.99f) << c.name;
        // Once apart, nobody keeps drifting.
        sim.Step();
        EXPECT_LT(std::hypot(sim.agentVelocity(a).x, sim.agentVelocity(a).y), 1e-3f) << c.name;
    }
}

// The straight way is 10 units at speed 1, so 40 steps of 0.25; the 200 allowed leave room for the
// detour. The two radii add up to 1.0, and the closest approach may fall short of that by 5%.
TEST(CrowdSimulator, HeadOnPairPassesWithoutTouching) {
    const float dt = 0.25f;
    CrowdAgentSettings s;
    s.radius = 0.5f;
    s.neighbourDistance = 5.0f;
    s.timeHorizon = 2.0f;
    s.maxSpeed = 1.0f;
    CrowdSimulator sim(dt, s);
    const Vector2 goals[2] = {{5.0f, 0.0f}, {-5.0f, 0.0f}};
    const CrowdAgentId a = sim.AddAgent({-5.0f, 0.0f});
    const CrowdAgentId b = sim.AddAgent({5.0f, 0.0f});
    float closest = 1e9f;
    for (int step = 0; step < 200; ++step) {
        // Both velocities are computed before Step, so a and b see each other at the same moment.
        // The nudge of 1e-4 is far below the 0.05 arrival tolerance, so it breaks the standstill
        // without keeping an agent from its goal.
        sim.SetAgentPreferredVelocity(a, Nudge(Toward(sim.agentPosition(a), goals[0], 1.0f, dt), a, step));
        sim.SetAgentPreferredVelocity(b, Nudge(Toward(sim.agentPosition(b), goals[1], 1.0f, dt), b, step));
        sim.Step();
        closest = std::min(closest, Distance(sim.agentPosition(a), sim.agentPosition(b)));
    }
    EXPECT_GE(closest, 1.0f * 0.95f);
    EXPECT_LT(Distance(sim.agentPosition(a), goals[0]), 0.05f);
    EXPECT_LT(Distance(sim.agentPosition(b), goals[1]), 0.05f);
}

TEST(CrowdSimulator, CircleSwapReachesGoalsWithoutOverlap) {
    // Overlaps stay within what one step at full speed can cause in the
    // crowded middle, so a small step keeps them small.
    const float dt = 0.05f;
    CrowdAgentSettings s;
    s.radius = 1.5f;
    s.neighbourDistance = 15.0f;
    s.timeHorizon = 10.0f;
    s.maxSpeed = 2.0f;
    // More than the 23 other agents, so the count limit cannot hide a neighbour in the crowded
    // middle.
    s.maxNeighbours = 40;
    CrowdSimulator sim(dt, s);
    const int n = 24;
    std::vector<Vector2> goals;
    for (int i = 0; i < n; ++i) {
        // The offsets 0, 0.05 and 0.1 repeat, so the tightest angle between two agents is 0.262 -
        // 0.1 = 0.162. At radius 30 that is about 4.85 apart, more than the 3.0 two agents need,
        // so the scene starts without overlap.
        const float angle = i * 6.2831853f / n + (i % 3) * 0.05f;  // not quite symmetric
        const Vector2 p{30.0f * std::cos(angle), 30.0f * std::sin(angle)};
        sim.AddAgent(p);
        goals.push_back(-p);
    }
    float worst = 0.0f;
    int step = 0;
    bool arrived = false;
    for (; step < 4000 && !arrived; ++step) {
        // Arrival is judged afresh in each pass from the positions before the step, so the loop
        // ends only when all agents are near their goals at once. The direct way of 60 units at
        // speed 2 takes 600 steps.
        arrived = true;
        for (int i = 0; i < n; ++i) {
            // Ids count up from 0 in a new simulator, so i is both the agent's id and the index of
            // its goal.
            const Vector2 p = sim.agentPosition(i);
            sim.SetAgentPreferredVelocity(i, Nudge(Toward(p, goals[static_cast<std::size_t>(i)], 2.0f, dt), i, step, 0.02f));
            arrived = arrived && Distance(p, goals[static_cast<std::size_t>(i)]) < 0.5f;
        }
        sim.Step();
        worst = std::max(worst, WorstOverlap(sim));
    }
    EXPECT_TRUE(arrived) << "after " << step << " steps";
    // The limit is a fraction of the radius: 0.05 * 1.5 = 0.075 units.
    EXPECT_LE(worst, 0.05f);
}

// Both runs draw from generators with the same seed in the same call order, so any difference in
// the result comes from the simulator itself.
TEST(CrowdSimulator, SameScriptGivesBitIdenticalPositions) {
    auto run = [] {
        CrowdSimulator sim;
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> pos(-3.0f, 3.0f);
        std::uniform_real_distribution<float> vel(-0.03f, 0.03f);
        std::vector<CrowdAgentId> live;
        for (int i = 0; i < 200; ++i) live.push_back(i % 7 == 0 ? sim.AddAgent({pos(rng), pos(rng)}, 0.44f)
                                                                : sim.AddAgent({pos(rng), pos(rng)}));
        live.push_back(sim.AddAgent({0.0f, 0.0f}));  // a second agent on a shared point
        live.push_back(sim.AddAgent({0.0f, 0.0f}));
        for (int frame = 0; frame < 120; ++frame) {
            for (CrowdAgentId id : live) sim.SetAgentPreferredVelocity(id, {vel(rng), vel(rng)});
            // True in frames 5, 15 and so on up to 115. Frame 5 teleports the agent in slot 5 and
            // replaces the one in slot 6; the new id takes over the slot, so the velocity loop
            // does not address a removed agent.
            if (frame % 10 == 5) {  // the game teleports and replaces units
                sim.SetAgentPosition(live[static_cast<std::size_t>(frame)], {pos(rng), pos(rng)});
                sim.RemoveAgent(live[static_cast<std::size_t>(frame + 1)]);
                live[static_cast<std::size_t>(frame + 1)] = sim.AddAgent({pos(rng), pos(rng)});
            }
            sim.Step();
        }
        std::vector<float> out;
        std::vector<CrowdAgentId> ids;
        sim.GetAgentIds(ids);
        for (CrowdAgentId id : ids) {
            out.push_back(sim.agentPosition(id).x);
            out.push_back(sim.agentPosition(id).y);
        }
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats, since 0 and -0 would differ. The size
    // check before it must stop the test on a mismatch, because memcmp reads first.size() floats
    // from both.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    for (float f : first) ASSERT_TRUE(std::isfinite(f));
}

TEST(CrowdSimulator, ResultDoesNotDependOnStorageOrder) {
    // Removing an agent reorders the internal arrays; the others' motion must not change.
    auto run = [](bool withExtra) {
        CrowdSimulator sim;
        std::vector<CrowdAgentId> ids;
        // The extra agent takes id 0 and is removed at once, so the grid gets ids 1 to 30 instead
        // of 0 to 29. The order among the 30 stays the same.
        if (withExtra) sim.RemoveAgent(sim.AddAgent({50.0f, 50.0f}));
        for (int i = 0; i < 30; ++i) ids.push_back(sim.AddAgent({(i % 6) * 0.3f, (i / 6) * 0.3f}));
        for (int step = 0; step < 20; ++step) {
            for (CrowdAgentId id : ids) sim.SetAgentPreferredVelocity(id, {0.02f, -0.01f});
            sim.Step();
        }
        std::vector<float> out;
        for (CrowdAgentId id : ids) out.push_back(sim.agentPosition(id).x), out.push_back(sim.agentPosition(id).y);
        return out;
    };
    const auto a = run(false);
    const auto b = run(true);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(CrowdSimulator, NearestQueriesOrderByDistanceThenId) {
    CrowdSimulator sim;
    sim.AddAgent({2.0f, 0.0f});   // 0
    sim.AddAgent({-1.0f, 0.0f});  // 1
    sim.AddAgent({0.0f, 1.0f});   // 2 (ties with 1)
    sim.AddAgent({9.0f, 0.0f});   // 3 (out of range)
    std::vector<CrowdAgentId> out;
    // The distances are 2, 1, 1 and 9. The tie at 1 goes to the lower id, and agent 3 lies outside
    // the range of 5. Each query replaces what out held before.
    sim.QueryNearest({0.0f, 0.0f}, 5.0f, 10, out);
    EXPECT_EQ(out, (std::vector<CrowdAgentId>{1, 2, 0}));
    sim.QueryNearest({0.0f, 0.0f}, 5.0f, 2, out);
    EXPECT_EQ(out, (std::vector<CrowdAgentId>{1, 2}));
    // Agent 1 is not listed as its own neighbour. From it agent 2 is 1.41 away, agent 0 is 3 and
    // agent 3 is 10; the last is within 100 but falls to the limit of two.
    sim.QueryNeighbours(1, 100.0f, 2, out);
    EXPECT_EQ(out, (std::vector<CrowdAgentId>{2, 0}));
}

TEST(CrowdSimulator, FarAwayAgentDoesNotBreakNeighbourSearch) {
    // A unit sent to the "no free cell" position far off must not cost the others their avoidance.
    CrowdSimulator sim;
    // Stretches the occupied area to about 999 units per axis while the other two agents start 0.1
    // apart and must reach 0.396 in a single step.
    sim.AddAgent({-999.0f, -999.0f});
    const CrowdAgentId a = sim.AddAgent({0.0f, 0.0f});
    const CrowdAgentId b = sim.AddAgent({0.1f, 0.0f});
    sim.Step();
    EXPECT_GE(Distance(sim.agentPosition(a), sim.agentPosition(b)), 0.4f * 0.99f);
}

TEST(CrowdSimulator, BadInputIsRefusedWithAnError) {
    CrowdSimulator sim;
    LogCapture log;
    EXPECT_EQ(sim.AddAgent({NAN, 0.0f}), Kiva::kNoCrowdAgent);
    EXPECT_EQ(sim.AddAgent({0.0f, 0.0f}, -1.0f), Kiva::kNoCrowdAgent);
    const CrowdAgentId id = sim.AddAgent({1.0f, 2.0f});
    sim.SetAgentPosition(id, {INFINITY, 0.0f});
    sim.SetAgentPreferredVelocity(id, {NAN, NAN});
    sim.SetTimeStep(0.0f);
    // One error for each refused call: NaN position, negative radius, infinite position, NaN
    // velocity and zero time step. The valid AddAgent in between adds none.
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 5u) << log.Dump();
    EXPECT_EQ(sim.agentPosition(id), Vector2(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(sim.timeStep(), 1.0f);
    // Shows that the refused velocity was not kept: a stored NaN would spread into the position
    // here.
    sim.Step();
    EXPECT_EQ(sim.agentPosition(id), Vector2(1.0f, 2.0f));
}
