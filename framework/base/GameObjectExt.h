#pragma once
// GameObjectExt: component look-up-or-add and removal on a scene object, and
// the survive-scene-loads mark on its top ancestor. A missing object gives
// null, false or nothing. Main thread only.
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace Zu::Vantor {

class GameObjectExt {
public:
    // The object's component of `type`, else a newly added one (registered
    // types only; the engine logs the others and null is returned).
    static Kiva::Component* GetOrAddComponent(Kiva::SceneObject* go, const Kiva::Type& type);
    // The same; a component is added only when T is a component type, so an
    // interface with no match gives null.
    template <class T>
    static T* GetOrAddComponent(Kiva::SceneObject* go) {
        if (Kiva::IsMissing(go)) return nullptr;
        if (T* found = go->GetComponent<T>()) return found;
        if constexpr (std::is_base_of_v<Kiva::Component, T> && std::is_default_constructible_v<T> &&
                      !std::is_abstract_v<T>) {
            return go->AddComponent<T>();
        } else {
            return nullptr;
        }
    }
    // Destroys the object's component T at the end of the frame; false when
    // the object is missing or has none.
    template <class T>
    static bool RemoveComponent(Kiva::SceneObject* go) {
        if (Kiva::IsMissing(go)) return false;
        T* found = go->GetComponent<T>();
        if (!found) return false;
        Kiva::Object::Destroy(found);
        return true;
    }
    // Marks the top ancestor of go (go itself when top-level) to survive scene loads.
    static void DontAutoDestroy(Kiva::SceneObject* go);
};

}  // namespace Zu::Vantor
