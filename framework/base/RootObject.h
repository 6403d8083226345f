#pragma once
// RootObject: a persistent registry component that finds behaviours by type
// in the scene that holds it (then in the active scene) and remembers them.
//
// Instance() returns the registered component, else one found among the
// loaded objects, else a new object "RootObject" carrying one. The component
// marks its top ancestor to survive scene loads when it wakes. While enabled
// it drops destroyed entries whenever the active scene changes. The table
// holds Refs; it owns nothing. Main thread only.
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/core/TypeInfo.h"

namespace Zu::Vantor {

class RootObject : public Kiva::ScriptBehaviour {
public:
    static constexpr const char* kObjectName = "RootObject";
    static constexpr std::size_t kTableCapacity = 8;

    RootObject();

    static RootObject* Instance();

    // The remembered behaviour of `type`, else the one found in the scene of
    // the registry or in the active scene (top-level objects, then their
    // direct children); null when none.
    static Kiva::Behaviour* GetBehaviour(const Kiva::Type& type);
    template <class T>
    static T* GetBehaviour() {
        return dynamic_cast<T*>(GetBehaviour(Kiva::TypeOf<T>()));
    }
    // First the top-level objects of `scene` in order, then each of their
    // direct children; deeper objects are not searched. Null for a scene
    // that is not valid or not loaded.
    static Kiva::Behaviour* FindBehaviourInScene(const Kiva::Type& type, Kiva::SceneHandle scene);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnActiveSceneChanged(Kiva::SceneHandle previous, Kiva::SceneHandle next);

    static inline Kiva::Ref<RootObject> _Instance;
    std::unordered_map<const Kiva::Type*, Kiva::Ref<Kiva::Behaviour>> _typeToBehaviour;
};

}  // namespace Zu::Vantor
