#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/os/Time.h"

namespace Kiva {

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    std::vector<ParticleSystem*> all;
    GetSceneObject()->GetComponentsInChildren<ParticleSystem>(all, true);
    for (ParticleSystem* p : all) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p.playing_ = true;
        p.paused_ = false;
        p.hasParticles_ = true;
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
        p.playing_ = false;
        p.paused_ = false;
        p.time_ = 0.0f;
        if (clear) p.hasParticles_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.hasParticles_ = false; });
}

void ParticleSystem::Awake() {
    Renderer::Awake();
    if (playOnAwake_) Play(false);
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime() * simulationSpeed_;
    if (time_ < duration_) return;
    if (loop_) {
        time_ = duration_ > 0.0f ? std::fmod(time_, duration_) : 0.0f;
    } else {
        playing_ = false;
        time_ = 0.0f;
        hasParticles_ = false;  // no lifetime beyond the duration is modelled
    }
}

}  // namespace Kiva
