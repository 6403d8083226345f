/*
 * Resolves an engine object to its transform or its scene object by trying a scene-object cast
 * first and a component cast second, after a missing-object check that keeps destroyed objects
 * from being touched.
 */
#include "framework/base/KivaObjectExt.h"

namespace Zu::Vantor {

Kiva::Transform* KivaObjectExt::GetTransform(Kiva::Object* obj) {
    if (Kiva::IsMissing(obj)) return nullptr;
    if (auto* go = dynamic_cast<Kiva::SceneObject*>(obj)) return go->GetTransform();
    if (auto* cmp = dynamic_cast<Kiva::Component*>(obj)) return cmp->GetTransform();
    return nullptr;
}

Kiva::SceneObject* KivaObjectExt::GetGameObject(Kiva::Object* obj) {
    if (Kiva::IsMissing(obj)) return nullptr;
    if (auto* go = dynamic_cast<Kiva::SceneObject*>(obj)) return go;
    if (auto* cmp = dynamic_cast<Kiva::Component*>(obj)) return cmp->GetSceneObject();
    return nullptr;
}

}  // namespace Zu::Vantor
