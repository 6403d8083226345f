/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Pointer input is turned into a fraction of the track, then goes through SetNormalizedValue to
 * SetValue, the one place that raises onValueChanged. Range and rounding changes take the same
 * path, so they notify too when they alter the value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Kiva {

float Slider::Clamp(float v) const {
    // std::clamp needs its low bound first, so the bounds are sorted to allow a range with
    // minValue_ above maxValue_.
    v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::SetValue(float v, bool notify) {
    v = Clamp(v);
    if (v == value_) {
        // The value can stay the same while its place moves: 5 sits at 0.5 in 0..10 but at 0.25
        // after SetRange(0, 20).
        UpdateVisuals();
        return;
    }
    // Stored before the event, so listeners read the new value, and one that sets the same value
    // again raises no second event.
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A reversed range still works: 2.5 in 10..0 gives -7.5 / -10 = 0.75.
    if (maxValue_ == minValue_) return 0.0f;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::SetRange(float min, float max) {
    minValue_ = min;
    maxValue_ = max;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    SetValue(value_);
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

RectTransform* Slider::fillRect() const { return fillRect_.Get(); }
void Slider::SetFillRect(RectTransform* rt) { fillRect_ = rt; UpdateVisuals(); }
RectTransform* Slider::handleRect() const { return handleRect_.Get(); }
void Slider::SetHandleRect(RectTransform* rt) { handleRect_ = rt; UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const bool vertical = direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    const bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float v = normalizedValue();
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 mn(0.0f), mx(1.0f);
        // With v = 0.3 a reversed fill spans 0.7..1 along the axis, a normal one 0..0.3.
        if (reversed) mn[axis] = 1.0f - v;
        else mx[axis] = v;
        if (fill->anchorMin() != mn) fill->SetAnchorMin(mn);
        if (fill->anchorMax() != mx) fill->SetAnchorMax(mx);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 mn(0.0f), mx(1.0f);
        mn[axis] = mx[axis] = reversed ? 1.0f - v : v;
        if (handle->anchorMin() != mn) handle->SetAnchorMin(mn);
        if (handle->anchorMax() != mx) handle->SetAnchorMax(mx);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The parent is the track: the handle itself moves with the value and cannot serve as a fixed
    // scale.
    if (RectTransform* h = handleRect_.Get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area)
        if (RectTransform* f = fillRect_.Get()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera(), local)) return;
    const Rect r = area->rect();
    const bool vertical = direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    const bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const float size = vertical ? r.height : r.width;
    if (size <= 0.0f) return;
    // Subtracting the rectangle's own start makes the result independent of the local origin: x =
    // -50 in a 200 wide area starting at -100 gives 0.25, or 0.75 when reversed.
    float t = vertical ? (local.y - r.y) / size : (local.x - r.x) / size;
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetFromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly, so bringing a value into range here raises no event.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::OnDestroy() {
    onValueChanged_.Clear();
    Selectable::OnDestroy();
}

}  // namespace Kiva
