#pragma once
// Button: a selectable that raises onClick when clicked with the primary
// pointer button (press and release on it, no drag) or submitted, while it is
// active and interactable. Listeners are added and removed by identity
// (engine/core/Delegate.h). Main thread only.
#include "engine/core/Delegate.h"
#include "engine/ui/Selectable.h"

namespace Kiva {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Event<>& onClick() { return onClick_; }
    // Raises onClick when active and interactable.
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(PointerEventData& e) override;
    void OnDestroy() override;

private:
    Event<> onClick_;
};

}  // namespace Kiva
