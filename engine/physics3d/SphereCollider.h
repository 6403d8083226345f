#pragma once
// SphereCollider: a sphere of `radius` around `center` (local space). Under a
// non-uniform scale it stays a sphere, scaled by the largest axis scale.
// Main thread only.
#include "engine/physics3d/Collider.h"

namespace Kiva {

class SphereCollider : public Collider {
public:
    static constexpr float kDefaultRadius = 0.5f;  // local units

    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; }
    float radius() const { return radius_; }
    // Must not be negative; otherwise an error and no change.
    void SetRadius(float radius);

    Bounds bounds() const override;

private:
    friend void RegisterPhysics3DComponents();
    Vector3 center_{0.0f};
    float radius_ = kDefaultRadius;
};

}  // namespace Kiva
