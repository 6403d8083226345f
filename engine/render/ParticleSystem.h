#pragma once
// ParticleSystem: a particle effect as the data model sees it: a renderer
// with a play state and a clock. Particles are not simulated here; the clock
// runs on scaled time while playing, and a system that does not loop stops
// by itself when `duration` has passed.
//
// Play, Pause, Stop and Clear act on this system and, with `withChildren`,
// on every particle system below it (inactive objects included).
// playOnAwake starts the system when it wakes.
// Main thread only.
#include "engine/render/Renderer.h"

namespace Kiva {

class ParticleSystem : public Renderer {
public:
    static constexpr float kDefaultDuration = 5.0f;  // seconds

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Stops emitting; the clock goes back to 0. `clear` also drops the
    // particles (Clear).
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // True while playing, or while particles are left after a stop without clear.
    bool IsAlive() const { return playing_ || hasParticles_; }
    float time() const { return time_; }

    float duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds < 0.0f ? 0.0f : seconds; }
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    float simulationSpeed() const { return simulationSpeed_; }
    void SetSimulationSpeed(float s) { simulationSpeed_ = s < 0.0f ? 0.0f : s; }

    void Awake() override;
    void Update() override;

private:
    friend void RegisterRenderComponents();
    template <class F>
    void ForEach(bool withChildren, F&& f);

    float duration_ = kDefaultDuration;
    bool loop_ = true;
    bool playOnAwake_ = true;
    float simulationSpeed_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    bool hasParticles_ = false;
    float time_ = 0.0f;
};

}  // namespace Kiva
