/*
 * Checks a capsule's dimensions and leaves its world bounds to the shared Collider helper.
 */
#include "engine/physics3d/CapsuleCollider.h"

#include "engine/core/Log.h"

namespace Kiva {

void CapsuleCollider::SetRadius(float radius) {
    // Negating >= rejects NaN as well as negatives.
    if (!(radius >= 0.0f)) {
        Log::Error("CapsuleCollider.SetRadius: the radius must not be negative", this);
        return;
    }
    radius_ = radius;
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0.0f)) {
        Log::Error("CapsuleCollider.SetHeight: the height must not be negative", this);
        return;
    }
    height_ = height;
}

// The enum value doubles as the matrix column index. Unscaled and unrotated, the defaults give
// extents (0.5, 1, 0.5).
Bounds CapsuleCollider::bounds() const { return WorldBoundsOfCapsule(center_, radius_, height_, static_cast<int>(direction_)); }

}  // namespace Kiva
