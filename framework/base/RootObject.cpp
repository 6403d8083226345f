/*
 * Looks up behaviours by type through one registered component and caches what it finds.
 * GetBehaviour gets the registry from Instance, tries the table, and on a miss searches the
 * registry's own scene before the active one. Awake registers the component, OnEnable and
 * OnDisable tie the cache clean-up to active scene changes, and OnDestroy withdraws the
 * registration.
 */
#include "framework/base/RootObject.h"

#include <vector>

#include "engine/core/Delegate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "framework/base/ComponentExt.h"

namespace Zu::Vantor {
namespace {

Kiva::Behaviour* BehaviourOn(const Kiva::SceneObject* go, const Kiva::Type& type) {
    return dynamic_cast<Kiva::Behaviour*>(go->GetComponent(type));
}

}  // namespace

RootObject::RootObject() { _typeToBehaviour.reserve(kTableCapacity); }

RootObject* RootObject::Instance() {
    if (_Instance == nullptr) _Instance = Kiva::SceneObject::FindFirstComponent<RootObject>();
    if (_Instance == nullptr) {
        Kiva::SceneObject* go = Kiva::SceneObject::Create(kObjectName);
        _Instance = go->AddComponent<RootObject>();
    }
    return _Instance.Get();
}

Kiva::Behaviour* RootObject::FindBehaviourInScene(const Kiva::Type& type, Kiva::SceneHandle scene) {
    if (!scene.IsValid() || !scene.isLoaded()) return nullptr;
    const std::vector<Kiva::SceneObject*> roots = scene.GetRootObjects();
    for (const Kiva::SceneObject* root : roots)
        if (Kiva::Behaviour* b = BehaviourOn(root, type)) return b;
    // A separate second pass, so a match on any top-level object wins over a match on a child,
    // even a child of an earlier root.
    for (const Kiva::SceneObject* root : roots)
        for (const Kiva::Transform* child : root->GetTransform()->children())
            if (Kiva::Behaviour* b = BehaviourOn(child->GetSceneObject(), type)) return b;
    return nullptr;
}

Kiva::Behaviour* RootObject::GetBehaviour(const Kiva::Type& type) {
    RootObject* inst = Instance();
    if (!inst) return nullptr;
    auto& table = inst->_typeToBehaviour;
    if (auto it = table.find(&type); it != table.end()) {
        if (Kiva::Behaviour* b = it->second.Get()) return b;
        // The remembered behaviour has been destroyed; drop its entry and search again.
        table.erase(it);
    }
    const Kiva::SceneHandle own = inst->GetSceneObject()->GetScene();
    Kiva::Behaviour* found = FindBehaviourInScene(type, own);
    const Kiva::SceneHandle active = Kiva::SceneManager::GetActiveScene();
    // When the registry already sits in the active scene, a second search would only repeat the
    // first.
    if (!found && !(active == own)) found = FindBehaviourInScene(type, active);
    if (found) {
        table[&type] = found;
    } else {
        table.erase(&type);
    }
    return found;
}

void RootObject::Awake() {
    // The latest component to wake takes over the registration, even from one that is still alive.
    _Instance = this;
    ComponentExt::DontAutoDestroy(this);
}

void RootObject::OnEnable() {
    Kiva::SceneManager::activeSceneChanged().Add(
        Kiva::Action<Kiva::SceneHandle, Kiva::SceneHandle>::Bind<&RootObject::OnActiveSceneChanged>(this));
}

void RootObject::OnDisable() {
    // Binds the same method and object as OnEnable so that Remove finds that subscription; a
    // leftover one would call into this object after its destruction.
    Kiva::SceneManager::activeSceneChanged().Remove(
        Kiva::Action<Kiva::SceneHandle, Kiva::SceneHandle>::Bind<&RootObject::OnActiveSceneChanged>(this));
}

void RootObject::OnDestroy() {
    // Another component may have registered since, so only this object's own registration is
    // cleared.
    if (_Instance.RawPointer() == this) _Instance = nullptr;
    _typeToBehaviour.clear();
}

void RootObject::OnActiveSceneChanged(Kiva::SceneHandle /*previous*/, Kiva::SceneHandle /*next*/) {
    std::erase_if(_typeToBehaviour, [](const auto& entry) { return entry.second == nullptr; });
}

}  // namespace Zu::Vantor
