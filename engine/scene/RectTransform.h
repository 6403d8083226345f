#pragma once
// RectTransform: a transform with a layout rectangle, positioned relative to
// its parent's rectangle by anchors and a pivot (all fractions 0..1).
//
//   size          = parent size * (anchorMax - anchorMin) + sizeDelta
//   anchor point  = lerp(parent anchor box min, max, pivot)
//   local x, y    = anchor point + anchoredPosition
//   rect          = (-pivot * size, size) in local space
//   offsetMin     = anchoredPosition - sizeDelta * pivot
//   offsetMax     = anchoredPosition + sizeDelta * (1 - pivot)
//
// A parent without a rectangle counts as a zero-size rectangle at its origin.
//
// Layout: every change of a rectangle (its anchors, pivot, size or parent)
// lays out its rectangle children at once, so positions are always current.
// The rectangle itself is cached and recomputed on the first query after a
// change of its own values or of an ancestor's rectangle. Rebuilding what is
// drawn from the rectangles (the UI toolkit's canvases) belongs in the
// frame's Layout phase (FramePhase::Layout), once per frame.
#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

namespace Kiva {

class RectTransform : public Transform {
public:
    RectTransform() { isRect_ = true; }

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (see the table above).
    Rect rect() const;
    Vector2 size() const;
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;

    void SetLocalPosition(Vector3 p) override;
    // Re-derives the local position from the anchors (and the children's, when
    // this rectangle's size changed). Called by the setters and on re-parenting.
    void UpdateLayout();

private:
    friend class World;
    void OnParentSet() override { UpdateLayout(); }
    // Re-derives the rectangle children's positions (this rectangle changed).
    void LayOutChildren();
    void RectChanged() {
        if (!rectStale_) InvalidateRects();
    }
    void InvalidateRects();
    Rect ParentRect() const;
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Rect rect_{};
    mutable bool rectStale_ = true;
};

}  // namespace Kiva
