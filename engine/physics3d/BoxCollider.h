#pragma once
// BoxCollider: a box of `size` (full lengths along the local axes) around
// `center` (local space).
// Main thread only.
#include "engine/physics3d/Collider.h"

namespace Kiva {

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; }
    Vector3 size() const { return size_; }
    // No side may be negative; otherwise an error and no change.
    void SetSize(Vector3 size);

    Bounds bounds() const override;

private:
    friend void RegisterPhysics3DComponents();
    Vector3 center_{0.0f};
    Vector3 size_{1.0f};
};

}  // namespace Kiva
