#pragma once
// The window framework's own input pieces:
//
//   UIButton       a selectable control that reports clicks (primary pointer
//                  button) and submits through one event raised with itself
//   UICDButton     a UIButton that ignores clicks within its cool-down
//   UIInputModule  the pointer input module with pointer queries
//   NoDrawGraphic  a graphic that draws nothing but still catches raycasts
//
// Placed on view templates; the confirm dialog uses UIButton. Main thread only.
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/base/KivaEvents.h"

namespace Zu::Vantor::Quib {

class UIButton : public Kiva::Selectable, public Kiva::PointerClickHandler, public Kiva::SubmitHandler {
public:
    static void RegisterComponent();

    KivaEvent_KivaObject& onClick() { return m_OnClick; }

    void OnPointerClick(Kiva::PointerEventData& eventData) override;
    void OnSubmit(Kiva::PointerEventData& eventData) override;
    virtual void ClearAllListeners();

    void Update() override;

protected:
    // Raises onClick with the button when it is active and interactable.
    void Press();
    bool CanPress() const { return IsEnabledAndActive() && IsInteractable(); }
    void OnDestroy() override;

private:
    KivaEvent_KivaObject m_OnClick;
    // Real time at which a submit's pressed look returns to the current state;
    // negative while no submit is fading.
    double _submitFadeEnd = -1.0;
};

class UICDButton : public UIButton {
public:
    static void RegisterComponent();
    static constexpr float kDefaultCoolDown = 0.5f;  // seconds of real time

    void OnPointerClick(Kiva::PointerEventData& eventData) override;

    float m_CD = kDefaultCoolDown;

private:
    float _lastStamp = 0.0f;  // real time of the last accepted click
};

class UIInputModule : public Kiva::PointerInputModule {
public:
    static void RegisterComponent();
    static constexpr int kMouseLeftButtonID = 0;
    static constexpr int kMouseRightButtonID = 1;
    static constexpr int kMouseMiddleButtonID = 2;

    // 0, 1, 2 -> the mouse pointer ids -1, -2, -3; anything else -> 0.
    static int ConvertMouseButtonIDtoPointerID(int mouseBtnID);
    // The current event system's module when it is a UIInputModule, else null.
    static UIInputModule* currentInputModule();

    // The object of the last raycast of that pointer; null without its data.
    Kiva::SceneObject* GetUIObjectUnderPointer(int pointerId) const;
    // Whether any pointer is over an object (has a pointer-enter object).
    bool IsAnyPointerOverUIObject() const;
};

class NoDrawGraphic : public Kiva::Graphic {
public:
    static void RegisterComponent();
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
    // Clears the mesh: nothing is drawn, the rectangle still takes raycasts.
    void OnPopulateMesh(Kiva::VertexHelper& vh) override;
};

}  // namespace Zu::Vantor::Quib
