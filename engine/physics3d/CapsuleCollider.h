#pragma once
// CapsuleCollider: a capsule around `center` (local space), `height` long in
// total (both caps included) along the local axis `direction`, with caps of
// `radius`. A height below twice the radius makes it a sphere.
// Main thread only.
#include "engine/physics3d/Collider.h"

namespace Kiva {

// The local axis a capsule runs along.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
public:
    static constexpr float kDefaultRadius = 0.5f;  // local units
    static constexpr float kDefaultHeight = 2.0f;  // local units

    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; }
    // Radius and height must not be negative; otherwise an error and no change.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    CapsuleDirection direction() const { return direction_; }
    void SetDirection(CapsuleDirection d) { direction_ = d; }

    Bounds bounds() const override;

private:
    friend void RegisterPhysics3DComponents();
    Vector3 center_{0.0f};
    float radius_ = kDefaultRadius;
    float height_ = kDefaultHeight;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace Kiva
