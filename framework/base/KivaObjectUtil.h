#pragma once
// KivaObjectUtil: predicates over engine objects (present and alive, or
// not) and deferred destruction that ignores missing objects.
//
// IsExist and IsNotExist are function objects, so they can be handed to list
// clean-ups directly:
//
//   std::erase_if(windows, KivaObjectUtil::IsNotExist);  // vector<Ref<UIWindow>>
//
// Main thread only.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Zu::Vantor {

struct KivaObjectExistsPredicate {
    bool operator()(const Kiva::Object* obj) const { return !Kiva::IsMissing(obj); }
    template <class T>
    bool operator()(const Kiva::Ref<T>& obj) const { return obj.IsAlive(); }
};

struct KivaObjectMissingPredicate {
    bool operator()(const Kiva::Object* obj) const { return Kiva::IsMissing(obj); }
    template <class T>
    bool operator()(const Kiva::Ref<T>& obj) const { return !obj.IsAlive(); }
};

class KivaObjectUtil {
public:
    static constexpr KivaObjectExistsPredicate IsExist{};
    static constexpr KivaObjectMissingPredicate IsNotExist{};

    // Destroys a live object (scene object, component, asset instance) at
    // the end of the frame; a missing one is ignored.
    static void DestroyObject(Kiva::Object* obj) {
        if (!Kiva::IsMissing(obj)) Kiva::Object::Destroy(obj);
    }
};

}  // namespace Zu::Vantor
