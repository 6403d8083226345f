/*
 * Checks the dimensions of an upright capsule and computes its world bounds through the shared
 * Collider helper.
 */
#include "engine/physics3d/CharacterController.h"

#include "engine/core/Log.h"

namespace Kiva {

void CharacterController::SetRadius(float radius) {
    if (!(radius >= 0.0f)) {
        Log::Error("CharacterController.SetRadius: the radius must not be negative", this);
        return;
    }
    radius_ = radius;
}

void CharacterController::SetHeight(float height) {
    if (!(height >= 0.0f)) {
        Log::Error("CharacterController.SetHeight: the height must not be negative", this);
        return;
    }
    height_ = height;
}

// Axis 1 is local y, so the capsule tilts with the object. Height 0.8 with radius 0.5 leaves no
// straight part, giving a sphere.
Bounds CharacterController::bounds() const { return WorldBoundsOfCapsule(center_, radius_, height_, 1); }

}  // namespace Kiva
