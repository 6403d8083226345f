/*
 * Turns pointer clicks and submits into one click event, and adds a button with a cool-down,
 * pointer queries on the input module and a graphic with an empty mesh. Clicks and submits meet in
 * Press, which raises the event only while the button is active and interactable. A submit also
 * shows the pressed look, which Update ends once a real-time deadline has passed.
 */
#include "framework/ui/UIButton.h"

#include "engine/os/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIMesh.h"

namespace Zu::Vantor::Quib {

void UIButton::RegisterComponent() { Kiva::ComponentRegistry::Register<UIButton>("Zu.Vantor.Quib.UIButton").Base<Kiva::Selectable>(); }

void UIButton::Press() {
    if (!CanPress()) return;
    m_OnClick.Invoke(this);
}

void UIButton::OnPointerClick(Kiva::PointerEventData& eventData) {
    if (eventData.button != Kiva::PointerButton::Left) return;
    Press();
}

void UIButton::OnSubmit(Kiva::PointerEventData&) {
    Press();
    // Asked again because a listener run by Press may have disabled the button, and the pressed
    // look must not then cover the disabled one.
    if (!CanPress()) return;
    DoStateTransition(Kiva::SelectionState::Pressed, false);
    // The pressed look holds for one colour fade, then follows the state again.
    _submitFadeEnd = Kiva::Time::realTimeAsDouble() + colors().fadeDuration;
}

void UIButton::Update() {
    if (_submitFadeEnd < 0.0 || Kiva::Time::realTimeAsDouble() < _submitFadeEnd) return;
    // Reset so that the return to the current state runs once for each submit.
    _submitFadeEnd = -1.0;
    DoStateTransition(currentSelectionState(), false);
}

void UIButton::ClearAllListeners() { m_OnClick.Clear(); }

void UIButton::OnDestroy() {
    ClearAllListeners();
    Kiva::Selectable::OnDestroy();
}

void UICDButton::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UICDButton>("Zu.Vantor.Quib.UICDButton").Base<UIButton>().Field("m_CD", &UICDButton::m_CD);
}

void UICDButton::OnPointerClick(Kiva::PointerEventData& eventData) {
    if (eventData.button != Kiva::PointerButton::Left) return;
    const float now = Kiva::Time::realTime();
    // With m_CD at 0.5 and a click accepted at 10.0, one at 10.4 is ignored and one at 10.5
    // passes. An ignored click leaves the stamp alone, so fast clicking does not prolong the wait.
    // OnSubmit is not overridden and has no cool-down.
    if (now - _lastStamp < m_CD) return;
    Press();
    _lastStamp = now;  // also when Press raised nothing
}

void UIInputModule::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIInputModule>("Zu.Vantor.Quib.UIInputModule").Base<Kiva::PointerInputModule>();
}

int UIInputModule::ConvertMouseButtonIDtoPointerID(int mouseBtnID) {
    switch (mouseBtnID) {
        case kMouseLeftButtonID: return -1;
        case kMouseRightButtonID: return -2;
        case kMouseMiddleButtonID: return -3;
        default: return 0;
    }
}

UIInputModule* UIInputModule::currentInputModule() {
    Kiva::EventSystem* es = Kiva::EventSystem::current();
    if (!es) return nullptr;
    return dynamic_cast<UIInputModule*>(es->currentInputModule());
}

Kiva::SceneObject* UIInputModule::GetUIObjectUnderPointer(int pointerId) const {
    for (const Kiva::PointerEventData& d : pointerData())
        if (d.pointerId == pointerId) return d.pointerCurrentRaycast.gameObject;
    return nullptr;
}

bool UIInputModule::IsAnyPointerOverUIObject() const {
    for (const Kiva::PointerEventData& d : pointerData())
        if (d.pointerEnter.Get()) return true;
    return false;
}

void NoDrawGraphic::RegisterComponent() { Kiva::ComponentRegistry::Register<NoDrawGraphic>("Zu.Vantor.Quib.NoDrawGraphic").Base<Kiva::Graphic>(); }

void NoDrawGraphic::OnPopulateMesh(Kiva::VertexHelper& vh) { vh.Clear(); }

}  // namespace Zu::Vantor::Quib
