/*
 * Places an object in front of its window's plane and reports the depth it takes. The setters only
 * store a value and mark the component dirty; onDirtyUpdate then does the move through
 * UpdatePlaceFromPlane, which ends by passing this object to the window. The window's visibility
 * is passed straight on to the listed renderers.
 */
#include "framework/ui/PlaceRenderer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "framework/base/RenderUtil.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"

namespace Zu::Vantor::Quib {

void PlaceRenderer::RegisterComponent() {
    Kiva::ComponentRegistry::Register<PlaceRenderer>("PlaceRenderer")
        .Field("m_ForceUpdate", static_cast<bool PlaceRenderer::*>(&PlaceRenderer::m_ForceUpdate))
        .Field("_placeAmount", &PlaceRenderer::_placeAmount)
        .Field("_placeOffset", &PlaceRenderer::_placeOffset)
        .Field("m_Renderers", &PlaceRenderer::m_Renderers);
}

void PlaceRenderer::SetPlaceOffset(float value) {
    _placeOffset = value;
    SetIsDirty(true);
}

// Zero is accepted. A negative value returns before the dirty mark, so the old amount and
// placement stay.
void PlaceRenderer::SetPlaceAmount(float value) {
    if (value < 0.0f) return;
    _placeAmount = value;
    SetIsDirty(true);
}

void PlaceRenderer::UpdatePlaceFromPlane(UIWindow* uiWindow) {
    UIWindow* window = uiWindow ? uiWindow : parentUIWindow();
    if (!window) return;
    Kiva::Transform* xf = GetTransform();
    if (!xf || !xf->parent()) return;
    // A parent-changed notification raised while this object is being moved
    // must not make it drop its window.
    _mutePlacingOnParentChanged = true;
    // The point is given in the window's space and converted to world space: with an offset of 50
    // the object lands at (0, 0, -50) as the window sees it.
    xf->SetPosition(window->GetTransform()->TransformPoint(Kiva::Vector3(0.0f, 0.0f, -_placeOffset)));
    _mutePlacingOnParentChanged = false;
    window->onUsePlaneCapacity(this);
}

// Depends on the parent window, not on one passed to UpdatePlaceFromPlane. Offset 50 and amount 20
// give 70.
float PlaceRenderer::GetUsedPlaneCapacity() const { return parentUIWindow() ? _placeOffset + _placeAmount : 0.0f; }

void PlaceRenderer::OnTransformParentChanged() {
    if (_mutePlacingOnParentChanged) return;
    rendererUnderUIWindow::OnTransformParentChanged();
}

void PlaceRenderer::onDirtyUpdate() {
    if (UIWindow* window = parentUIWindow()) UpdatePlaceFromPlane(window);
}

void PlaceRenderer::onWindowViewVisible(UIWindow*, bool visible) { RenderUtil::SetRenderEnable(m_Renderers, visible); }

}  // namespace Zu::Vantor::Quib
