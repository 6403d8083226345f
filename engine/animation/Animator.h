#pragma once
// Animator: a state player. It holds named states — each a duration, a loop
// flag and an optional sampler that poses the object for a normalised time
// (a clip of the clip-animation system, or any function) — and plays one at
// a time: Play(state) starts that state from its beginning.
//
// It advances once per frame at the Animate point (SkeletonSystem) while
// enabled on an active object: on scaled game time, or on real time with
// SetUpdateMode(AnimatorUpdateMode::UnscaledTime) (doors and panels that
// must move while the game is paused).
//
// File fields: states (names), durations (seconds, by index), loops (by
// index, default false), defaultState (played when it wakes), unscaledTime.
// An unknown state name is an error line naming the object and the state;
// the animator keeps playing what it played.
// Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/scene/Component.h"

namespace Kiva {

enum class AnimatorUpdateMode : unsigned char { Normal, UnscaledTime };

class Animator : public Behaviour {
public:
    using Sampler = std::function<void(float normalizedTime)>;

    // Adds or replaces a state.
    void AddState(std::string_view name, float duration, bool loop = false, Sampler sampler = {});
    bool HasState(std::string_view name) const;

    // Starts `state` at `normalizedTime` (0: its beginning); the sampler runs at once.
    bool Play(std::string_view state, float normalizedTime = 0.0f);
    const std::string& currentState() const;
    bool IsPlaying(std::string_view state) const;
    // Playing and not at the end of a one-shot state.
    bool isPlaying() const;
    // 0..1 through the current cycle (one-shot states stop at 1).
    float normalizedTime() const;

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    AnimatorUpdateMode updateMode() const { return mode_; }
    void SetUpdateMode(AnimatorUpdateMode m) { mode_ = m; }
    bool unscaledTime() const { return mode_ == AnimatorUpdateMode::UnscaledTime; }

    // Runs once when a one-shot state reaches its end: (state name).
    Event<const std::string&> stateEnded;

    // Advances by `dt` seconds (the frame step calls this).
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // File fields.
    std::vector<std::string> states;
    std::vector<float> durations;
    std::vector<int> loops;  // 0 or 1 by state index
    std::string defaultState;
    bool fileUnscaledTime = false;

private:
    struct State {
        std::string name;
        float duration = 0.0f;
        bool loop = false;
        Sampler sampler;
    };
    const State* Find(std::string_view name) const;
    void Sample(const State& s);

    std::vector<State> table_;
    int current_ = -1;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    bool ended_ = false;
    AnimatorUpdateMode mode_ = AnimatorUpdateMode::Normal;
};

// Registers Animator with the component registry (the animation service does).
void RegisterAnimatorComponent();

}  // namespace Kiva
