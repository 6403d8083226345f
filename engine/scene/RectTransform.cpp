/*
 * Keeps a rectangle's anchors, size and local position consistent. Sizes are pulled: rect()
 * recomputes a stale cache, asking the parent's rectangle first. Positions are pushed: a setter
 * stores its value and calls UpdateLayout, which places this rectangle and then its rectangle
 * children. SetLocalPosition works the other way round and derives the anchored position.
 */
#include "engine/scene/RectTransform.h"

#include "engine/scene/SceneObject.h"

namespace Kiva {

Rect RectTransform::ParentRect() const {
    const Transform* p = parent();
    return p && p->isRect_ ? static_cast<const RectTransform*>(p)->rect() : Rect{};
}

Vector2 RectTransform::size() const {
    const Rect r = rect();
    return Vector2(r.width, r.height);
}

Rect RectTransform::rect() const {
    if (rectStale_) {
        const Rect p = ParentRect();
        // For an 800x600 parent, anchors 0 to 1 and sizeDelta (-20, -20) the size is 780x580; with
        // the pivot at 0.5 the rectangle starts at (-390, -290).
        const Vector2 s = Vector2(p.width, p.height) * (anchorMax_ - anchorMin_) + sizeDelta_;
        rect_ = Rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
        rectStale_ = false;
    }
    return rect_;
}

// A stale rectangle's rectangle children are stale too (computing a child's
// rectangle computes its parent's first), so marking stops at a stale one.
void RectTransform::InvalidateRects() {
    rectStale_ = true;
    for (Transform* c : children())
        if (c->isRect_) static_cast<RectTransform*>(c)->RectChanged();
}

Vector2 RectTransform::AnchorReference() const {
    const Rect p = ParentRect();
    const Vector2 pmin(p.x, p.y), psize(p.width, p.height);
    const Vector2 boxMin = pmin + psize * anchorMin_;
    const Vector2 boxMax = pmin + psize * anchorMax_;
    // If the parent spans x from -400 to 400, anchors 0 to 0.5 give a box from -400 to 0, and
    // pivot 0.25 puts the point at -300.
    return boxMin + (boxMax - boxMin) * pivot_;
}

void RectTransform::UpdateLayout() {
    RectChanged();
    const Vector2 ref = AnchorReference();
    localPosition_.x = ref.x + anchoredPosition_.x;
    localPosition_.y = ref.y + anchoredPosition_.y;
    Changed();
    // Components hear of every layout, even a mere move, and before the children below have been
    // repositioned.
    if (SceneObject* so = GetSceneObject())
        for (const auto& c : so->components()) c->OnRectTransformDimensionsChange();
    LayOutChildren();
}

void RectTransform::LayOutChildren() {
    RectChanged();
    for (Transform* c : children())
        if (c->isRect_) static_cast<RectTransform*>(c)->UpdateLayout();
}

void RectTransform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Changed();
    // Without this the next UpdateLayout would put the rectangle back at its old place.
    const Vector2 ref = AnchorReference();
    anchoredPosition_ = Vector2(p.x, p.y) - ref;
}

void RectTransform::SetAnchorMin(Vector2 v) { anchorMin_ = v; UpdateLayout(); }
void RectTransform::SetAnchorMax(Vector2 v) { anchorMax_ = v; UpdateLayout(); }
void RectTransform::SetPivot(Vector2 v) { pivot_ = v; UpdateLayout(); }
void RectTransform::SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; UpdateLayout(); }
void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; UpdateLayout(); }

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves one edge and keeps offsetMax: with position 0, size 100 and pivot 0.5, going from -50
    // to -30 gives size 80 and position 10, so the maximum stays 50.
    const Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vector2(1.0f) - pivot_);
    UpdateLayout();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    UpdateLayout();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const Rect r = rect();
    out[0] = TransformPoint(Vector3(r.xMin(), r.yMin(), 0));
    out[1] = TransformPoint(Vector3(r.xMin(), r.yMax(), 0));
    out[2] = TransformPoint(Vector3(r.xMax(), r.yMax(), 0));
    out[3] = TransformPoint(Vector3(r.xMax(), r.yMin(), 0));
}

}  // namespace Kiva
