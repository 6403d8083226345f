/*
 * Parks scene objects in one list per key and hands them back oldest first. The delayed forms only
 * start a routine; the routine does the waiting and then goes through PushIn like a direct call.
 * While a routine waits, the object is in no list, so GetGObj cannot return it yet.
 */
#include "game/core/PoolGameObj.h"

#include "engine/render/ParticleSystem.h"

namespace Tavo::Game {

Kiva::SceneObject* PoolGameObj::GetGObj(const std::string& key) {
    auto it = dicPoolObjS.find(key);
    if (it == dicPoolObjS.end()) return nullptr;
    Kiva::SceneObject* out = nullptr;
    auto& list = it->second;
    while (!list.empty() && !out) {
        // Entries leave the list whether or not their object still exists. With [destroyed, B, C]
        // the call returns B and leaves [C].
        out = list.front().Get();
        list.erase(list.begin());
    }
    // Also reached when every entry was dead, so HasKey turns false together with a null result.
    if (list.empty()) dicPoolObjS.erase(it);
    return out;
}

void PoolGameObj::PushIn(const std::string& key, Kiva::SceneObject* gObj) { dicPoolObjS[key].emplace_back(gObj); }

void PoolGameObj::PushInDelay(const std::string& key, Kiva::SceneObject* gObj, float time, bool state) {
    if (Kiva::IsMissing(gObj)) return;
    StartRoutine(DelayRoutine(key, Kiva::Ref<Kiva::SceneObject>(gObj), time, state));
}

void PoolGameObj::PushInParticleS(const std::string& key, Kiva::SceneObject* gObj) {
    if (Kiva::IsMissing(gObj)) return;
    StartRoutine(ParticleRoutine(key, Kiva::Ref<Kiva::SceneObject>(gObj)));
}

// The key is taken by value because the routine outlives the caller's string.
Kiva::Routine PoolGameObj::DelayRoutine(std::string key, Kiva::Ref<Kiva::SceneObject> obj, float time, bool state) {
    co_await Kiva::WaitRealSeconds(time);
    // The object may have been destroyed during the wait.
    if (!obj) co_return;
    obj->SetActive(state);
    PushIn(key, obj.Get());
}

namespace {

bool AnyAlive(const Kiva::SceneObject* root) {
    std::vector<Kiva::ParticleSystem*> systems;
    root->GetComponentsInChildren<Kiva::ParticleSystem>(systems, true);
    // One living system is enough to keep the object out of the list.
    for (auto* ps : systems)
        if (ps->IsAlive()) return true;
    return false;
}

}  // namespace

Kiva::Routine PoolGameObj::ParticleRoutine(std::string key, Kiva::Ref<Kiva::SceneObject> obj) {
    // The first system of the subtree and everything below its object.
    Kiva::Ref<Kiva::SceneObject> effectRoot;
    if (auto* first = obj->GetComponentInChildren<Kiva::ParticleSystem>(true)) effectRoot = first->GetSceneObject();
    for (;;) {
        // Waiting comes before the first check, so even an object without particles stays active
        // until the frame ends.
        co_await Kiva::WaitEndOfFrame();
        if (!obj) co_return;
        if (!effectRoot || !AnyAlive(effectRoot.Get())) break;
    }
    obj->SetActive(false);
    PushIn(key, obj.Get());
}

std::size_t PoolGameObj::Count(const std::string& key) const {
    auto it = dicPoolObjS.find(key);
    return it == dicPoolObjS.end() ? 0 : it->second.size();
}

}  // namespace Tavo::Game
