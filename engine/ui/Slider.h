#pragma once
// Slider: a value between minValue and maxValue (0..1 by default), shown by
// a fill rectangle (stretched from the start to the value) and a handle
// rectangle (anchored at the value), both inside their parents' rectangles.
// Pressing or dragging sets the value from the pointer's place along the
// handle's parent (or the fill's parent without a handle). onValueChanged
// reports changes. Main thread only.
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace Kiva {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public DragHandler, public InitializePotentialDragHandler {
public:
    float value() const { return value_; }
    // Clamped to [minValue, maxValue] (rounded with wholeNumbers).
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection d);
    RectTransform* fillRect() const;
    void SetFillRect(RectTransform* rt);
    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* rt);
    Event<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend void RegisterUIComponents();
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& e);
    float Clamp(float v) const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Event<float> onValueChanged_;
};

}  // namespace Kiva
