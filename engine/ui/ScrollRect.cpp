/*
 * Moves a content rectangle within a viewport in answer to drags, the wheel and direct calls. The
 * handlers place the content at once; LateUpdate then springs it back, lets it coast, measures the
 * drag's speed and reports changes. They share viewBounds_ and contentBounds_, both in the
 * viewport's local space, so UpdateBounds has to run before CalculateOffset reads them. Drag,
 * wheel and LateUpdate write through SetContentAnchoredPosition, which holds a disabled axis
 * still, while SetNormalized writes the position directly.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/os/Time.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Kiva {
namespace {

// How far an elastic content moves for a pull of `over` past its edge.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result keeps the sign of `over` and grows ever more slowly, staying below viewSize. A
    // pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True once the step has passed the target; landing on it with zero velocity prevents
    // oscillation.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

Vector2 MinOf(Rect r) { return {r.xMin(), r.yMin()}; }
Vector2 MaxOf(Rect r) { return {r.xMax(), r.yMax()}; }

}  // namespace

RectTransform* ScrollRect::content() const { return content_.Get(); }
void ScrollRect::SetContent(RectTransform* rt) { content_ = rt; }
// Without an explicit viewport, the component's own rectangle serves as the view.
RectTransform* ScrollRect::viewport() const { return viewport_ != nullptr ? viewport_.Get() : rectTransform(); }
void ScrollRect::SetViewport(RectTransform* rt) { viewport_ = rt; }

Rect ScrollRect::viewBounds() const {
    const RectTransform* v = viewport();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
    const RectTransform* c = content();
    const RectTransform* v = viewport();
    if (!c || !v) return Rect{};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Vector2 lo(1e30f), hi(-1e30f);
    // Going through world corners takes the content's own scale and rotation into account; the
    // result is the box around them.
    for (const Vector3& w : corners) {
        const Vector3 l = v->InverseTransformPoint(w);
        lo = glm::min(lo, Vector2(l));
        hi = glm::max(hi, Vector2(l));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ScrollRect::UpdateBounds() {
    viewBounds_ = viewBounds();
    contentBounds_ = contentBounds();
    const RectTransform* c = content();
    if (!c) return;
    // Content smaller than the view counts as view-sized, grown around its pivot.
    const Vector2 pivot = c->pivot();
    // Content 100 wide in a view of 300 with pivot 0.5 has diff 200, so its left edge moves out by
    // 100 and its width becomes 300. With pivot 0 the left edge stays put.
    if (contentBounds_.width < viewBounds_.width) {
        const float diff = viewBounds_.width - contentBounds_.width;
        contentBounds_.x -= diff * pivot.x;
        contentBounds_.width = viewBounds_.width;
    }
    if (contentBounds_.height < viewBounds_.height) {
        const float diff = viewBounds_.height - contentBounds_.height;
        contentBounds_.y -= diff * pivot.y;
        contentBounds_.height = viewBounds_.height;
    }
}

// Returns the correction that brings the content back to the view's edges after a move by `delta`,
// using the cached bounds. With a view of 0..100 and content that would span 10..210, minOffset is
// -10, so the content has to go back by 10. The small tolerance keeps rounding noise from counting
// as out of range.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.0f);
    if (movementType_ == MovementType::Unrestricted) return offset;
    const Vector2 mn = MinOf(contentBounds_) + delta, mx = MaxOf(contentBounds_) + delta;
    const Vector2 vmn = MinOf(viewBounds_), vmx = MaxOf(viewBounds_);
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal_) || (a == 1 && !vertical_)) continue;
        const float minOffset = vmn[a] - mn[a];
        const float maxOffset = vmx[a] - mx[a];
        if (minOffset < -0.001f) offset[a] = minOffset;
        else if (maxOffset > 0.001f) offset[a] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content();
    if (!c) return;
    if (!horizontal_) p.x = c->anchoredPosition().x;
    if (!vertical_) p.y = c->anchoredPosition().y;
    // Writing only real changes leaves the transform alone when the content has not moved.
    if (p != c->anchoredPosition()) c->SetAnchoredPosition(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // A press stops content that is still coasting.
    velocity_ = Vector2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsEnabledInHierarchy() || !content()) return;
    UpdateBounds();
    pointerStartLocal_ = Vector2(0.0f);
    // From the press point, so the content follows the finger from where it landed.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), e.pressPosition, e.pressEventCamera(), pointerStartLocal_);
    // Together with the pointer's start this is the fixed base for the whole drag, so OnDrag
    // computes from totals and accumulates no error.
    contentStartPosition_ = content()->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left || !IsEnabledInHierarchy() || !content()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), e.position, e.pressEventCamera(), local)) return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vector2 offset = CalculateOffset(position - content()->anchoredPosition());
    // This puts the content exactly on the edge, which is where Clamped leaves it. Elastic then
    // gives part of the pull back: offset -100 in a view of 200 leaves the content about 43 past
    // the edge.
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsEnabledInHierarchy() || !content()) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1.0f;  // wheel up shows what is above
    // A view that scrolls along one axis takes the stronger wheel component, so after the flip (3,
    // 1) moves a vertical list by 3.
    if (vertical_ && !horizontal_ && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal_ && !vertical_ && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    Vector2 position = content()->anchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may pass the edge here; LateUpdate pulls it back.
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content()->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDelta();
    // With no movement planned, this is how far the content is out of range right now.
    const Vector2 offset = CalculateOffset(Vector2(0.0f));
    if (!dragging_ && (offset != Vector2(0.0f) || velocity_ != Vector2(0.0f))) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType_ == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = velocity_[a];
                // The target is the position at the edge. Speed carries over between frames
                // through velocity_, so a fling that crosses the edge turns smoothly into the
                // spring.
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity_, dt);
                // Cutting off small speeds lets the motion come to an end.
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[a] = speed;
            } else if (inertia_) {
                // Raising the rate to dt makes the slowdown independent of frame rate: with 0.25,
                // one step of a second leaves a quarter, and two half-second steps leave 0.5 *
                // 0.5, the same.
                velocity_[a] *= std::pow(decelerationRate_, dt);
                if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0.0f;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            position += CalculateOffset(position - c->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && dt > 0.0f) {
        // prevPosition_ still holds the last recorded position, so this must come before it is
        // updated below.
        const Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends towards the measured speed to even out jitter: at dt 0.02 the new value weighs
        // 0.2, and from 0.1 upwards it replaces the old one.
        velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10.0f);
    }
    // The content may have moved above, so the bounds are taken again before they are compared.
    UpdateBounds();
    if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) || c->anchoredPosition() != prevPosition_) {
        const bool report = hasPrev_;
        prevPosition_ = c->anchoredPosition();
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        hasPrev_ = true;
        // The new state is stored before the callback, so content moved by a listener shows up as
        // a change in the next update. The first pass after enabling only records a baseline.
        if (report) onValueChanged_.Invoke(normalizedPosition());
    }
}

float ScrollRect::NormalizedOf(int a) const {
    Rect cb = contentBounds(), vb = viewBounds();
    const float csize = a == 0 ? cb.width : cb.height, vsize = a == 0 ? vb.width : vb.height;
    const float cmin = a == 0 ? cb.xMin() : cb.yMin(), vmin = a == 0 ? vb.xMin() : vb.yMin();
    // Content that fits has no range to divide by, so the value is just one end or the other.
    if (csize <= vsize) return vmin > cmin ? 1.0f : 0.0f;
    // Content 300 wide starting at -50 in a view of 100 starting at 0 gives 50 / 200 = 0.25.
    return (vmin - cmin) / (csize - vsize);
}

void ScrollRect::SetNormalized(float value, int a) {
    RectTransform* c = content();
    if (!c) return;
    UpdateBounds();
    const Rect cb = contentBounds();  // unpadded
    const float csize = a == 0 ? cb.width : cb.height, vsize = a == 0 ? viewBounds_.width : viewBounds_.height;
    const float hidden = csize - vsize;
    // Nothing is hidden, so there is nowhere to scroll and the position stays as it is.
    if (hidden <= 0.0f) return;
    const float vmin = a == 0 ? viewBounds_.xMin() : viewBounds_.yMin();
    const float cmin = a == 0 ? cb.xMin() : cb.yMin();
    // The inverse of NormalizedOf: 0.25 with 200 hidden and the view at 0 wants the content's edge
    // at -50.
    const float wantedMin = vmin - value * hidden;
    Vector2 p = c->anchoredPosition();
    p[a] += wantedMin - cmin;
    if (p != c->anchoredPosition()) c->SetAnchoredPosition(p);
    // Otherwise leftover speed would carry the content away from the position just set.
    velocity_[a] = 0.0f;
}

Vector2 ScrollRect::normalizedPosition() const { return {NormalizedOf(0), NormalizedOf(1)}; }
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(p.x, 0);
    // Bounds are measured afresh in each call, so the second axis sees the content where the first
    // one left it.
    SetNormalized(p.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOf(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedOf(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

void ScrollRect::OnEnable() {
    UIBehaviour::OnEnable();
    hasPrev_ = false;
}

void ScrollRect::OnDisable() {
    // Clearing the drag and the speed keeps a later enable from resuming an old gesture.
    dragging_ = false;
    velocity_ = Vector2(0.0f);
    UIBehaviour::OnDisable();
}

void ScrollRect::OnDestroy() {
    onValueChanged_.Clear();
    UIBehaviour::OnDestroy();
}

}  // namespace Kiva
