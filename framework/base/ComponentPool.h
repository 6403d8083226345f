#pragma once
// ComponentPool: a scene component that hands out components on clones of a
// template object (prefabAsset) and caches released ones, inactive, under its
// own object, without limit. A reused component comes back whatever type was
// asked for: the cache is not sorted by type.
//
// A handed-out component hears IGetFromPool::onGetFromPool, a returned one
// IReleaseToPool::onReleaseToPool (only that component, not its object's
// others).
//
// Ownership: the engine owns the objects; cached ones are children of the
// pool's object and go with it. Main thread only.
#include <concepts>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/core/TypeInfo.h"
#include "framework/base/IObjectPool.h"

namespace Zu::Vantor {

class ComponentPool : public Kiva::ScriptBehaviour, public IObjectPool {
public:
    std::string poolName;
    Kiva::Ref<Kiva::SceneObject> prefabAsset;

    // Child objects under the pool's object, less the template when it is one.
    int countInactive() const;

    // Always the engine's component base type.
    const Kiva::Type& objectType() const override;

    // A cached component (re-parented under `parent`), or a new one on a copy
    // of the template (a new empty object "<pool object>(New)" without one),
    // of `cmpType` (the script-behaviour base when null), added when the copy
    // has none. Active on return.
    Kiva::Component* GetObject(Kiva::Transform* parent = nullptr, const Kiva::Type* cmpType = nullptr);
    template <class T>
        requires std::derived_from<T, Kiva::Component>
    T* GetObject(Kiva::Transform* parent = nullptr) {
        Kiva::Component* c = TakeOrMake(parent, Kiva::TypeOf<T>(), [](Kiva::SceneObject* go) -> Kiva::Component* {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                return go->AddComponent<T>();
            else
                return go->AddComponent(Kiva::TypeOf<T>());
        });
        return dynamic_cast<T*>(c);
    }
    PoolObject GetObjectTypeless() override;

    void ReleaseObject(Kiva::Component* component);
    template <class T>
        requires std::derived_from<T, Kiva::Component>
    void ReleaseObject(T** component) {
        if (!component) return;
        T* c = *component;
        ReleaseObject(static_cast<Kiva::Component*>(c));
        *component = nullptr;
    }
    void ReleaseObject(std::nullptr_t) {}
    // IObjectPool: releases components, ignores anything else.
    void ReleaseObject(PoolObject obj) override;

    // Destroys every child object except the template at the end of the frame.
    void ClearCache();
    // Caches `count` inactive copies of the template (no hooks).
    void PrepareCache(int count);

protected:
    void Awake() override;

private:
    using AddFn = Kiva::Component* (*)(Kiva::SceneObject*);
    Kiva::Component* TakeOrMake(Kiva::Transform* parent, const Kiva::Type& type, AddFn add);

    std::vector<Kiva::Ref<Kiva::Component>> m_cacheCmp;  // oldest first
};

}  // namespace Zu::Vantor
