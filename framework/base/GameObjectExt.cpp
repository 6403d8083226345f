/*
 * Finds or adds components by runtime type, and resolves an object to its top ancestor before
 * marking it.
 */
#include "framework/base/GameObjectExt.h"

#include "engine/scene/Transform.h"
#include "framework/base/TransformExt.h"

namespace Zu::Vantor {

Kiva::Component* GameObjectExt::GetOrAddComponent(Kiva::SceneObject* go, const Kiva::Type& type) {
    if (Kiva::IsMissing(go)) return nullptr;
    if (Kiva::Component* found = go->GetComponent(type)) return found;
    return go->AddComponent(type);
}

void GameObjectExt::DontAutoDestroy(Kiva::SceneObject* go) {
    if (Kiva::IsMissing(go)) return;
    // For C under B under A, the mark goes on A's object, whichever of the three was passed in.
    Kiva::Transform* top = TransformExt::GetTopAncestor(go->GetTransform());
    Kiva::KeepAcrossSceneLoads(top->GetSceneObject());
}

}  // namespace Zu::Vantor
