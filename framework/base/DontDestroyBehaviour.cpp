/*
 * Lets a file-placed component pass its object to GameObjectExt on waking and then optionally
 * remove itself.
 */
#include "framework/base/DontDestroyBehaviour.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/GameObjectExt.h"

namespace Zu::Vantor::Behavior {

void DontDestroyBehaviour::RegisterComponent() {
    Kiva::ComponentRegistry::Register<DontDestroyBehaviour>("DontDestroyBehaviour")
        .Field("removeSelf", &DontDestroyBehaviour::removeSelf);
}

void DontDestroyBehaviour::Awake() {
    GameObjectExt::DontAutoDestroy(GetSceneObject());
    // The mark was put on a scene object, not on this component, so it does not depend on the
    // component staying.
    if (removeSelf) Kiva::Object::Destroy(this);
}

}  // namespace Zu::Vantor::Behavior
