/*
 * Finds a component's own rectangle, the rectangle above it and its canvas camera, and copies
 * layout values between a rectangle and a flat float array. The own rectangle and the camera are
 * cached, while the parent is searched for on each call, so a change of parent is seen at once.
 */
#include "framework/ui/RectXFBehaviour.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "framework/base/LayerMaskUtil.h"
#include "framework/base/TransformExt.h"

namespace Zu::Vantor::Quib {

// An object with a plain transform fails the cast, so null is returned and the next call tries
// again.
Kiva::RectTransform* RectXFBehaviour::rectXF() {
    if (!_rectXF) _rectXF = dynamic_cast<Kiva::RectTransform*>(GetSceneObject()->GetTransform());
    return _rectXF.Get();
}

Kiva::RectTransform* RectXFBehaviour::parentRectXF() {
    return TransformExt::GetComponentOfParent<Kiva::RectTransform>(GetSceneObject()->GetTransform());
}

Kiva::Camera* RectXFBehaviour::uiCamera() {
    if (Kiva::Camera* cam = _uiCamera.Get(); cam && LayerMaskUtil::ContainsLayer(cam->cullingMask(), GetSceneObject()->layer()))
        return cam;
    auto* canvas = GetSceneObject()->GetComponentInParent<Kiva::Canvas>(true);
    if (!canvas) return _uiCamera.Get();
    Kiva::Canvas* top = canvas->rootCanvas();
    // The new camera is not tested against this object's layer here; the next call does that and
    // searches again if it does not match.
    _uiCamera = (top ? top : canvas)->worldCamera();
    return _uiCamera.Get();
}

Kiva::Vector2 RectXFGeometry::GetVector2(int startIndex) const {
    // A pair needs two values: with 10 values the last valid start is 8, while 9 gives zero.
    if (startIndex < 0 || static_cast<int>(values.size()) < startIndex + 2) return {0.0f, 0.0f};
    return {values[static_cast<std::size_t>(startIndex)], values[static_cast<std::size_t>(startIndex) + 1]};
}

void RectXFGeometry::SetVector2(int startIndex, Kiva::Vector2 v) {
    if (startIndex < 0 || static_cast<int>(values.size()) < startIndex + 2) return;
    values[static_cast<std::size_t>(startIndex)] = v.x;
    values[static_cast<std::size_t>(startIndex) + 1] = v.y;
}

void RectXFGeometry::CopyFromRectTransform(const Kiva::RectTransform* rectXF) {
    if (!rectXF) return;
    // An array of another size is reset first, since SetVector2 ignores writes beyond the end.
    if (values.size() != kValueCount) values.assign(kValueCount, 0.0f);
    SetPivot(rectXF->pivot());
    SetAnchorMin(rectXF->anchorMin());
    SetAnchorMax(rectXF->anchorMax());
    SetOffsetMin(rectXF->offsetMin());
    SetOffsetMax(rectXF->offsetMax());
}

void RectXFGeometry::ApplyToRectTransform(Kiva::RectTransform* rectXF) const {
    if (!rectXF || values.size() != kValueCount) return;
    rectXF->SetPivot(pivot());
    rectXF->SetAnchorMin(anchorMin());
    rectXF->SetAnchorMax(anchorMax());
    // The offsets go last, so whatever the pivot and anchor setters do to them is overwritten by
    // the recorded values.
    rectXF->SetOffsetMin(offsetMin());
    rectXF->SetOffsetMax(offsetMax());
}

}  // namespace Zu::Vantor::Quib
