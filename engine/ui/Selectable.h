#pragma once
// Selectable: the base of controls. It tracks whether a pointer is over it
// and pressing it, and shows its state on its target graphic by a colour
// fade (on real time) when the transition is ColorTint.
//
// Interactable: the control's own flag and every canvas group above it;
// a control that is not interactable shows the disabled colour and ignores
// pointers. Subclasses that override the pointer or lifecycle hooks call the
// base version. Main thread only.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class Graphic;

enum class SelectableTransition { None = 0, ColorTint = 1 };
enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of real time
};

class Selectable : public UIBehaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // The flag and the canvas groups above.
    bool IsInteractable() const;

    SelectableTransition transition() const { return transition_; }
    void SetTransition(SelectableTransition t);
    ColorBlock colors() const;
    void SetColors(const ColorBlock& c);
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);

    SelectionState currentSelectionState() const;
    bool IsPressed() const;
    bool IsHighlighted() const;

    // Re-reads interactable (canvas groups call it when theirs changes).
    void OnCanvasGroupChanged();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

protected:
    // Shows `state`; the base fades the target graphic's tint.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant = false);

private:
    friend void RegisterUIComponents();
    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    // The colour block, as separate members so files can set each.
    Color colors_normal_ = ColorBlock{}.normalColor;
    Color colors_highlighted_ = ColorBlock{}.highlightedColor;
    Color colors_pressed_ = ColorBlock{}.pressedColor;
    Color colors_selected_ = ColorBlock{}.selectedColor;
    Color colors_disabled_ = ColorBlock{}.disabledColor;
    float colors_multiplier_ = 1.0f;
    float colors_fade_ = 0.1f;
    Ref<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool groupsAllow_ = true;
};

}  // namespace Kiva
