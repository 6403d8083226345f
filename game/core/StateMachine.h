#pragma once
// A named-state machine with a state stack.
//
// The machine owns its states. A fresh (or cleared) machine holds one plain
// State registered under "(none)", which is current and not on the stack;
// a switch or push to a name that is not registered goes to "(none)".
//
//   SwitchState(name): current.OnExit(target); the top of the stack is dropped;
//                      target becomes current and is pushed; target.OnEnter(previous).
//   Push(name):        current.OnPush(target); target becomes current and is
//                      pushed on top; target.OnEnter(previous).
//   Pop():             the top is dropped; the target is the new top or "(none)";
//                      current.OnExit(target); target becomes current; target.OnPop(previous).
//
// Main thread only. Used by nothing in the game; offered by the core.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo::Game {

using StateArgs = std::vector<std::any>;  // untyped arguments of a transition

class StateMachine;

class State {
public:
    virtual ~State() = default;

    virtual void OnCreate(const StateArgs& /*args*/) {}
    virtual void OnEnter(State* /*previous*/, const StateArgs& /*args*/) {}
    virtual void OnExit(State* /*next*/) {}
    virtual void OnPush(State* /*next*/) {}
    virtual void OnPop(State* /*previous*/) {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnApplicationFocus(bool /*pause*/) {}

    bool isCurrentState() const;
    const std::string& name() const { return m_name; }
    StateMachine* stateMachine() const { return m_stateMachine; }

private:
    friend class StateMachine;
    std::string m_name = "(not set)";
    StateMachine* m_stateMachine = nullptr;
};

class StateMachine {
public:
    static constexpr std::string_view kNoneName = "(none)";

    StateMachine();
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Adds `state` under `name` and calls its OnCreate(args). A name that is
    // already registered (or a null state) is an error: logged, state dropped,
    // false returned.
    bool RegisterState(const std::string& name, std::unique_ptr<State> state, const StateArgs& args = {});

    State* GetState(std::string_view name) const;
    template <class T>
    T* GetState(std::string_view name) const {
        return dynamic_cast<T*>(GetState(name));
    }

    virtual void SwitchState(const std::string& name, const StateArgs& args = {});
    void Push(const std::string& name, const StateArgs& args = {});
    // Popping an empty stack is an error: logged, nothing changes.
    void Pop();
    void Clear();

    void Update();
    void FixedUpdate();
    void LateUpdate();
    void OnGUI();
    void OnApplicationFocus(bool focus);

    // "(none)" followed by "->" and each stacked state's name, top first.
    std::string StateStackToString() const;
    bool IsStateOnStack(const State* state) const;
    int StackCount() const { return static_cast<int>(m_stateStack.size()); }
    State* currentState() const { return m_currentState; }

    // Registered states in name order.
    std::vector<State*> States() const;

    int m_npcID = 0;  // carried, used by nothing

private:
    State* Target(const std::string& name) const;
    void RegisterNone();

    State* m_currentState = nullptr;
    std::vector<State*> m_stateStack;  // back() is the top
    std::map<std::string, std::unique_ptr<State>, std::less<>> m_states;
};

}  // namespace Tavo::Game
