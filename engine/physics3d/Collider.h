#pragma once
// Collider: the base of the 3D shape components. They are plain data read by
// code that needs an object's extent in the world (UI followers framing an
// object, picking); there is no 3D physics simulation behind them.
//
// bounds() is the world-space axis-aligned box around the shape under the
// object's transform (position, rotation and scale, parents included). The
// base collider has no shape: a point at the transform's position.
//
// Subclasses that override Awake or OnEnable call the base version.
// Main thread only.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Kiva {

class Collider : public Behaviour {
public:
    virtual Bounds bounds() const;

protected:
    // World AABB of a local box under the transform.
    Bounds WorldBoundsOfBox(const Bounds& local) const;
    // World AABB of a capsule: total `height` (caps included) along local
    // axis `axis` (0 x, 1 y, 2 z), `radius` scaled by the larger scale of the
    // two other axes; a height below twice the radius makes a sphere.
    Bounds WorldBoundsOfCapsule(Vector3 center, float radius, float height, int axis) const;
    // The lengths of the local-to-world matrix's axes: how much one local
    // unit along x, y and z measures in the world.
    Vector3 WorldAxisScale() const;
};

}  // namespace Kiva
