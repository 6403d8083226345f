#pragma once
// CharacterController: the upright capsule of a walking character — around
// `center` (local space), `height` long along the local y axis (caps
// included), with caps of `radius`. Shape data only; it moves nothing.
// Main thread only.
#include "engine/physics3d/Collider.h"

namespace Kiva {

class CharacterController : public Collider {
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

    Bounds bounds() const override;

private:
    friend void RegisterPhysics3DComponents();
    Vector3 center_{0.0f};
    float radius_ = kDefaultRadius;
    float height_ = kDefaultHeight;
};

}  // namespace Kiva
