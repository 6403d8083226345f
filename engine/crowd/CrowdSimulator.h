#pragma once
// CrowdSimulator: reciprocal collision avoidance for 2D discs (ORCA).
//
// Every agent is a disc with a position, a velocity and a preferred velocity
// (where it wants to go this step). Step() is two-phase: first every agent
// picks a new velocity from the state left by the previous step, as close to
// its preferred velocity as the half-plane constraints of its neighbours allow
// (each agent takes half of the avoidance of every pair); then all move. No
// agent reads another's new velocity in the same step, so the result does not
// depend on the order in which agents are stored or processed.
//
// Agent ids: AddAgent returns a stable id. Ids count up from 0 and are never
// reused while the simulator lives, so an id held by a destroyed unit can never
// reach another agent; RemoveAgent does not renumber the others. Clear() is
// the only call that starts ids at 0 again (a new battle).
//
// Overlaps: agents that overlap (spawned on one point, teleported into each
// other) get constraints that resolve the overlap within one time step, capped
// by their maximum speed; agents on exactly the same point separate along a
// direction fixed by their two ids, so the outcome is reproducible.
//
// Determinism: the same sequence of calls gives bit-identical positions.
// Neighbours are ordered by distance, ties broken by the lower id.
//
// Units: velocities are distances per unit of time; a step moves an agent by
// velocity × timeStep. With timeStep 1 (the game's setting) a velocity is the
// displacement of one step.
//
// Main thread only. Bad input (an unknown id, a non-finite value, a negative
// size) writes an error line and changes nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

using CrowdAgentId = std::int32_t;
inline constexpr CrowdAgentId kNoCrowdAgent = -1;

// Per-agent parameters; the simulator's defaults apply to AddAgent(position).
struct CrowdAgentSettings {
    float neighbourDistance = 2.0f;    // agents further away than this are ignored
    int maxNeighbours = 10;            // at most this many nearest agents are avoided
    float timeHorizon = 5.0f;          // look-ahead for other agents (time units)
    float obstacleTimeHorizon = 5.0f;  // look-ahead for static obstacles (none yet; kept for callers)
    float radius = 0.2f;
    float maxSpeed = 2.0f;
    Vector2 velocity{0.0f, 0.0f};      // initial velocity
};

class CrowdSimulator {
public:
    CrowdSimulator();
    CrowdSimulator(float timeStep, const CrowdAgentSettings& defaults);
    ~CrowdSimulator();
    CrowdSimulator(const CrowdSimulator&) = delete;
    CrowdSimulator& operator=(const CrowdSimulator&) = delete;

    // The simulator the game's scene service drives. Reset to defaults (no
    // agents, ids from 0) when the engine shuts down.
    static CrowdSimulator& Shared();
    // Clears the shared simulator and restores its default settings (engine shutdown).
    static void ResetShared();

    float timeStep() const { return timeStep_; }
    void SetTimeStep(float timeStep);
    const CrowdAgentSettings& agentDefaults() const { return defaults_; }
    void SetAgentDefaults(const CrowdAgentSettings& defaults);

    // Adds an agent with the defaults, the defaults and `radius`, or explicit
    // settings. Returns its id (kNoCrowdAgent on bad input).
    CrowdAgentId AddAgent(Vector2 position);
    CrowdAgentId AddAgent(Vector2 position, float radius);
    CrowdAgentId AddAgent(Vector2 position, const CrowdAgentSettings& settings);
    // False (and an error line) for an id that is not live.
    bool RemoveAgent(CrowdAgentId id);
    // Removes every agent; ids start at 0 again. Settings are kept.
    void Clear();

    bool HasAgent(CrowdAgentId id) const;
    int agentCount() const;
    // Live ids in ascending order.
    void GetAgentIds(std::vector<CrowdAgentId>& out) const;

    // Getters return zero for an id that is not live (with an error line).
    Vector2 agentPosition(CrowdAgentId id) const;
    Vector2 agentVelocity(CrowdAgentId id) const;
    Vector2 agentPreferredVelocity(CrowdAgentId id) const;
    float agentRadius(CrowdAgentId id) const;
    float agentMaxSpeed(CrowdAgentId id) const;
    void SetAgentPosition(CrowdAgentId id, Vector2 position);
    void SetAgentVelocity(CrowdAgentId id, Vector2 velocity);
    void SetAgentPreferredVelocity(CrowdAgentId id, Vector2 velocity);
    void SetAgentRadius(CrowdAgentId id, float radius);
    void SetAgentMaxSpeed(CrowdAgentId id, float maxSpeed);
    void SetAgentNeighbourDistance(CrowdAgentId id, float distance);
    void SetAgentMaxNeighbours(CrowdAgentId id, int count);
    void SetAgentTimeHorizon(CrowdAgentId id, float horizon);

    // Up to `maxCount` live agents within `maxDistance` of `point` (centre
    // distance), nearest first, ties by id. Reads current positions (after
    // any SetAgentPosition); cost is linear in the number of agents.
    void QueryNearest(Vector2 point, float maxDistance, int maxCount, std::vector<CrowdAgentId>& out) const;
    // The same around agent `id`, excluding the agent itself.
    void QueryNeighbours(CrowdAgentId id, float maxDistance, int maxCount, std::vector<CrowdAgentId>& out) const;

    // One step: new velocities for all, then all move by velocity × timeStep.
    void Step();
    double globalTime() const { return globalTime_; }

private:
    struct Store;
    int IndexOf(CrowdAgentId id, const char* what) const;

    float timeStep_;
    CrowdAgentSettings defaults_;
    double globalTime_ = 0.0;
    std::unique_ptr<Store> store_;
};

}  // namespace Kiva
