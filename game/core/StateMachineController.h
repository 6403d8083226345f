#pragma once
// StateMachineController: a scene component that drives a StateMachine from
// the engine's hooks. While a machine is set and the controller is not
// paused, each per-frame, fixed-step, after-frame, immediate-mode drawing and
// focus hook calls the current state's hook of the same meaning; the
// after-frame hook also stores the stack text in currentStateName.
//
// The machine is not owned (its owner outlives the controller or clears it).
#include <string>

#include "engine/debug/ImmediateGui.h"
#include "engine/scene/ScriptBehaviour.h"
#include "game/core/StateMachine.h"

namespace Tavo::Game {

class StateMachineController : public Kiva::ScriptBehaviour {
public:
    const std::string& currentStateName() const { return m_currentStateName; }
    StateMachine* stateMachine() const { return m_stateMachine; }
    void SetStateMachine(StateMachine* machine) { m_stateMachine = machine; }
    bool paused() const { return m_isPaused; }
    void SetPaused(bool paused) { m_isPaused = paused; }

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    virtual void OnGUI();
    void OnApplicationFocus(bool focused) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool Driving() const { return m_stateMachine && !m_isPaused; }

    std::string m_currentStateName;
    StateMachine* m_stateMachine = nullptr;
    bool m_isPaused = false;

private:
    Kiva::GuiCallbackId guiCallback_{};
    bool guiRegistered_ = false;
};

}  // namespace Tavo::Game
