/*
 * Keeps a UI rectangle over a target by running placements either once or from a per-frame
 * routine. A placement asks the virtual DoGetTargetBox for a centre and three half-axes, builds
 * the corners from them and writes the rectangle's offsets. The derived followers change only
 * where the box comes from: they refresh m_TargetCenter and m_TargetExtends, then hand over to the
 * base or, for world bounds, to BoxFromWorldBounds. Generation numbers let a start and an ending
 * routine agree on which of them owns _following.
 */
#include "framework/ui/BoxUIFollower.h"

#include <algorithm>
#include <limits>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/CharacterController.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/base/CameraUtil.h"

namespace Zu::Vantor::Quib {

namespace {

// The component of kind T that `component` stands for: itself when it is
// one, else the first one on its object.
template <class T>
T* OfKind(Kiva::Component* component) {
    if (!component) return nullptr;
    // A component that already is a T is kept, so on an object with several colliders the one
    // passed in is used, not the first.
    if (auto* t = dynamic_cast<T*>(component)) return t;
    return component->GetComponent<T>();
}

}  // namespace

// BoxUIFollower -------------------------------------------------------------

const Kiva::Type& BoxUIFollower::GetSupportTargetType() const { return Kiva::TypeOf<Kiva::Component>(); }

// SetFollowTarget does not make this check. A component of another kind is stored as given, and
// the derived followers then frame it through the base box.
bool BoxUIFollower::CanFollowTarget(Kiva::Component* target) const {
    return target && GetSupportTargetType().IsInstance(target);
}

void BoxUIFollower::SetFollowTarget(Kiva::Component* target) {
    // Clearing the target does not stop a running routine; its placements find no target and leave
    // the rectangle alone.
    m_WorldTarget = target;
    // Setting a target again restarts the count: with frameFollowing 3 it brings three more
    // placements.
    if (m_WorldTarget) DoStartFollowing();
}

void BoxUIFollower::Awake() {
    // A file names the target by its object (a reference reads as the first
    // component); take that object's component of the kind this follower frames.
    if (Kiva::Component* target = m_WorldTarget.Get(); target && !GetSupportTargetType().IsInstance(target))
        if (Kiva::Component* ofKind = target->GetComponent(GetSupportTargetType())) m_WorldTarget = ofKind;
    // Offsets are then measured from the parent's centre.
    if (Kiva::RectTransform* rect = rectXF()) {
        // With both anchors on one point the rectangle's size is offset max minus offset min, so
        // UpdateUIRect sets place and size through the offsets alone. Spread anchors would add
        // part of the parent's size.
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
    }
}

// Picks up a target that was stored while the follower was disabled, when DoStartFollowing
// returned early.
void BoxUIFollower::OnEnable() {
    if (m_WorldTarget) DoStartFollowing();
}

void BoxUIFollower::OnDisable() { StopFollowing(); }

// Does nothing harmful when no routine runs; the handle is emptied either way, so isFollowing is
// false afterwards.
void BoxUIFollower::StopFollowing() {
    if (_following) StopRoutine(_following);
    _following = {};
}

void BoxUIFollower::DoStartFollowing() {
    StopFollowing();
    // Routines belong to an active object; a disabled follower starts when enabled.
    if (!IsEnabledAndActive()) return;
    // This path starts no routine, so isFollowing stays false.
    if (frameFollowing == 0) {
        UpdateUIRect();
        return;
    }
    // The number is taken before StartRoutine because the routine runs up to its first wait inside
    // that call and may already record its end.
    const unsigned generation = ++_followGeneration;
    // With frameFollowing 1 the routine places once, sets _endedGeneration and returns before the
    // handle is available here. Storing that handle would make isFollowing report a finished
    // routine.
    const Kiva::RoutineHandle handle = StartRoutine(Following(frameFollowing, generation));
    // A routine of a single placement has already ended inside StartRoutine.
    if (_endedGeneration != generation && _followGeneration == generation) _following = handle;
}

Kiva::Routine BoxUIFollower::Following(int frames, unsigned generation) {
    // With frames 3 it places, waits, places, waits, places and leaves: three placements over two
    // waits. A negative count makes the first test true for good, so only StopFollowing ends the
    // loop.
    for (int done = 0; frames < 0 || done < frames;) {
        UpdateUIRect();
        ++done;
        // Leaving before the wait lets a last placement end the routine in the same frame, without
        // one idle frame more.
        if (frames >= 0 && done >= frames) break;
        co_await Kiva::NextFrame{};
    }
    _endedGeneration = generation;
    // A newer start may have stored its own handle by now; the comparison keeps this older routine
    // from wiping it.
    if (_followGeneration == generation) _following = {};
}

bool BoxUIFollower::DoGetTargetBox(Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight, Kiva::Vector3& targetUp,
                                   Kiva::Vector3& targetForward) {
    Kiva::Component* target = m_WorldTarget.Get();
    if (!target) {
        targetCenter = targetRight = targetUp = targetForward = Kiva::Vector3(0.0f);
        return false;
    }
    const Kiva::Matrix4x4 m = target->GetTransform()->localToWorldMatrix();
    // The 1 in the fourth component makes the matrix apply its translation to the centre. The
    // first three columns are the local axes in world space, scale included, so they need only the
    // half-sizes: a scale of 2 and a half-size of 0.5 give a half-axis of length 1.
    targetCenter = Kiva::Vector3(m * Kiva::Vector4(m_TargetCenter, 1.0f));
    targetRight = Kiva::Vector3(m[0]) * m_TargetExtends.x;
    targetUp = Kiva::Vector3(m[1]) * m_TargetExtends.y;
    targetForward = Kiva::Vector3(m[2]) * m_TargetExtends.z;
    return true;
}

bool BoxUIFollower::BoxFromWorldBounds(const Kiva::Bounds& bounds, Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight,
                                       Kiva::Vector3& targetUp, Kiva::Vector3& targetForward) {
    targetCenter = bounds.center;
    // Reads m_WorldTarget without a test, so callers must already have found a live target. The
    // stored offset runs along world axes, and the box handed back does not depend on it.
    m_TargetCenter = bounds.center - m_WorldTarget->GetTransform()->position();
    m_TargetExtends = bounds.extents;
    targetRight = Kiva::Vector3(bounds.extents.x, 0.0f, 0.0f);
    targetUp = Kiva::Vector3(0.0f, bounds.extents.y, 0.0f);
    targetForward = Kiva::Vector3(0.0f, 0.0f, bounds.extents.z);
    return true;
}

void BoxUIFollower::UpdateUIRect() {
    Kiva::Camera* mainCam = CameraUtil::mainCamera();
    Kiva::RectTransform* parent = parentRectXF();
    Kiva::Camera* canvasCam = uiCamera();
    Kiva::RectTransform* rect = rectXF();
    if (!mainCam || !parent || !canvasCam || !rect) return;
    Kiva::Vector3 c, r, u, f;
    if (!DoGetTargetBox(c, r, u, f)) return;

    // The low three bits of i choose the signs: i = 5 (binary 101) gives +r, -u, +f.
    for (int i = 0; i < 8; ++i)
        _targetCorners[static_cast<std::size_t>(i)] = c + ((i & 1) ? r : -r) + ((i & 2) ? u : -u) + ((i & 4) ? f : -f);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Starting from opposite infinities makes the first corner replace both limits.
    Kiva::Vector2 lo(kInf), hi(-kInf);
    for (const Kiva::Vector3& corner : _targetCorners) {
        const Kiva::Vector3 s = mainCam->WorldToScreen(corner + m_WorldOffset);
        lo = glm::min(lo, Kiva::Vector2(s));
        hi = glm::max(hi, Kiva::Vector2(s));
    }
    // Both conversions must succeed before an offset is written, so a failure cannot move one
    // corner without the other.
    if (!Kiva::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, lo, canvasCam, _localPoints[0])) return;
    if (!Kiva::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, hi, canvasCam, _localPoints[1])) return;
    // The margin is taken off the low corner and added to the high one. Local x from -10 to 10
    // with offset 5 and margin 2 becomes -7 to 17, so the width grows from 20 to 24.
    rect->SetOffsetMin(_localPoints[0] + m_ScreenOffset - m_OutlineSize);
    rect->SetOffsetMax(_localPoints[1] + m_ScreenOffset + m_OutlineSize);
}

// ColliderUIFollower --------------------------------------------------------

const Kiva::Type& ColliderUIFollower::GetSupportTargetType() const { return Kiva::TypeOf<Kiva::Collider>(); }

Kiva::Collider* ColliderUIFollower::colliderTarget() const { return dynamic_cast<Kiva::Collider*>(m_WorldTarget.Get()); }

// A routine already running uses the new target at its next placement, since the target is read
// afresh there.
void ColliderUIFollower::SetColliderTarget(Kiva::Component* component) { m_WorldTarget = OfKind<Kiva::Collider>(component); }

bool ColliderUIFollower::DoGetTargetBox(Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight, Kiva::Vector3& targetUp,
                                        Kiva::Vector3& targetForward) {
    Kiva::Collider* collider = colliderTarget();
    if (!collider) return BoxUIFollower::DoGetTargetBox(targetCenter, targetRight, targetUp, targetForward);
    // The shapes below are stored in local space, and the base call at the end applies the
    // target's transform to them.
    if (auto* sphere = dynamic_cast<Kiva::SphereCollider*>(collider)) {
        m_TargetCenter = sphere->center();
        m_TargetExtends = Kiva::Vector3(sphere->radius());
    } else if (auto* box = dynamic_cast<Kiva::BoxCollider*>(collider)) {
        m_TargetCenter = box->center();
        // A box collider gives full edge lengths: size (2, 4, 6) becomes half-sizes (1, 2, 3).
        m_TargetExtends = box->size() * 0.5f;
    } else if (auto* capsule = dynamic_cast<Kiva::CapsuleCollider*>(collider)) {
        // Framed upright whatever the capsule's direction.
        m_TargetCenter = capsule->center();
        // Radius 0.5 and height 2 give half-sizes (0.5, 1, 0.5).
        m_TargetExtends = {capsule->radius(), capsule->height() * 0.5f, capsule->radius()};
    } else if (auto* controller = dynamic_cast<Kiva::CharacterController*>(collider)) {
        m_TargetCenter = controller->center();
        m_TargetExtends = {controller->radius(), controller->height() * 0.5f, controller->radius()};
    } else {
        // These bounds are in world space already; passing them through the base would apply the
        // target's transform a second time.
        return BoxFromWorldBounds(collider->bounds(), targetCenter, targetRight, targetUp, targetForward);
    }
    return BoxUIFollower::DoGetTargetBox(targetCenter, targetRight, targetUp, targetForward);
}

// MeshUIFollower ------------------------------------------------------------

const Kiva::Type& MeshUIFollower::GetSupportTargetType() const { return Kiva::TypeOf<Kiva::MeshFilter>(); }

Kiva::MeshFilter* MeshUIFollower::meshFilterTarget() const { return dynamic_cast<Kiva::MeshFilter*>(m_WorldTarget.Get()); }

void MeshUIFollower::SetMeshFilterTarget(Kiva::Component* component) { m_WorldTarget = OfKind<Kiva::MeshFilter>(component); }

bool MeshUIFollower::DoGetTargetBox(Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight, Kiva::Vector3& targetUp,
                                    Kiva::Vector3& targetForward) {
    // Without a filter or mesh the two fields keep their last values, which may come from an
    // earlier mesh or from the content.
    if (Kiva::MeshFilter* filter = meshFilterTarget()) {
        if (Kiva::Mesh* mesh = filter->sharedMesh()) {
            m_TargetCenter = mesh->bounds().center;
            m_TargetExtends = mesh->bounds().extents;
        }
    }
    return BoxUIFollower::DoGetTargetBox(targetCenter, targetRight, targetUp, targetForward);
}

// RendererUIFollower --------------------------------------------------------

const Kiva::Type& RendererUIFollower::GetSupportTargetType() const { return Kiva::TypeOf<Kiva::Renderer>(); }

Kiva::Renderer* RendererUIFollower::rendererTarget() const { return dynamic_cast<Kiva::Renderer*>(m_WorldTarget.Get()); }

void RendererUIFollower::SetRendererTarget(Kiva::Component* component) { m_WorldTarget = OfKind<Kiva::Renderer>(component); }

bool RendererUIFollower::DoGetTargetBox(Kiva::Vector3& targetCenter, Kiva::Vector3& targetRight, Kiva::Vector3& targetUp,
                                        Kiva::Vector3& targetForward) {
    // Returns directly because renderer bounds are in world space, unlike the mesh bounds above.
    if (Kiva::Renderer* renderer = rendererTarget())
        return BoxFromWorldBounds(renderer->bounds(), targetCenter, targetRight, targetUp, targetForward);
    return BoxUIFollower::DoGetTargetBox(targetCenter, targetRight, targetUp, targetForward);
}

}  // namespace Zu::Vantor::Quib
