/*
 * Runs one current state at a time and keeps the nested ones on a stack of raw pointers into
 * m_states, which owns them. SwitchState and Push resolve the name first, tell the old state,
 * update the current state and stack, and call OnEnter last, so a transition started from OnEnter
 * meets a settled machine. The update hooks go to the current state alone; states lower on the
 * stack are not ticked.
 */
#include "game/core/StateMachine.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Tavo::Game {

bool State::isCurrentState() const { return m_stateMachine && m_stateMachine->currentState() == this; }

StateMachine::StateMachine() { RegisterNone(); }

void StateMachine::RegisterNone() {
    RegisterState(std::string(kNoneName), std::make_unique<State>());
    // Set directly, without OnEnter: the placeholder is where the machine starts, not a
    // transition.
    m_currentState = GetState(kNoneName);
}

bool StateMachine::RegisterState(const std::string& name, std::unique_ptr<State> state, const StateArgs& args) {
    if (!state) {
        Kiva::Log::Error("StateMachine.RegisterState: no state given for " + name);
        return false;
    }
    if (m_states.count(name)) {
        Kiva::Log::Error("StateMachine.RegisterState: a state named " + name + " is already registered");
        return false;
    }
    // The raw pointer is taken before the move empties `state`. Name and machine are filled in,
    // and the map entry made, before OnCreate, so that hook can already use name(), stateMachine()
    // and GetState().
    State* s = state.get();
    s->m_name = name;
    s->m_stateMachine = this;
    m_states.emplace(name, std::move(state));
    s->OnCreate(args);
    return true;
}

State* StateMachine::GetState(std::string_view name) const {
    auto it = m_states.find(name);
    return it == m_states.end() ? nullptr : it->second.get();
}

State* StateMachine::Target(const std::string& name) const {
    State* s = GetState(name);
    // The constructor and Clear both register the placeholder, so this result is not null and the
    // callers use it without a test.
    return s ? s : GetState(kNoneName);
}

void StateMachine::SwitchState(const std::string& name, const StateArgs& args) {
    State* target = Target(name);
    State* previous = m_currentState;
    if (previous) previous->OnExit(target);
    // Replaces the top only: with A, B stacked, switching to C leaves A, C. On an empty stack
    // nothing is dropped and C becomes the sole entry.
    if (!m_stateStack.empty()) m_stateStack.pop_back();
    m_currentState = target;
    m_stateStack.push_back(target);
    target->OnEnter(previous, args);
}

void StateMachine::Push(const std::string& name, const StateArgs& args) {
    State* target = Target(name);
    State* previous = m_currentState;
    if (previous) previous->OnPush(target);
    m_currentState = target;
    m_stateStack.push_back(target);
    target->OnEnter(previous, args);
}

void StateMachine::Pop() {
    if (m_stateStack.empty()) {
        Kiva::Log::Error("StateMachine.Pop: the state stack is empty");
        return;
    }
    // The stack shrinks before OnExit runs, so that hook sees the shorter stack while
    // currentState() is still the state being left. Popping the last entry makes the placeholder
    // current without stacking it.
    m_stateStack.pop_back();
    State* target = m_stateStack.empty() ? GetState(kNoneName) : m_stateStack.back();
    State* previous = m_currentState;
    if (previous) previous->OnExit(target);
    m_currentState = target;
    target->OnPop(previous);
}

void StateMachine::Clear() {
    // The current pointer and the stack refer to objects owned by m_states, so they are emptied
    // before those objects are destroyed. No OnExit is called.
    m_currentState = nullptr;
    m_stateStack.clear();
    m_states.clear();
    RegisterNone();
}

void StateMachine::Update() {
    if (m_currentState) m_currentState->OnUpdate();
}
void StateMachine::FixedUpdate() {
    if (m_currentState) m_currentState->OnFixedUpdate();
}
void StateMachine::LateUpdate() {
    if (m_currentState) m_currentState->OnLateUpdate();
}
void StateMachine::OnGUI() {
    if (m_currentState) m_currentState->OnGUI();
}
void StateMachine::OnApplicationFocus(bool focus) {
    if (m_currentState) m_currentState->OnApplicationFocus(focus);
}

std::string StateMachine::StateStackToString() const {
    std::string s(kNoneName);
    // With A pushed first and B on top, the text is "(none)->B->A".
    for (auto it = m_stateStack.rbegin(); it != m_stateStack.rend(); ++it) s += "->" + (*it)->name();
    return s;
}

bool StateMachine::IsStateOnStack(const State* state) const {
    return std::find(m_stateStack.begin(), m_stateStack.end(), state) != m_stateStack.end();
}

std::vector<State*> StateMachine::States() const {
    std::vector<State*> out;
    out.reserve(m_states.size());
    for (const auto& [name, s] : m_states) out.push_back(s.get());
    return out;
}

}  // namespace Tavo::Game
