#pragma once
// UIRectUIFollower: a component that sizes (and optionally places) its UI
// rectangle over another UI rectangle, possibly on another canvas.
//
// The target's local rectangle, moved by m_TargetOffset in the target's
// local units, is taken to world space, projected to the screen with this
// canvas's camera and brought into the parent rectangle's local space. With
// changePosition false only the size follows (plus m_OutlineSize on every
// side); with true the offsets become that rectangle widened by the outline.
// Anchors and pivot are set to the parent's centre on wake. Any missing piece
// (target, main camera, canvas camera, parent rectangle, a failed point
// conversion) leaves the rectangle as it was.
//
// Following: every frame (late update, after game logic, tweens and
// animations have moved things) while keepFollowing; otherwise once when a
// target is set.
//
// Main thread only.
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/ui/IUIFollower.h"
#include "framework/ui/RectXFBehaviour.h"

namespace Zu::Vantor::Quib {

class UIRectUIFollower : public RectXFBehaviour, public IUIFollower {
public:
    // The rectangle followed.
    Kiva::Ref<Kiva::RectTransform> m_RectXFTarget;
    // Added to the target's corners, in the target's local units.
    Kiva::Vector2 m_TargetOffset{0.0f};
    // Margin on every side, in the parent's local units.
    Kiva::Vector2 m_OutlineSize{0.0f};
    bool keepFollowing = true;
    // false: only the size follows; true: the position too.
    bool changePosition = false;

    // IUIFollower.
    bool enabled() const override { return Behaviour::enabled(); }
    void SetEnabled(bool value) override { Behaviour::SetEnabled(value); }
    Kiva::SceneObject* gameObject() const override { return GetSceneObject(); }
    // Rectangle transforms.
    const Kiva::Type& GetSupportTargetType() const override;
    // A rectangle transform, a UI component, or any component whose object
    // has a rectangle transform.
    bool CanFollowTarget(Kiva::Component* target) const override;
    // Follows the target's rectangle (the target itself when it is one, else
    // its object's); without keepFollowing it is placed once at once. A
    // missing target changes nothing.
    void SetFollowTarget(Kiva::Component* target) override;
    Kiva::Component* GetFollowTarget() const override;

    void UpdateUIRect();

    // Lifecycle hooks (public so the engine sees them).
    void Awake() override;
    void LateUpdate() override;

private:
    std::array<Kiva::Vector3, 2> _targetCorners{};
    std::array<Kiva::Vector2, 2> _localPoints{};
};

}  // namespace Zu::Vantor::Quib
