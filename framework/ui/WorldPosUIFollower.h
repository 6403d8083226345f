#pragma once
// WorldPosUIFollower: a component that keeps its UI rectangle over a point in
// the world (a name tag over a unit, a marker over a spot).
//
// The point plus m_WorldOffset is projected with the main camera, moved by
// m_ScreenOffset (screen pixels) and brought into the parent rectangle's
// local space through the canvas's camera; the rectangle's local x and y
// become that point (local z is kept). Any missing piece (main camera,
// canvas camera, parent rectangle, a failed conversion) leaves it as it was.
//
// Following: every frame (late update, after game logic, tweens and
// animations have moved the target) while keepFollowing and a target is
// set; otherwise once when SetWorldTarget is given a target.
//
// Main thread only.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"
#include "framework/ui/RectXFBehaviour.h"

namespace Zu::Vantor::Quib {

class WorldPosUIFollower : public RectXFBehaviour {
public:
    // The transform followed.
    Kiva::Ref<Kiva::Transform> m_WorldTarget;
    // Added to the followed point, in world units.
    Kiva::Vector3 m_WorldOffset{0.0f};
    // Added on the screen, in pixels.
    Kiva::Vector2 m_ScreenOffset{0.0f};
    bool keepFollowing = true;

    // Stores the target; without keepFollowing places the rectangle once.
    void SetWorldTarget(Kiva::Transform* target);
    // Places the rectangle over the world point `targetPos` (+ m_WorldOffset).
    void UpdatePosition(Kiva::Vector3 targetPos);

    // Lifecycle hook (public so the engine sees it).
    void LateUpdate() override;
};

}  // namespace Zu::Vantor::Quib
