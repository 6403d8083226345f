#pragma once
// InstantiationParameters: where an instantiation through AAS places its
// instance. Two forms:
// - under a parent, keeping the template's local values, or (world-space
//   flag) keeping its world placement;
// - at a world position and rotation, under a parent.
// The default is the first form with no parent and not in world space
// (position zero, identity rotation, unused).
#include "engine/core/Math.h"

namespace Kiva {
class Transform;
}

namespace Zu::Vantor::AASystem {

struct InstantiationParameters {
    InstantiationParameters() = default;
    InstantiationParameters(Kiva::Transform* parent_, bool instantiateInWorldSpace_)
        : parent(parent_), instantiateInWorldSpace(instantiateInWorldSpace_) {}
    InstantiationParameters(Kiva::Vector3 position_, Kiva::Quaternion rotation_, Kiva::Transform* parent_)
        : position(position_), rotation(rotation_), parent(parent_), setPositionRotation(true) {}

    // World placement; used only when setPositionRotation is set.
    Kiva::Vector3 position{0.0f, 0.0f, 0.0f};
    Kiva::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Not owned; must outlive the instantiation (null: top level of the active scene).
    Kiva::Transform* parent = nullptr;
    bool instantiateInWorldSpace = false;
    // Made by the position-and-rotation form.
    bool setPositionRotation = false;
};

}  // namespace Zu::Vantor::AASystem
