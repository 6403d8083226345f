#pragma once
// Followers of a world box: components that stretch their UI rectangle over
// the screen projection of a box in the world.
//
// BoxUIFollower: the box is given in the target's local space
// (m_TargetCenter, half-sizes m_TargetExtends). ColliderUIFollower,
// MeshUIFollower and RendererUIFollower take the box from a collider's shape,
// a mesh's local bounds or a renderer's world bounds.
//
// Placement: the eight box corners (each plus m_WorldOffset) are projected
// with the main camera; the screen rectangle around them is brought into the
// parent rectangle's local space through the canvas's camera; the offsets of
// this rectangle (anchors and pivot at the parent's centre, set on wake)
// become that rectangle moved by m_ScreenOffset and widened by m_OutlineSize
// on every side. Any missing piece (main camera, parent rectangle, canvas
// camera, target, a failed point conversion) leaves the rectangle as it was.
//
// Following: setting a target, or enabling with a target set, starts
// following: with frameFollowing 0 the rectangle is placed once, at once;
// otherwise a routine places it at once and once per frame after, ending
// after frameFollowing placements (never when negative). Disabling stops it.
// A follower that is disabled or on an inactive object only stores the
// target; it starts following when enabled.
//
// Files: m_WorldTarget {"ref": id} names an object; on wake a follower of a
// kind (collider, mesh filter, renderer) takes that object's component of
// its kind.
//
// Main thread only.
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "framework/ui/IUIFollower.h"
#include "framework/ui/RectXFBehaviour.h"

namespace Kiva {
class Collider;
class MeshFilter;
class Renderer;
}  // namespace Kiva

namespace Zu::Vantor::Quib {

class BoxUIFollower : public RectXFBehaviour, public IUIFollower {
public:
    // The component followed; its transform carries the box.
    Kiva::Ref<Kiva::Component> m_WorldTarget;
    // Box centre in the target's local space.
    Kiva::Vector3 m_TargetCenter{0.0f};
    // Box half-sizes along the target's local axes.
    Kiva::Vector3 m_TargetExtends{0.5f};
    // Added to every projected world point.
    Kiva::Vector3 m_WorldOffset{0.0f};
    // Added to the resulting rectangle, in the parent's local units.
    Kiva::Vector2 m_ScreenOffset{0.0f};
    // Margin on every side, in the parent's local units.
    Kiva::Vector2 m_OutlineSize{0.0f};
    // Placements after a start: negative for ever, 0 once at once.
    int frameFollowing = -1;

    // IUIFollower.
    bool enabled() const override { return Behaviour::enabled(); }
    void SetEnabled(bool value) override { Behaviour::SetEnabled(value); }
    Kiva::SceneObject* gameObject() const override { return GetSceneObject(); }
    // Any component.
    const Kiva::Type& GetSupportTargetType() const override;
    // The target exists and is of the supported kind.
    bool CanFollowTarget(Kiva::Component* target) const override;
    // Stores the target; starts following when it exists.
    void SetFollowTarget(Kiva::Component* target) override;
    Kiva::Component* GetFollowTarget() const override { return m_WorldTarget.Get(); }

    // Places the rectangle over the target's box now.
    void UpdateUIRect();
    // A follow routine is running.
    bool isFollowing() const { return static_cast<bool>(_following); }

    // Lifecycle hooks (public so the engine sees them). Subclasses that
    // override them call these.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void DoStartFollowing();
    // The box in world space: centre and the three half-axes. False (all
    // zero) without a target.
    virtual bool DoGetTargetBox(Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight, Kiva::Vector3& targetUp,
                                Kiva::Vector3& targetForward);
    // The box of world-space `bounds` of the target: stores its centre
    // (relative to the target's position) and half-sizes, and gives the
    // world axes scaled by them.
    bool BoxFromWorldBounds(const Kiva::Bounds& bounds, Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight,
                            Kiva::Vector3& targetUp, Kiva::Vector3& targetForward);

private:
    Kiva::Routine Following(int frames, unsigned generation);
    void StopFollowing();

    std::array<Kiva::Vector3, 8> _targetCorners{};
    std::array<Kiva::Vector2, 2> _localPoints{};
    Kiva::RoutineHandle _following;
    unsigned _followGeneration = 0;  // bumped by each start; a routine forgets itself only if still current
    unsigned _endedGeneration = 0;   // the last routine that ran to its end
};

// Follows a collider: spheres, boxes, capsules and character controllers by
// their shape in the collider's local space (capsules as a box of radius,
// half the height, radius, whatever their direction); any other collider by
// its world bounds. A target that is not a collider is framed like a
// BoxUIFollower's.
class ColliderUIFollower : public BoxUIFollower {
public:
    const Kiva::Type& GetSupportTargetType() const override;
    // m_WorldTarget as a collider; null when it is another kind.
    Kiva::Collider* colliderTarget() const;
    // Stores `component` when it is a collider, else the first collider on
    // its object (null for a missing value). Does not start following.
    void SetColliderTarget(Kiva::Component* component);

protected:
    bool DoGetTargetBox(Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight, Kiva::Vector3& targetUp,
                        Kiva::Vector3& targetForward) override;
};

// Follows a mesh filter by its shared mesh's local bounds. A target that is
// not a mesh filter, or one without a mesh, is framed like a BoxUIFollower's.
class MeshUIFollower : public BoxUIFollower {
public:
    const Kiva::Type& GetSupportTargetType() const override;
    Kiva::MeshFilter* meshFilterTarget() const;
    // As SetColliderTarget, for mesh filters.
    void SetMeshFilterTarget(Kiva::Component* component);

protected:
    bool DoGetTargetBox(Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight, Kiva::Vector3& targetUp,
                        Kiva::Vector3& targetForward) override;
};

// Follows a renderer by its axis-aligned world bounds (the rectangle covers
// them whatever the object's rotation). A target that is not a renderer is
// framed like a BoxUIFollower's.
class RendererUIFollower : public BoxUIFollower {
public:
    const Kiva::Type& GetSupportTargetType() const override;
    Kiva::Renderer* rendererTarget() const;
    // As SetColliderTarget, for renderers.
    void SetRendererTarget(Kiva::Component* component);

protected:
    bool DoGetTargetBox(Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight, Kiva::Vector3& targetUp,
                        Kiva::Vector3& targetForward) override;
};

}  // namespace Zu::Vantor::Quib
