/*
 * Simulates particles on the CPU and lists them for drawing. Update scales the frame time and
 * passes it to Advance, which ages the living particles first and then, while playing, spawns new
 * ones; Simulate drives the same Advance in a loop. Play, Pause and Stop only change flags and
 * clocks. An ending sets stopPending_, and CheckStopped runs the stop action later, once the last
 * particle is gone.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/os/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Kiva {

namespace {
// Tuning: Simulate never takes more steps than this (a long simulate is
// clamped to this many fixed steps).
constexpr int kMaxSimulateSteps = 10000;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // The systems are gathered before f runs on the first of them; the plain case skips the
    // search.
    std::vector<ParticleSystem*> all;
    GetSceneObject()->GetComponentsInChildren<ParticleSystem>(all, true);
    for (ParticleSystem* p : all) f(*p);
}

void ParticleSystem::SetStartLifetime(float min, float max) {
    startLifetime_ = Vector2(std::max(min, 0.0f), std::max(max, 0.0f));
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // Only a fully stopped system starts its cycle again. After a pause, time_ and burstDone_
        // are kept, so the cycle resumes where it was and the burst is not repeated.
        if (!p.playing_ && !p.paused_) {
            p.time_ = 0.0f;
            p.burstDone_ = false;
        }
        p.playing_ = true;
        p.paused_ = false;
        // Drops a stop action still waiting from the previous run.
        p.stopPending_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (!p.playing_) return;
        p.playing_ = false;
        p.paused_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEach(withChildren, [clear](ParticleSystem& p) {
        // Read before the flags and particles are reset below. Stopping an idle, empty system
        // therefore triggers no stop action.
        const bool wasRunning = p.playing_ || p.paused_ || !p.particles_.empty();
        p.playing_ = false;
        p.paused_ = false;
        p.time_ = 0.0f;
        p.emitCarry_ = 0.0f;
        p.burstDone_ = false;
        if (clear) p.particles_.clear();
        if (wasRunning) p.stopPending_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart, bool fixedTimeStep) {
    ForEach(withChildren, [&](ParticleSystem& p) {
        if (restart) {
            p.particles_.clear();
            p.time_ = 0.0f;
            p.emitCarry_ = 0.0f;
            p.burstDone_ = false;
        }
        p.playing_ = true;  // emission runs during the simulated time
        float left = std::max(seconds, 0.0f) * p.simulationSpeed_;
        // With a fixed delta of 0.02 and speed 1, 0.05 seconds run as 0.02, 0.02 and 0.01. The
        // 1e-4 floor keeps each step above zero so the loop makes progress; without fixed steps
        // the whole time is one step.
        const float step = fixedTimeStep ? std::max(Time::fixedDelta(), 1e-4f) : left;
        for (int i = 0; i < kMaxSimulateSteps && left > 0.0f; ++i) {
            const float dt = std::min(step, left);
            p.Advance(dt);
            left -= dt;
        }
        // Held after the step, unless the simulated time ran it to its end.
        if (p.playing_) {
            p.playing_ = false;
            p.paused_ = true;
        }
        p.CheckStopped();
    });
}

void ParticleSystem::Emit(int count) { Spawn(std::max(count, 0)); }

float ParticleSystem::Rand01() {
    // xorshift32, seeded per system: effects never draw from the game's random stream.
    if (rng_ == 0) rng_ = 2463534242u ^ static_cast<uint32_t>(InstanceId() * 2654435761u);
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The upper 24 bits fit a float exactly, so the result lies in 0 up to but not including 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn(int count) {
    const Transform* t = GetTransform();
    const bool world = space_ == ParticleSpace::World;
    // World particles take the object's pose once, at birth, and do not follow it afterwards.
    // Local ones are stored unposed, and CollectDrawItems applies the transform each time it is
    // called.
    const Quaternion rot = world ? t->rotation() : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    const Vector3 origin = world ? t->position() : Vector3(0.0f);
    auto range = [this](Vector2 r) { return r.x + (r.y - r.x) * Rand01(); };
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles_; ++i) {
        Particle p;
        // A direction inside the cone around the up axis.
        const float spread = coneAngle_ * kDegToRad * Rand01();
        const float around = 6.2831853f * Rand01();
        const Vector3 dir(std::sin(spread) * std::cos(around), std::cos(spread), std::sin(spread) * std::sin(around));
        Vector3 offset(0.0f);
        if (shapeRadius_ > 0.0f) {
            offset = Vector3(Rand01() * 2.0f - 1.0f, Rand01() * 2.0f - 1.0f, Rand01() * 2.0f - 1.0f) * shapeRadius_;
        }
        p.position = origin + rot * offset;
        p.velocity = rot * dir * range(startSpeed_);
        p.rotation = range(startRotation_);
        p.startSize = p.size = range(startSize_);
        p.startColor = p.color = startColor_;
        // Advance divides by the lifetime, so it must stay above zero.
        p.lifetime = std::max(range(startLifetime_), 1e-4f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0.0f) return;
    // Age, move and retire particles.
    std::size_t w = 0;
    for (std::size_t r = 0; r < particles_.size(); ++r) {
        Particle p = particles_[r];
        p.age += dt;
        // Survivors are written back at w, which never passes r, so the list is compacted in place
        // and keeps its order.
        if (p.age >= p.lifetime) continue;
        p.velocity.y -= gravity_ * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        const float k = p.age / p.lifetime;
        // With an end factor of 0.5, a particle halfway through its life has 0.75 of its start
        // size.
        p.size = p.startSize * (1.0f + (endSizeFactor_ - 1.0f) * k);
        p.color = p.startColor;
        if (fadeOut_) p.color.a = p.startColor.a * (1.0f - k);
        particles_[w++] = p;
    }
    particles_.resize(w);
    if (!playing_) return;
    // Emission over this step's part of the cycle.
    if (!burstDone_) {
        burstDone_ = true;
        Spawn(burstCount_);
    }
    const float end = duration_;
    float emitTime = dt;
    time_ += dt;
    if (time_ >= end) {
        if (loop_) {
            // A duration of 2 with time_ at 2.1 wraps to 0.1. The check avoids fmod by zero, which
            // gives NaN.
            time_ = end > 0.0f ? std::fmod(time_, end) : 0.0f;
            // The new cycle's burst comes with the next step, not this one.
            burstDone_ = false;
        } else {
            // Only the part of the step before the end emits: dt 0.1 reaching 5.03 of 5 leaves
            // 0.07.
            emitTime = std::max(0.0f, dt - (time_ - end));
            playing_ = false;
            time_ = 0.0f;
            stopPending_ = true;
        }
    }
    // Fractions of a particle carry over between steps. At rate 10 and dt 0.016 each step adds
    // 0.16, so the seventh reaches 1.12, spawns one particle and keeps 0.12.
    emitCarry_ += emitTime * emissionRate_;
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Spawn(n);
}

void ParticleSystem::CheckStopped() {
    if (!stopPending_ || playing_ || paused_ || !particles_.empty()) return;
    // Cleared before the action runs, so each stop acts once and a handler may start the system
    // again.
    stopPending_ = false;
    switch (stopAction_) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: GetSceneObject()->SetActive(false); break;
        case ParticleStopAction::Destroy: Object::Destroy(GetSceneObject()); break;
        case ParticleStopAction::Callback: stopped.Invoke(this); break;
    }
}

void ParticleSystem::CollectDrawItems(std::vector<ParticleDrawItem>& out) const {
    const bool local = space_ == ParticleSpace::Local;
    const Matrix4x4 m = local ? GetTransform()->localToWorldMatrix() : Matrix4x4(1.0f);
    for (const Particle& p : particles_) {
        ParticleDrawItem d;
        // Only the position goes through the matrix; size and rotation are passed on as stored.
        d.position = local ? Vector3(m * Vector4(p.position, 1.0f)) : p.position;
        d.size = p.size;
        d.rotation = p.rotation;
        d.color = p.color;
        out.push_back(d);
    }
}

void ParticleSystem::Awake() {
    Renderer::Awake();
    if (playOnAwake_) Play(false);
}

void ParticleSystem::Update() {
    if (playing_ || !particles_.empty()) {
        const float dt = Time::deltaTime() * simulationSpeed_;
        // A stopped system still ages its remaining particles, while a paused one freezes them.
        if (playing_ || !paused_) Advance(dt);
    }
    // Outside the condition above, because a system stopped with clear has no particles but may
    // still owe its stop action.
    CheckStopped();
}

}  // namespace Kiva
