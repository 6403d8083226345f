/*
 * Forwards engine hooks straight to the current state of a borrowed machine, not through the
 * machine's own update methods. Driving() guards each forward. GUI drawing arrives through a
 * callback that OnEnable adds and OnDisable removes.
 */
#include "game/core/StateMachineController.h"

#include "engine/core/Ref.h"

namespace Tavo::Game {

void StateMachineController::Update() {
    if (Driving()) m_stateMachine->currentState()->OnUpdate();
}

void StateMachineController::FixedUpdate() {
    if (Driving()) m_stateMachine->currentState()->OnFixedUpdate();
}

void StateMachineController::LateUpdate() {
    if (!Driving()) return;
    m_stateMachine->currentState()->OnLateUpdate();
    // Taken after the state's hook, so a transition made there already shows. While paused, the
    // last text stays.
    m_currentStateName = m_stateMachine->StateStackToString();
}

void StateMachineController::OnGUI() {
    if (Driving()) m_stateMachine->currentState()->OnGUI();
}

void StateMachineController::OnApplicationFocus(bool focused) {
    if (Driving()) m_stateMachine->currentState()->OnApplicationFocus(focused);
}

void StateMachineController::OnEnable() {
    // A second registration would overwrite guiCallback_ and lose the id needed to remove the
    // first.
    if (guiRegistered_) return;
    // The immediate-mode GUI calls back through a handle, so a controller
    // destroyed between frames is simply skipped.
    Kiva::Ref<StateMachineController> self(this);
    guiCallback_ = Kiva::ImmediateGui::AddGuiCallback([self] {
        if (self) self->OnGUI();
    });
    guiRegistered_ = true;
}

void StateMachineController::OnDisable() {
    if (!guiRegistered_) return;
    Kiva::ImmediateGui::RemoveGuiCallback(guiCallback_);
    guiRegistered_ = false;
}

}  // namespace Tavo::Game
