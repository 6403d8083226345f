#pragma once
// Toggle: a selectable switched on and off by clicks; its `graphic` (a
// check mark) shows while it is on. onValueChanged reports every change
// made by a click or by SetIsOn with notify. Main thread only.
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace Kiva {

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    Graphic* graphic() const;
    void SetGraphic(Graphic* g);
    Event<bool>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(PointerEventData& e) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend void RegisterUIComponents();
    void ShowGraphic() const;
    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Event<bool> onValueChanged_;
};

}  // namespace Kiva
