/*
 * Wraps engine creation, cloning and destruction with checks for missing arguments, so callers
 * need not test them first.
 */
#include "framework/base/GameObjectUtil.h"

namespace Zu::Vantor {

Kiva::SceneObject* GameObjectUtil::NewGameObject(Kiva::Transform* parent, std::optional<std::string_view> rename,
                                                 const std::vector<const Kiva::Type*>& components) {
    // Only nullopt selects the default name; an empty string is still passed on as a name.
    Kiva::SceneObject* go = rename ? Kiva::SceneObject::Create(*rename) : Kiva::SceneObject::Create();
    for (const Kiva::Type* type : components)
        if (type) go->AddComponent(*type);
    if (!Kiva::IsMissing(parent)) go->GetTransform()->SetParent(parent, false);
    return go;
}

Kiva::SceneObject* GameObjectUtil::CloneGameObjectKeepLocal(const Kiva::SceneObject* original,
                                                            Kiva::Transform* parent) {
    if (Kiva::IsMissing(original)) return nullptr;
    // Every parent that counts as missing is turned into plain null, which puts the copy at top
    // level.
    return Kiva::Instantiate(original, Kiva::IsMissing(parent) ? nullptr : parent, false);
}

void GameObjectUtil::DestroyGameObject(Kiva::SceneObject* go) {
    if (!Kiva::IsMissing(go)) Kiva::Object::Destroy(go);
}

void GameObjectUtil::DestroyGameObject(Kiva::Component* cmp) {
    // Takes down the whole object with its other components, not just `cmp`.
    if (!Kiva::IsMissing(cmp)) Kiva::Object::Destroy(cmp->GetSceneObject());
}

Kiva::SceneObject* GameObjectUtil::InstantiatePrefab(Kiva::Transform* /*parent*/, const Kiva::SceneObject* /*prefab*/,
                                                     std::string_view /*newName*/) {
    return nullptr;
}

}  // namespace Zu::Vantor
