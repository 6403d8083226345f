/*
 * Keeps one on/off value for clicks, submits and code alike: all go through SetIsOn, which updates
 * the graphic, then raises the event.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace Kiva {

void Toggle::SetIsOn(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    // The state and graphic are both updated before listeners run.
    ShowGraphic();
    if (notify) onValueChanged_.Invoke(isOn_);
}

Graphic* Toggle::graphic() const { return graphic_.Get(); }

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    ShowGraphic();
}

void Toggle::ShowGraphic() const {
    if (Graphic* g = graphic_.Get()) {
        Color t = g->tintColor();
        // Off means alpha 0; the tint's other channels are kept.
        t.a = isOn_ ? 1.0f : 0.0f;
        g->CrossFadeColor(t, 0.0f, true, true);
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsEnabledInHierarchy() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnSubmit(PointerEventData&) {
    if (!IsEnabledInHierarchy() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // isOn_ may have been filled from a file without SetIsOn.
    ShowGraphic();
}

void Toggle::OnDestroy() {
    onValueChanged_.Clear();
    Selectable::OnDestroy();
}

}  // namespace Kiva
