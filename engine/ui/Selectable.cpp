/*
 * Turns pointer events, the interactable flag and canvas group permission into one selection
 * state, and shows it as a tint on the target graphic. Handlers and setters change a field and
 * then call EvaluateAndTransition, which derives the state afresh and hands it to the virtual
 * DoStateTransition. The state itself is not stored, so the flags are what must be kept right.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Kiva {

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // Drops a press in progress, so the control does not come back as Pressed when it is made
    // interactable again.
    if (!on) pointerDown_ = false;
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return interactable_ && groupsAllow_; }

void Selectable::SetTransition(SelectableTransition t) {
    transition_ = t;
    EvaluateAndTransition(true);
}

ColorBlock Selectable::colors() const {
    return ColorBlock{colors_normal_, colors_highlighted_, colors_pressed_, colors_selected_, colors_disabled_, colors_multiplier_, colors_fade_};
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_normal_ = c.normalColor;
    colors_highlighted_ = c.highlightedColor;
    colors_pressed_ = c.pressedColor;
    colors_selected_ = c.selectedColor;
    colors_disabled_ = c.disabledColor;
    colors_multiplier_ = c.colorMultiplier;
    colors_fade_ = c.fadeDuration;
    EvaluateAndTransition(true);
}

Graphic* Selectable::targetGraphic() const { return targetGraphic_.Get(); }

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    EvaluateAndTransition(true);
}

// The order of the tests is the priority: a pressed control stays Pressed after the pointer slides
// off it, and Disabled beats both pointer flags.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::IsPressed() const { return IsEnabledInHierarchy() && IsInteractable() && pointerDown_; }
bool Selectable::IsHighlighted() const { return IsEnabledInHierarchy() && IsInteractable() && pointerInside_; }

void Selectable::OnCanvasGroupChanged() {
    const bool allow = CanvasGroup::InteractableFor(GetTransform());
    // groupsAllow_ caches the groups' last answer, so an unchanged answer does not start another
    // fade.
    if (allow == groupsAllow_) return;
    groupsAllow_ = allow;
    EvaluateAndTransition();
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition_ != SelectableTransition::ColorTint) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    const ColorBlock block = colors();
    Color c = block.normalColor;
    switch (state) {
        case SelectionState::Normal: c = block.normalColor; break;
        case SelectionState::Highlighted: c = block.highlightedColor; break;
        case SelectionState::Pressed: c = block.pressedColor; break;
        case SelectionState::Selected: c = block.selectedColor; break;
        case SelectionState::Disabled: c = block.disabledColor; break;
    }
    // The multiplier scales alpha too: a disabled alpha of 0.5 with a multiplier of 2 gives 1.0.
    const float m = block.colorMultiplier;
    g->CrossFadeColor(Color{c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.0f : block.fadeDuration, true, true);
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!IsEnabledInHierarchy()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    pointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // A release is accepted even when the control is not interactable, otherwise pointerDown_
    // could stay set.
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Tracked even while not interactable, so a control enabled under a resting pointer shows
    // Highlighted at once.
    pointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::Awake() {
    UIBehaviour::Awake();
    if (targetGraphic_ == nullptr) targetGraphic_ = GetSceneObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UIBehaviour::OnEnable();
    groupsAllow_ = CanvasGroup::InteractableFor(GetTransform());
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    // Passes Normal directly, because evaluating the flags would pick Disabled for a control that
    // is not interactable.
    DoStateTransition(SelectionState::Normal, true);
    UIBehaviour::OnDisable();
}

void Selectable::OnTransformParentChanged() { OnCanvasGroupChanged(); }

}  // namespace Kiva
