#pragma once
// The two halves of one agent's velocity choice: the half-plane of velocities
// that avoids one neighbour, and the small linear program that picks the
// velocity nearest the preferred one inside all half-planes and the speed disc.
//
// Design note. A half-plane is {v : dot(v - point, normal) >= 0} with a unit
// normal. The solver adds constraints one at a time (incremental 2D linear
// programming): while the current optimum satisfies the next constraint it
// stays; otherwise the new optimum lies on that constraint's line, a 1D
// problem bounded by the earlier constraints and the disc. When the
// constraints have no common point (dense crowds) the fallback minimises the
// largest violation instead: for the worst constraint i, "j is violated no
// more than i" is itself a half-plane, so the same solver runs again on those
// derived half-planes while pushing as far as possible along i's normal.
// Everything runs in a fixed order, so equal inputs give equal bits.
#include <cstdint>

namespace Kiva::CrowdDetail {

struct Vec2f {
    float x, y;
};

struct HalfPlane {
    Vec2f point;
    Vec2f normal;  // unit; the feasible side is where it points
};

// The avoidance constraint of agent A against neighbour B.
//   relPos      B.position - A.position
//   relVel      A.velocity - B.velocity
//   velocityA   A.velocity (the constraint is placed around it)
//   radius      A.radius + B.radius
//   invHorizon  1 / time horizon; invStep: 1 / time step (overlap case)
//   idA, idB    the agents' ids: when both sit on one point with equal
//               velocities they part along a direction fixed by the pair
HalfPlane MakeAvoidance(Vec2f relPos, Vec2f relVel, Vec2f velocityA, float radius, float invHorizon,
                        float invStep, std::int32_t idA, std::int32_t idB);

// The velocity nearest `preferred` with |v| <= maxSpeed inside every plane;
// when none exists, the one whose largest violation is smallest. `scratch`
// must hold `count` planes.
Vec2f SolveVelocity(const HalfPlane* planes, int count, float maxSpeed, Vec2f preferred, HalfPlane* scratch);

// A deterministic unit direction for the unordered pair (a, b), pointing from
// the lower id's side: callers negate it for the agent with the higher id.
Vec2f PairDirection(std::int32_t a, std::int32_t b);

}  // namespace Kiva::CrowdDetail
