#pragma once
// RectMask2D: rectangular clipping. Maskable graphics below it are clipped to
// its rectangle (intersected with every enclosing RectMask2D) and culled,
// neither drawn nor hit, when wholly outside. The clip rectangle is in the
// canvas space of the root canvas.
//
// The layout phase calls PerformClipping on every enabled RectMask2D each
// frame. The base version recomputes the rectangle and hands it to the
// graphics it clips (those whose nearest RectMask2D it is) only when
// something moved or changed; a subclass may override it (and call
// ClipGraphics itself).
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class Graphic;

class RectMask2D : public UIBehaviour {
public:
    virtual void PerformClipping();

    // This mask's rectangle in canvas space.
    Rect canvasRect() const;
    // The intersection of this mask's and every enclosing enabled
    // RectMask2D's canvas rectangles (the rectangle it clips to).
    Rect ComputeClipRect() const;
    // Every enabled RectMask2D from this one outwards (this one first).
    void GetClippers(std::vector<RectMask2D*>& out) const;
    // Hands `rect` (valid or not) to the maskable graphics this mask clips.
    void ClipGraphics(Rect rect, bool valid);
    // Forces the next PerformClipping to recompute.
    void MarkClipDirty() { lastStamp_ = 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    static const std::vector<RectMask2D*>& allEnabled();

private:
    std::uint64_t lastStamp_ = 0;
    std::uint64_t lastUiStamp_ = 0;
};

}  // namespace Kiva
