/*
 * Fits this UI rectangle over another one by carrying two opposite corners of the target through
 * world and screen space into the parent's local space. SetFollowTarget only stores the target
 * while keepFollowing is on, and LateUpdate does the work; otherwise it runs UpdateUIRect itself.
 * Awake must have centred the anchors before the offsets are written.
 */
#include "framework/ui/UIRectUIFollower.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIBehaviour.h"
#include "framework/base/CameraUtil.h"
#include "framework/base/TransformExt.h"

namespace Zu::Vantor::Quib {

const Kiva::Type& UIRectUIFollower::GetSupportTargetType() const { return Kiva::TypeOf<Kiva::RectTransform>(); }

bool UIRectUIFollower::CanFollowTarget(Kiva::Component* target) const {
    if (!target) return false;
    if (dynamic_cast<Kiva::RectTransform*>(target) || dynamic_cast<Kiva::UIBehaviour*>(target)) return true;
    return dynamic_cast<Kiva::RectTransform*>(target->GetTransform()) != nullptr;
}

void UIRectUIFollower::SetFollowTarget(Kiva::Component* target) {
    if (!target) return;
    auto* rect = dynamic_cast<Kiva::RectTransform*>(target);
    // A target that is not itself a rectangle transform is replaced by its object's transform, so
    // GetFollowTarget may return a different component from the one passed in.
    m_RectXFTarget = rect ? rect : dynamic_cast<Kiva::RectTransform*>(target->GetTransform());
    if (!keepFollowing) UpdateUIRect();
}

Kiva::Component* UIRectUIFollower::GetFollowTarget() const { return m_RectXFTarget.Get(); }

void UIRectUIFollower::Awake() {
    // Offsets are then measured from the parent's centre.
    if (Kiva::RectTransform* rect = rectXF()) {
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
    }
}

void UIRectUIFollower::LateUpdate() {
    if (keepFollowing) UpdateUIRect();
}

void UIRectUIFollower::UpdateUIRect() {
    Kiva::RectTransform* target = m_RectXFTarget.Get();
    Kiva::Camera* canvasCam = uiCamera();
    Kiva::RectTransform* parent = parentRectXF();
    Kiva::RectTransform* rect = rectXF();
    if (!target || !CameraUtil::mainCamera() || !canvasCam || !parent || !rect) return;

    const Kiva::Rect r = target->rect();
    const Kiva::Matrix4x4 m = target->localToWorldMatrix();
    const Kiva::Vector3 a(r.x + m_TargetOffset.x, r.y + m_TargetOffset.y, 0.0f);
    const Kiva::Vector3 b(r.x + r.width + m_TargetOffset.x, r.y + r.height + m_TargetOffset.y, 0.0f);
    _targetCorners[0] = Kiva::Vector3(m * Kiva::Vector4(a, 1.0f));
    _targetCorners[1] = Kiva::Vector3(m * Kiva::Vector4(b, 1.0f));
    for (std::size_t i = 0; i < 2; ++i) {
        const Kiva::Vector2 screen(canvasCam->WorldToScreen(_targetCorners[i]));
        // Both corners must convert before anything is written to the rectangle, so a failure on
        // the second one does not leave it half updated.
        if (!Kiva::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, screen, canvasCam, _localPoints[i])) return;
    }
    const Kiva::Vector2 lo = _localPoints[0], hi = _localPoints[1];
    if (!changePosition) {
        // Corners (-100, -20) and (100, 20) with an outline of (8, 8) give a size of 216 x 56, as
        // the outline counts once for each side. The offsets below would be (-108, -28) and (108,
        // 28), which is the same size with a position.
        TransformExt::SetRectSize(rect, {hi.x - lo.x + 2.0f * m_OutlineSize.x, hi.y - lo.y + 2.0f * m_OutlineSize.y});
        return;
    }
    rect->SetOffsetMin(lo - m_OutlineSize);
    rect->SetOffsetMax(hi + m_OutlineSize);
}

}  // namespace Zu::Vantor::Quib
