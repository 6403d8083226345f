// Crowd simulator against the reference library (when it is built in):
// "circle" (N agents on a circle walking to the antipodes) and "armies" (two
// blocks of N/2 marching head-on), N = 250, 1000, 5000, one thread each, the
// same scenario, the same preferred velocities, the same number of steps.
// Reports ms per step for both, their ratio, the worst overlap after the first
// steps (as a fraction of the radius) and the share of agents at their goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/crowd/CrowdSimulator.h"

#ifdef TAVO_HAVE_RVO2
#include "RVO.h"
#endif

namespace {

// A plain point or velocity that belongs to neither library. The adapters convert it, so the
// scenarios and the measurements are shared.
struct P2 {
    float x, y;
};

// Circle and Armies fill this by position, so the order of the fields matters. start[i] and
// goal[i] belong to the same agent.
struct Scenario {
    std::string name;
    float timeStep, neighbourDistance, timeHorizon, radius, maxSpeed;
    int maxNeighbours, steps;
    std::vector<P2> start, goal;
};

Scenario Circle(int n) {
    Scenario s{"circle", 0.25f, 15.0f, 10.0f, 1.5f, 2.0f, 10, 1500, {}, {}};
    // Each agent gets 3.3 units of the circumference, its diameter of 3 plus the gap: 250 agents
    // give 825 / 6.283, a ring of about 131. The minimum of 60 takes over below about 115 agents.
    const float ring = std::max(60.0f, n * 3.3f / 6.2831853f);  // neighbours 0.3 apart at the start
    for (int i = 0; i < n; ++i) {
        const float a = i * 6.2831853f / n;
        s.start.push_back({ring * std::cos(a), ring * std::sin(a)});
        s.goal.push_back({-ring * std::cos(a), -ring * std::sin(a)});
    }
    return s;
}

Scenario Armies(int n) {
    Scenario s{"armies", 1.0f / 30.0f, 3.0f, 2.0f, 0.5f, 2.0f, 10, 600, {}, {}};
    const int half = n / 2;
    // The smallest square that holds one side: 125 agents need 12 columns, and the last row is
    // only partly filled.
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(half))));
    // Discs of diameter 1 therefore start 0.25 apart.
    const float spacing = 1.25f;
    const float width = cols * spacing;
    // With 12 columns the width is 15 and the offset 12.5, so the blocks take up -20 to -5 and 5
    // to 20.
    const float offset = width * 0.5f + 5.0f;  // 10 units between the fronts
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < half; ++i) {
            const float x = (i % cols) * spacing - width * 0.5f + (side == 0 ? -offset : offset);
            const float y = (i / cols) * spacing - width * 0.5f;
            s.start.push_back({x, y});
            // The goal is the start mirrored in x with y unchanged, so each agent heads straight
            // through the opposing block.
            s.goal.push_back({-x, y});
        }
    }
    return s;
}

// Full speed towards the goal, or, when the goal is within one step's reach, exactly the velocity
// that lands on it. In "circle" a step reaches 2 * 0.25 = 0.5 units, so an agent 0.3 away asks for
// 1.2. An agent already on its goal takes the second branch, which avoids dividing by a zero
// length.
P2 Preferred(P2 p, P2 goal, float speed, float dt, int agent, int step) {
    float dx = goal.x - p.x, dy = goal.y - p.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len > speed * dt) {
        dx *= speed / len;
        dy *= speed / len;
    } else {
        dx /= dt;
        dy /= dt;
    }
    // The same small symmetry-breaking turn (1 % of the speed) for both
    // libraries: a perfectly symmetric circle is a standstill for either.
    const float a = static_cast<float>((agent * 7919 + step * 104729) % 6283) * 0.001f;
    return {dx + 0.01f * speed * std::cos(a), dy + 0.01f * speed * std::sin(a)};
}

// Worst overlap of equal discs, as a fraction of the radius: sweep over x.
float WorstOverlap(std::vector<P2> p, float radius) {
    // Sorting by x lets the inner loop stop at the first disc a full diameter away in x, since no
    // later one can touch disc i. The vector is a copy, so the caller's order by agent index is
    // kept.
    std::sort(p.begin(), p.end(), [](P2 a, P2 b) { return a.x < b.x; });
    float worst = 0.0f;
    const float d = 2.0f * radius;
    for (std::size_t i = 0; i < p.size(); ++i) {
        for (std::size_t j = i + 1; j < p.size() && p[j].x - p[i].x < d; ++j) {
            const float dist = std::hypot(p[j].x - p[i].x, p[j].y - p[i].y);
            // With radius 0.5, centres 0.9 apart give (1 - 0.9) / 0.5 = 0.2, and coinciding
            // centres give 2. Discs that do not touch give a negative value and leave worst as it
            // is.
            worst = std::max(worst, (d - dist) / radius);
        }
    }
    return worst;
}

struct Result {
    double msPerStep = 0;
    // overlap is the worst value sampled during the run, as a fraction of the radius; arrived is a
    // share from 0 to 1.
    float overlap = 0, arrived = 0;
};

// Runs `s` on an adapter: Add(p), Set(i, v), Step(), Get(i).
template <class Sim>
Result Run(const Scenario& s, Sim& sim) {
    const int n = static_cast<int>(s.start.size());
    // The order of adding sets the index that Set and Get use later, so it must match the order of
    // s.goal.
    for (const P2& p : s.start) sim.Add(p);
    std::vector<P2> pos(static_cast<std::size_t>(n));
    Result r;
    double seconds = 0;
    for (int step = 0; step < s.steps; ++step) {
        // The timed part covers reading positions and setting velocities as well as the step
        // itself, for both libraries alike. The overlap check stays outside.
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            sim.Set(i, Preferred(sim.Get(i), s.goal[static_cast<std::size_t>(i)], s.maxSpeed, s.timeStep, i, step));
        }
        sim.Step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Samples at steps 10, 20, 30 and so on, which leaves out the first steps, when the agents
        // are still settling.
        if (step >= 10 && step % 10 == 0) {
            for (int i = 0; i < n; ++i) pos[static_cast<std::size_t>(i)] = sim.Get(i);
            r.overlap = std::max(r.overlap, WorstOverlap(pos, s.radius));
        }
    }
    int at = 0;
    for (int i = 0; i < n; ++i) {
        const P2 p = sim.Get(i);
        const P2 g = s.goal[static_cast<std::size_t>(i)];
        // Arrived means within one radius of the goal after the last step.
        at += std::hypot(p.x - g.x, p.y - g.y) < s.radius ? 1 : 0;
    }
    r.msPerStep = seconds * 1000.0 / s.steps;
    r.arrived = static_cast<float>(at) / static_cast<float>(n);
    return r;
}

// Adapter with the four calls Run needs. The constructor sets the agent defaults before Run adds
// the first agent.
struct Ours {
    explicit Ours(const Scenario& s) {
        Kiva::CrowdAgentSettings a;
        a.neighbourDistance = s.neighbourDistance;
        a.maxNeighbours = s.maxNeighbours;
        a.timeHorizon = s.timeHorizon;
        // Reference also passes the same horizon for agents and obstacles, so the settings match.
        a.obstacleTimeHorizon = s.timeHorizon;
        a.radius = s.radius;
        a.maxSpeed = s.maxSpeed;
        sim.SetTimeStep(s.timeStep);
        sim.SetAgentDefaults(a);
    }
    void Add(P2 p) { sim.AddAgent({p.x, p.y}); }
    void Set(int i, P2 v) { sim.SetAgentPreferredVelocity(i, {v.x, v.y}); }
    P2 Get(int i) const {
        const Kiva::Vector2 p = sim.agentPosition(i);
        return {p.x, p.y};
    }
    void Step() { sim.Step(); }
    Kiva::CrowdSimulator sim;
};

#ifdef TAVO_HAVE_RVO2
// The same adapter over RVO2, whose constructor takes the agent defaults by position.
struct Reference {
    explicit Reference(const Scenario& s)
        : sim(s.timeStep, s.neighbourDistance, static_cast<std::size_t>(s.maxNeighbours), s.timeHorizon,
              s.timeHorizon, s.radius, s.maxSpeed) {}
    void Add(P2 p) { sim.addAgent(RVO::Vector2(p.x, p.y)); }
    void Set(int i, P2 v) { sim.setAgentPrefVelocity(static_cast<std::size_t>(i), RVO::Vector2(v.x, v.y)); }
    P2 Get(int i) const {
        const RVO::Vector2& p = sim.getAgentPosition(static_cast<std::size_t>(i));
        return {p.x(), p.y()};
    }
    void Step() { sim.doStep(); }
    RVO::RVOSimulator sim;
};
#endif

// Keyed by scenario, agent count and library, such as "circle/250/ours". BM_Crowd fills it, and
// main reads it for the table once all runs are over.
std::map<std::string, Result> g_results;

// Builds the scenario once, outside the timed loop, and a new simulator for every iteration. The
// time the benchmark library reports covers the whole run with its overlap checks; ms_per_step
// holds only the timed part of Run.
template <class Sim>
void BM_Crowd(benchmark::State& state, Scenario (*make)(int), const char* lib) {
    const Scenario s = make(static_cast<int>(state.range(0)));
    Result r;
    for (auto _ : state) {
        Sim sim(s);
        r = Run(s, sim);
    }
    state.counters["ms_per_step"] = r.msPerStep;
    state.counters["worst_overlap"] = r.overlap;
    state.counters["arrived"] = r.arrived;
    g_results[s.name + "/" + std::to_string(state.range(0)) + "/" + lib] = r;
}

// Registers each scenario for each library that is built in. The arguments after the function are
// passed on to BM_Crowd as make and lib.
void Register() {
    for (auto [name, make] : {std::pair{"circle", &Circle}, std::pair{"armies", &Armies}}) {
        benchmark::RegisterBenchmark((std::string("Crowd/") + name + "/ours").c_str(), BM_Crowd<Ours>, make, "ours")
            ->Arg(250)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
#ifdef TAVO_HAVE_RVO2
        benchmark::RegisterBenchmark((std::string("Crowd/") + name + "/reference").c_str(), BM_Crowd<Reference>, make,
                                     "reference")
            ->Arg(250)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Registration must come before RunSpecifiedBenchmarks, which runs only what is registered by
    // then.
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-8s %6s %12s %12s %7s %10s %10s %9s %9s\n", "scenario", "N", "ours ms", "ref ms", "ratio",
                "ours ovl", "ref ovl", "ours at", "ref at");
    for (const char* name : {"circle", "armies"}) {
        for (int n : {250, 1000, 5000}) {
            const std::string key = std::string(name) + "/" + std::to_string(n) + "/";
            // A benchmark filter can leave runs out, and their rows are skipped. Checking with
            // count also keeps operator[] from adding an empty result.
            if (!g_results.count(key + "ours")) continue;
            const Result o = g_results[key + "ours"];
            // The ratio is our time over the reference's, so 2 ms against 4 ms prints 0.500 and
            // below 1 ours is faster. Without a reference result its columns show a dash.
            if (g_results.count(key + "reference")) {
                const Result f = g_results[key + "reference"];
                std::printf("%-8s %6d %12.4f %12.4f %7.3f %10.4f %10.4f %9.3f %9.3f\n", name, n, o.msPerStep,
                            f.msPerStep, o.msPerStep / f.msPerStep, o.overlap, f.overlap, o.arrived, f.arrived);
            } else {
                std::printf("%-8s %6d %12.4f %12s %7s %10.4f %10s %9.3f %9s\n", name, n, o.msPerStep, "-", "-",
                            o.overlap, "-", o.arrived, "-");
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
