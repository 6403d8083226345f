#pragma once
// Record layouts of the two collision kernels. These are fixed wire formats
// (little-endian, no padding): callers fill arrays of them and hand them to
// ComputeBuffer::SetData, so the sizes are checked at compile time.
//
// "NBodyCollisionCheck" (thread group 32 × 1 × 1; one thread per collider):
//   "colliders"       ColliderRecord[n]      read
//   "collisionPairs"  CollisionPairRecord[m] written: every overlapping pair once,
//                                            (lower index, higher index), at most m
//   "collisionCount"  uint32[1]              incremented by the number of pairs
//                                            found, also beyond m (callers zero it)
// A collider takes part as the lower index of a pair only when its index is
// below the number of threads dispatched. Shapes that touch count as
// overlapping; layers are not filtered. Pairs are written in the same order
// for equal input (by the sweep: lower edge along the scene's longer side).
//
// "BoxCollisionCheck" (thread group 1 × 1 × 1; one thread per box pair):
//   "boxesA", "boxesB"  BoxRecord[n]  read
//   "collisionResult"   int32[n]      written: 1 when boxesA[i] and boxesB[i] overlap, else 0
#include <cstdint>

namespace Kiva {

inline constexpr std::uint32_t kColliderTypeBox = 0;
inline constexpr std::uint32_t kColliderTypeCircle = 1;

struct ColliderRecord {
    float positionX = 0, positionY = 0;  // centre, world units
    float sizeX = 0, sizeY = 0;          // box: width, height; circle: radius, 0
    float rotation = 0;                  // box: radians about the view axis; circle: 0
    std::uint32_t type = kColliderTypeBox;
    std::uint32_t layer = 0;
};
static_assert(sizeof(ColliderRecord) == 28);

struct CollisionPairRecord {
    std::uint32_t idA = 0, idB = 0;  // record indexes into "colliders"
};
static_assert(sizeof(CollisionPairRecord) == 8);

struct BoxRecord {
    float positionX = 0, positionY = 0;  // centre
    float sizeX = 0, sizeY = 0;          // width, height
    float rotation = 0;                  // radians about the view axis
};
static_assert(sizeof(BoxRecord) == 20);

}  // namespace Kiva
