/*
 * Keeps a table of named states and moves a single clock through the current one. Play picks the
 * state, sets the clock and samples at once; Advance then moves the clock, samples again and, for
 * a one-shot state, fires stateEnded. Play, Advance and the queries share current_, time_ and
 * ended_, where a negative current_ means nothing has played yet. Awake fills the table from the
 * file fields before it plays the default state, since Play can only find states already added.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/animation/SkeletonSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace Kiva {

namespace {
const std::string kNoState;
}

void Animator::AddState(std::string_view name, float duration, bool loop, Sampler sampler) {
    State s{std::string(name), std::max(duration, 0.0f), loop, std::move(sampler)};
    for (State& t : table_) {
        if (t.name == name) {
            // Replacing in place keeps the state's index, so current_ still points at the right
            // entry.
            t = std::move(s);
            return;
        }
    }
    table_.push_back(std::move(s));
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

const Animator::State* Animator::Find(std::string_view name) const {
    for (const State& s : table_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    const State* s = Find(state);
    if (!s) {
        Log::Error("Animator " + Name() + ": no state named \"" + std::string(state) + "\"", this);
        return false;
    }
    // Stored as an index because a pointer into table_ would dangle once AddState makes the vector
    // grow.
    current_ = static_cast<int>(s - table_.data());
    time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * s->duration;
    ended_ = false;
    Sample(*s);
    return true;
}

const std::string& Animator::currentState() const {
    return current_ >= 0 ? table_[static_cast<std::size_t>(current_)].name : kNoState;
}

bool Animator::IsPlaying(std::string_view state) const { return current_ >= 0 && currentState() == state && !ended_; }
bool Animator::isPlaying() const { return current_ >= 0 && !ended_; }

float Animator::normalizedTime() const {
    if (current_ < 0) return 0.0f;
    const State& s = table_[static_cast<std::size_t>(current_)];
    if (s.duration <= 0.0f) return 1.0f;
    // The clock of a looping state is never wrapped, only folded here: duration 2 and time 5 give
    // fmod 1, so 0.5.
    if (s.loop) return std::fmod(time_, s.duration) / s.duration;
    return std::min(time_ / s.duration, 1.0f);
}

void Animator::Sample(const State& s) {
    if (!s.sampler) return;
    try {
        s.sampler(normalizedTime());
    } catch (const std::exception& e) {
        Log::Exception(e, this);
    }
}

void Animator::Advance(float dt) {
    if (current_ < 0 || ended_) return;
    const std::size_t index = static_cast<std::size_t>(current_);
    time_ += dt * speed_;
    const State& s = table_[index];
    const bool endsNow = !s.loop && time_ >= s.duration;
    // Clamped before sampling so the last pose is exactly the end: time 0.9 plus 0.2 in a 1 second
    // state samples at 1.
    if (endsNow) time_ = s.duration;
    Sample(s);
    // The sampler may have called Play and switched to another state; the old state's end is then
    // not reported.
    if (endsNow && current_ == static_cast<int>(index) && !ended_) {
        ended_ = true;
        const std::string name = s.name;  // a handler may replace the table
        stateEnded.Invoke(name);
    }
}

void Animator::Awake() {
    for (std::size_t i = 0; i < states.size(); ++i)
        AddState(states[i], i < durations.size() ? durations[i] : 0.0f, i < loops.size() && loops[i] != 0);
    if (fileUnscaledTime) mode_ = AnimatorUpdateMode::UnscaledTime;
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::OnEnable() { SkeletonSystem::Add(this); }
void Animator::OnDisable() { SkeletonSystem::Remove(this); }
void Animator::OnDestroy() { SkeletonSystem::Remove(this); }

void RegisterAnimatorComponent() {
    ComponentRegistry::Register<Animator>("Animator")
        .Field("states", &Animator::states)
        .Field("durations", &Animator::durations)
        .Field("loops", &Animator::loops)
        .Field("defaultState", &Animator::defaultState)
        .Field("unscaledTime", &Animator::fileUnscaledTime);
}

}  // namespace Kiva
