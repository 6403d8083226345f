#pragma once
// KivaObjectExt: treating destroyed engine objects as missing, and reaching
// the transform or scene object behind any engine object. Main thread only.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Zu::Vantor {

class KivaObjectExt {
public:
    // `obj` when it is present and alive, else null.
    template <class T>
    static T* NotExistAsNull(T* obj) {
        if constexpr (std::is_base_of_v<Kiva::Object, T>) {
            return Kiva::IsMissing(obj) ? nullptr : obj;
        } else {
            return Kiva::IsMissing(dynamic_cast<const Kiva::Object*>(obj)) ? nullptr : obj;
        }
    }
    template <class T>
    static T* NotExistAsNull(const Kiva::Ref<T>& obj) {
        return obj.Get();
    }

    // A scene object's transform, a transform itself, any other component's
    // transform; null for anything else or a missing object.
    static Kiva::Transform* GetTransform(Kiva::Object* obj);
    // The object itself, or the object of a transform or component; null otherwise.
    static Kiva::SceneObject* GetGameObject(Kiva::Object* obj);
};

}  // namespace Zu::Vantor
