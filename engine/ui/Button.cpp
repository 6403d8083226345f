/*
 * Sends left clicks and submits through one guarded path, Press, which raises the click event.
 */
#include "engine/ui/Button.h"

namespace Kiva {

void Button::Press() {
    if (!IsEnabledInHierarchy() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit(PointerEventData&) {
    Press();
    // Checked again because a listener may have disabled the button.
    if (IsEnabledInHierarchy() && IsInteractable()) DoStateTransition(SelectionState::Pressed, false);
}

void Button::OnDestroy() {
    onClick_.Clear();
    Selectable::OnDestroy();
}

}  // namespace Kiva
