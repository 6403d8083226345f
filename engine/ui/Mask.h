#pragma once
// Mask: a stencil-style mask made of the graphic on the same object (usually
// an Image). Graphics below it are drawn only inside the mask graphic's
// shape, and pointers hit them only inside its rectangle; graphics wholly
// outside the rectangle are culled. Masks nest (the shapes intersect).
// With showMaskGraphic false the mask graphic shapes the stencil without
// being drawn itself. Main thread only.
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class Graphic;

class Mask : public UIBehaviour, public RaycastFilter {
public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool on);
    // The graphic on the same object; a mask without one masks nothing.
    Graphic* graphic() const;
    // Enabled, active and with a graphic.
    bool IsMaskEnabled() const;

    // How many enabled masks enclose `t` (its ancestors, not itself), counted
    // up to and including `stopAfter` (the nearest canvas that overrides
    // sorting, typically; null: the whole chain). A graphic drawing with a
    // stencil uses it as its reference depth.
    static int StencilDepthFor(const Transform* t, const Transform* stopAfter = nullptr);

    // Hits only inside the mask's rectangle.
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUIComponents();
    bool showMaskGraphic_ = true;
};

}  // namespace Kiva
