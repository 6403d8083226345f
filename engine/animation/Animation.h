#pragma once
// Animation: plays named clips (AnimationClip.h) on its object.
//
//   anim->Play("Open");            // false when there is no clip "Open"
//   anim->IsPlaying("Open");
//   anim->GetState("Open")->SetNormalizedTime(0.5f); anim->Sample();
//
// Every clip has a state: time, speed, wrap mode, whether it plays. Playing
// states advance on scaled time in the animate phase of each frame and apply
// their curves. Wrap modes (file values): Default (0) and Once (1) stop at
// the end, after applying the last frame, and rewind; Loop (2) repeats;
// PingPong (4) runs back and forth; ClampForever (8) holds the last frame
// and keeps playing. A state's wrap mode starts as the clip's, or the
// component's when the clip says Default.
//
// File fields: clip (the default clip, an asset reference), clips (asset
// references), clipKeys (catalogue keys, loaded when the component wakes),
// playAutomatically (play the default clip on enable), wrapMode.
// A curve whose path names no object logs an error once per state, naming
// the clip, the path and the object. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Kiva {

class AnimationClip;
class Animation;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
enum class PlayMode { StopSameLayer = 0, StopAll = 4 };

class AnimationState {
public:
    const std::string& name() const { return name_; }
    AnimationClip* clip() const;
    float time() const { return time_; }
    void SetTime(float t) { time_ = t; }
    float normalizedTime() const;
    void SetNormalizedTime(float t);
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    float length() const;
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode m) { wrapMode_ = m; }
    bool enabled() const { return playing_; }

private:
    friend class Animation;
    std::string name_;
    Ref<AnimationClip> clip_;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    WrapMode wrapMode_ = WrapMode::Default;
    bool playing_ = false;
    std::vector<bool> reported_;  // missing-path errors given, per curve
};

class Animation : public Behaviour {
public:
    // Plays the default clip; false without one.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    // Plays the named clip (already playing: it goes on without rewinding);
    // false when there is no such clip.
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Applies every playing state at its current time (and, when none plays,
    // nothing).
    void Sample();

    void AddClip(AnimationClip* clip, std::string_view name);
    void RemoveClip(std::string_view name);
    AnimationClip* clip() const;
    void SetClip(AnimationClip* clip);
    int clipCount() const { return static_cast<int>(states_.size()); }
    // The state of a clip, or null.
    AnimationState* GetState(std::string_view name);
    AnimationState* state(int index) { return states_[static_cast<std::size_t>(index)].get(); }
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool on) { playAutomatically_ = on; }

    // Advances every playing state by `deltaTime` seconds (the animate phase
    // passes the scaled frame time) and applies it.
    void Advance(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<Animation*>& allEnabled();
    static void RegisterComponent();
    // Service pair: the ".anim" asset kind, the component and the frame hook.
    static void InitService();
    static void ShutdownService();

private:
    void EnsureStates();
    void Apply(AnimationState& s);
    void ApplyAt(AnimationState& s, float time);

    Ref<AnimationClip> clip_;
    std::vector<Ref<AnimationClip>> clips_;
    std::vector<std::string> clipKeys_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;
    std::vector<std::unique_ptr<AnimationState>> states_;
    bool statesBuilt_ = false;
};

}  // namespace Kiva
