/*
 * Lends out components and takes them back, keeping released ones inactive under the pool's own
 * object and referenced in m_cacheCmp. The GetObject overloads lead to TakeOrMake, which pops the
 * newest live entry or else builds an object; ReleaseObject runs the release hook, parks the
 * object and pushes the component. PrepareCache fills the same list ahead of use, and Awake drops
 * dead entries and the template from it.
 */
#include "framework/base/ComponentPool.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "framework/base/GameObjectUtil.h"
#include "framework/base/IGetFromPool.h"
#include "framework/base/IReleaseToPool.h"
#include "framework/base/TransformExt.h"

namespace Zu::Vantor {

const Kiva::Type& ComponentPool::objectType() const { return Kiva::TypeOf<Kiva::Component>(); }

int ComponentPool::countInactive() const {
    Kiva::SceneObject* self = GetSceneObject();
    if (Kiva::IsMissing(self)) return 0;
    Kiva::Transform* xf = self->GetTransform();
    int n = xf->childCount();
    Kiva::SceneObject* prefab = prefabAsset.Get();
    // The template may itself be a child of the pool without being a cached object. With five
    // children, one of them the template, the result is 4.
    if (prefab && prefab->GetTransform()->parent() == xf) --n;
    return n;
}

Kiva::Component* ComponentPool::GetObject(Kiva::Transform* parent, const Kiva::Type* cmpType) {
    if (cmpType) return TakeOrMake(parent, *cmpType, nullptr);
    // No type: the script-behaviour base, added as a plain behaviour when missing.
    return TakeOrMake(parent, Kiva::TypeOf<Kiva::ScriptBehaviour>(),
                      [](Kiva::SceneObject* go) -> Kiva::Component* { return go->AddComponent<Kiva::ScriptBehaviour>(); });
}

PoolObject ComponentPool::GetObjectTypeless() { return PoolObject::From<Kiva::Component>(GetObject(nullptr, nullptr)); }

Kiva::Component* ComponentPool::TakeOrMake(Kiva::Transform* parent, const Kiva::Type& type, AddFn add) {
    Kiva::Component* cmp = nullptr;
    // Works from the back, so the component released last is reused first. Destroyed entries are
    // dropped on the way: with A, B, C cached and C destroyed, C is discarded, B is taken and A
    // stays.
    while (!m_cacheCmp.empty() && !cmp) {
        Kiva::Ref<Kiva::Component> last = m_cacheCmp.back();
        m_cacheCmp.pop_back();
        if (last.IsAlive()) {
            cmp = last.Get();
            cmp->GetTransform()->SetParent(parent, false);
        }
    }
    if (!cmp) {
        Kiva::SceneObject* go = nullptr;
        if (Kiva::SceneObject* prefab = prefabAsset.Get())
            go = GameObjectUtil::CloneGameObjectKeepLocal(prefab, parent);
        else
            go = GameObjectUtil::NewGameObject(parent, GetSceneObject()->Name() + "(New)");
        if (!go) return nullptr;
        cmp = go->GetComponent(type);
        // When given, add decides how a lacking component is created; otherwise the engine adds
        // one by its type description.
        if (!cmp) cmp = add ? add(go) : go->AddComponent(type);
        if (!cmp) return nullptr;
    }
    // The hook runs before activation, so a component from the cache can set itself up while its
    // object is still inactive as it was parked.
    if (auto* hook = dynamic_cast<IGetFromPool*>(cmp)) hook->onGetFromPool(this);
    Kiva::SceneObject* go = cmp->GetSceneObject();
    if (!go->IsActiveSelf()) go->SetActive(true);
    return cmp;
}

void ComponentPool::ReleaseObject(PoolObject obj) { ReleaseObject(obj.As<Kiva::Component>()); }

void ComponentPool::ReleaseObject(Kiva::Component* component) {
    if (Kiva::IsMissing(component)) return;
    if (auto* hook = dynamic_cast<IReleaseToPool*>(component)) hook->onReleaseToPool(this);
    Kiva::SceneObject* self = GetSceneObject();
    // With no pool object left to park under, the returned object is destroyed instead of cached.
    if (Kiva::IsMissing(self)) {
        GameObjectUtil::DestroyGameObject(component);
        return;
    }
    Kiva::SceneObject* go = component->GetSceneObject();
    go->SetActive(false);
    go->GetTransform()->SetParent(self->GetTransform(), false);
    // The borrower's changes to the local values are overwritten with the template's, so the next
    // borrower starts from those. Without a template they stay as they are.
    if (Kiva::SceneObject* prefab = prefabAsset.Get())
        TransformExt::CopyTransformLocalValues(go->GetTransform(), prefab->GetTransform());
    m_cacheCmp.emplace_back(component);
}

void ComponentPool::ClearCache() {
    Kiva::SceneObject* self = GetSceneObject();
    if (!Kiva::IsMissing(self)) {
        Kiva::SceneObject* prefab = prefabAsset.Get();
        for (Kiva::Transform* child : self->GetTransform()->children()) {
            Kiva::SceneObject* go = child->GetSceneObject();
            // The template is spared because later copies are still made from it.
            if (go != prefab) GameObjectUtil::DestroyGameObject(go);
        }
    }
    // Emptied even when the pool's object is gone, so that GetObject cannot hand out something
    // already given up for destruction.
    m_cacheCmp.clear();
}

void ComponentPool::PrepareCache(int count) {
    Kiva::SceneObject* self = GetSceneObject();
    Kiva::SceneObject* prefab = prefabAsset.Get();
    if (Kiva::IsMissing(self) || !prefab) return;
    for (int i = 0; i < count; ++i) {
        Kiva::SceneObject* go = GameObjectUtil::CloneGameObjectKeepLocal(prefab, self->GetTransform());
        if (!go) return;
        auto* behaviour = go->GetComponent<Kiva::Behaviour>();
        go->SetActive(false);
        if (behaviour) m_cacheCmp.emplace_back(behaviour);
    }
}

void ComponentPool::Awake() {
    Kiva::SceneObject* prefab = prefabAsset.Get();
    // The alive test comes first, so a dead reference is never followed. An entry on the template
    // is removed because lending it would give away the template itself instead of a copy.
    std::erase_if(m_cacheCmp, [prefab](const Kiva::Ref<Kiva::Component>& c) {
        return !c.IsAlive() || (prefab && c->GetSceneObject() == prefab);
    });
}

}  // namespace Zu::Vantor
