/*
 * Decides whether a mask is in force, whether a pointer may hit through it, and how deeply a
 * transform is nested in masks. Enabling, disabling or showing the mask graphic marks the draw
 * lists dirty.
 */
#include "engine/ui/Mask.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace Kiva {

void Mask::SetShowMaskGraphic(bool on) {
    if (showMaskGraphic_ == on) return;
    showMaskGraphic_ = on;
    CanvasUpdate::MarkDrawListsDirty();
}

Graphic* Mask::graphic() const { return GetSceneObject()->GetComponent<Graphic>(); }

bool Mask::IsMaskEnabled() const {
    const Graphic* g = graphic();
    return IsEnabledInHierarchy() && g && g->IsEnabledInHierarchy();
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    // A mask that is not in force must not refuse hits, so it accepts every point.
    if (!IsMaskEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

int Mask::StencilDepthFor(const Transform* t, const Transform* stopAfter) {
    int depth = 0;
    if (!t || t == stopAfter) return 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) {
        if (const auto* m = p->GetSceneObject()->GetComponent<Mask>(); m && m->IsMaskEnabled()) ++depth;
        // The test comes after the count, so a mask on `stopAfter` itself is included while those
        // above it are not.
        if (p == stopAfter) break;
    }
    return depth;
}

void Mask::OnEnable() {
    UIBehaviour::OnEnable();
    CanvasUpdate::MarkDrawListsDirty();
}

void Mask::OnDisable() {
    UIBehaviour::OnDisable();
    CanvasUpdate::MarkDrawListsDirty();
}

}  // namespace Kiva
