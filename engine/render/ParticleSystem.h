#pragma once
// ParticleSystem: a particle effect simulated on the CPU. While playing it
// emits particles (a burst at the start of each cycle and `emissionRate`
// per second) with start values drawn from their ranges; each particle
// moves, turns, fades and dies by itself. A system that does not loop stops
// emitting when `duration` has passed; its particles live out their
// lifetimes.
//
// Clock: the system advances in its Update on scaled time times
// `simulationSpeed` while playing (a stopped system still ages its
// particles). Simulate(t) advances it by a given time and then holds it
// (paused), so effects can be driven on real time.
//
// Stop action: once the system is stopped and its last particle has died it
// runs its stop action once: Disable deactivates the object, Destroy
// destroys it, Callback raises `stopped`.
//
// Play, Pause, Stop and Clear act on this system and, with `withChildren`,
// on every particle system below it (inactive objects included).
// playOnAwake starts the system when it wakes.
//
// Drawing: particles() and CollectDrawItems give what to draw (world
// position, size, colour, rotation); the renderer draws each as a sprite of
// the renderer's material.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace Kiva {

enum class ParticleStopAction : unsigned char { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSpace : unsigned char { Local = 0, World = 1 };

struct Particle {
    Vector3 position{0.0f};  // in the system's simulation space
    Vector3 velocity{0.0f};
    float rotation = 0.0f;   // degrees about the view axis
    float angularVelocity = 0.0f;
    float startSize = 1.0f;
    float size = 1.0f;
    Color startColor = Color::White();
    Color color = Color::White();
    float lifetime = 1.0f;
    float age = 0.0f;
};

// One particle as the renderer draws it.
struct ParticleDrawItem {
    Vector3 position{0.0f};  // world
    float size = 1.0f;
    float rotation = 0.0f;
    Color color = Color::White();
};

class ParticleSystem : public Renderer {
public:
    static constexpr float kDefaultDuration = 5.0f;     // seconds
    static constexpr float kDefaultLifetime = 5.0f;     // seconds
    static constexpr float kDefaultEmissionRate = 10.0f;  // particles per second
    static constexpr int kDefaultMaxParticles = 1000;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Stops emitting; the clock goes back to 0. `clear` also drops the
    // particles (Clear).
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Advances by `seconds` (in fixed steps of the fixed delta when
    // `fixedTimeStep`), from the start when `restart`, then holds the system.
    void Simulate(float seconds, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    // Emits `count` particles now.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // True while playing or while particles are left.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    void CollectDrawItems(std::vector<ParticleDrawItem>& out) const;

    // --- main settings ---
    float duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds < 0.0f ? 0.0f : seconds; }
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    float simulationSpeed() const { return simulationSpeed_; }
    void SetSimulationSpeed(float s) { simulationSpeed_ = s < 0.0f ? 0.0f : s; }
    ParticleSpace simulationSpace() const { return space_; }
    void SetSimulationSpace(ParticleSpace s) { space_ = s; }
    int maxParticles() const { return maxParticles_; }
    void SetMaxParticles(int n) { maxParticles_ = n < 0 ? 0 : n; }
    ParticleStopAction stopAction() const { return stopAction_; }
    void SetStopAction(ParticleStopAction a) { stopAction_ = a; }

    // --- emission and start values (min, max: drawn uniformly) ---
    float emissionRate() const { return emissionRate_; }
    void SetEmissionRate(float perSecond) { emissionRate_ = perSecond < 0.0f ? 0.0f : perSecond; }
    int burstCount() const { return burstCount_; }
    void SetBurstCount(int n) { burstCount_ = n < 0 ? 0 : n; }
    Vector2 startLifetime() const { return startLifetime_; }
    void SetStartLifetime(float s) { SetStartLifetime(s, s); }
    void SetStartLifetime(float min, float max);
    Vector2 startSpeed() const { return startSpeed_; }
    void SetStartSpeed(float s) { startSpeed_ = Vector2(s); }
    void SetStartSpeed(float min, float max) { startSpeed_ = Vector2(min, max); }
    Vector2 startSize() const { return startSize_; }
    void SetStartSize(float s) { startSize_ = Vector2(s); }
    void SetStartSize(float min, float max) { startSize_ = Vector2(min, max); }
    Vector2 startRotation() const { return startRotation_; }  // degrees
    void SetStartRotation(float min, float max) { startRotation_ = Vector2(min, max); }
    Color startColor() const { return startColor_; }
    void SetStartColor(Color c) { startColor_ = c; }
    // Particles leave along the object's up axis, spread by up to `coneAngle`
    // degrees, from a sphere of `shapeRadius` around the object.
    float coneAngle() const { return coneAngle_; }
    void SetConeAngle(float degrees) { coneAngle_ = degrees; }
    float shapeRadius() const { return shapeRadius_; }
    void SetShapeRadius(float r) { shapeRadius_ = r < 0.0f ? 0.0f : r; }
    float gravity() const { return gravity_; }  // world units / s^2, downwards
    void SetGravity(float g) { gravity_ = g; }
    // Over a particle's life its size goes to startSize * endSizeFactor and,
    // with fadeOut, its alpha to 0.
    float endSizeFactor() const { return endSizeFactor_; }
    void SetEndSizeFactor(float f) { endSizeFactor_ = f; }
    bool fadeOut() const { return fadeOut_; }
    void SetFadeOut(bool on) { fadeOut_ = on; }

    // Raised once per stop when the stop action is Callback.
    Event<ParticleSystem*> stopped;

    void Awake() override;
    void Update() override;

private:
    friend void RegisterRenderComponents();
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void Advance(float dt);  // one simulation step
    void Spawn(int count);
    float Rand01();
    void CheckStopped();

    float duration_ = kDefaultDuration;
    bool loop_ = true;
    bool playOnAwake_ = true;
    float simulationSpeed_ = 1.0f;
    ParticleSpace space_ = ParticleSpace::Local;
    int maxParticles_ = kDefaultMaxParticles;
    ParticleStopAction stopAction_ = ParticleStopAction::None;
    float emissionRate_ = kDefaultEmissionRate;
    int burstCount_ = 0;
    Vector2 startLifetime_{kDefaultLifetime};
    Vector2 startSpeed_{5.0f};
    Vector2 startSize_{1.0f};
    Vector2 startRotation_{0.0f};
    Color startColor_ = Color::White();
    float coneAngle_ = 25.0f;
    float shapeRadius_ = 0.0f;
    float gravity_ = 0.0f;
    float endSizeFactor_ = 1.0f;
    bool fadeOut_ = false;

    bool playing_ = false;
    bool paused_ = false;
    bool stopPending_ = false;  // stopped with particles or emission behind it: the stop action is due
    bool burstDone_ = false;    // this cycle's burst was emitted
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    uint32_t rng_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace Kiva
