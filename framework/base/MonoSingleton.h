#pragma once
// MonoSingleton<T>: base of single-instance scene components. T is the
// deriving component type itself.
//
//   class TimerMgr : public MonoSingleton<TimerMgr> {
//   protected:
//       void Init() override;  // runs when the component wakes
//   };
//   TimerMgr::Instance()->Register(...);
//
// Instance() returns the registered component; when none is registered (or
// it has been destroyed) it takes the first active one among the loaded scene
// objects, and when there is none it creates "Boot/<Type>": a new object
// named after T's short type name, re-parented (keeping its world placement)
// under the active object "Boot", which is created and marked to survive
// scene loads when missing.
//
// Every component of the type, registered or not, marks its object to
// survive scene loads and runs Init when it wakes. A second component does
// not replace the registered one and is not destroyed.
//
// Ownership: the engine owns the components; the registry holds a Ref, so a
// destroyed instance counts as missing. Derived classes put their wake-up
// work in Init (the wake-up handler itself is sealed). Main thread only.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "engine/core/TypeInfo.h"

template <class T>
class MonoSingleton : public Kiva::ScriptBehaviour {
public:
    // Name of the top-level object that holds the singletons this accessor creates.
    static constexpr const char* kBootObjectName = "Boot";

    static T* Instance() {
        if (mInstance == nullptr) mInstance = Kiva::SceneObject::FindFirstComponent<T>();
        if (mInstance == nullptr) {
            Kiva::SceneObject* go = Kiva::SceneObject::Create(Kiva::TypeOf<T>().name);
            // Wakes inside the call: the wake-up handler runs while `go` is top-level.
            T* created = go->AddComponent<T>();
            mInstance = created;
            Kiva::SceneObject* boot = Kiva::SceneObject::Find(kBootObjectName);
            if (boot == nullptr) {
                boot = Kiva::SceneObject::Create(kBootObjectName);
                Kiva::KeepAcrossSceneLoads(boot);
            }
            go->GetTransform()->SetParent(boot->GetTransform(), true);
        }
        return mInstance.Get();
    }
    static T* Inst() { return Instance(); }

    // An explicit start for the derived service; its owner calls it.
    virtual void Startup() {}
    // Run by DestroySelf.
    virtual void Dispose() {}

    // Runs Dispose, empties the registry and destroys this component's object
    // at once. The component must not be used after the call.
    void DestroySelf() {
        Dispose();
        mInstance = nullptr;
        Kiva::Object::DestroyNow(GetSceneObject());
    }

protected:
    MonoSingleton() = default;

    // Run when the component wakes.
    virtual void Init() {}

private:
    void Awake() final {
        if (mInstance == nullptr) mInstance = static_cast<T*>(this);
        Kiva::KeepAcrossSceneLoads(GetSceneObject());
        Init();
    }

    static inline Kiva::Ref<T> mInstance;
};
