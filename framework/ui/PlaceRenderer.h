#pragma once
// PlaceRenderer: keeps an object inside a view at a fixed distance in front
// of its window's plane, so world renderers (particles, meshes) shown with
// the window sit within the window's depth range, and it tells the window
// how much depth it uses (placeOffset + placeAmount) so the window's plane
// capacity grows to cover it. Its renderers follow the window's visibility.
//
// The renderers are set on the template (never collected automatically).
// Main thread only.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "framework/ui/ICapacityUsers.h"
#include "framework/ui/SortUnderUIWindow.h"

namespace Zu::Vantor::Quib {

class PlaceRenderer : public rendererUnderUIWindow, public IPlaneCapacityUser {
public:
    static void RegisterComponent();

    float placeOffset() const { return _placeOffset; }
    void SetPlaceOffset(float value);
    float placeAmount() const { return _placeAmount; }
    // Negative values are ignored.
    void SetPlaceAmount(float value);

    // Moves this object to (0, 0, -placeOffset) in the window's space (the
    // given window, else the parent window) and reports the depth used.
    // Nothing for an object without a parent.
    void UpdatePlaceFromPlane(UIWindow* uiWindow);
    float GetUsedPlaneCapacity() const override;

    void OnTransformParentChanged() override;

    // Scene-set values.
    float _placeAmount = 0.0f;  // depth used beyond the offset, >= 0
    float _placeOffset = 0.0f;  // distance in front of the window's plane
    std::vector<Kiva::Ref<Kiva::Renderer>> m_Renderers;

protected:
    void onDirtyUpdate() override;
    void onWindowViewVisible(UIWindow* window, bool visible) override;

private:
    bool _mutePlacingOnParentChanged = false;
};

}  // namespace Zu::Vantor::Quib
