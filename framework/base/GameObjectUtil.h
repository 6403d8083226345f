#pragma once
// GameObjectUtil: creating, cloning and destroying scene objects.
// Missing arguments give null or do nothing; nothing is logged here (the
// engine logs a component type it cannot create). Main thread only.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/core/TypeInfo.h"

namespace Zu::Vantor {

class GameObjectUtil {
public:
    // A new object named `rename` (the engine's default name when nullopt)
    // carrying the listed component types (registered types; none for an
    // empty list), parented under `parent` keeping its local values.
    static Kiva::SceneObject* NewGameObject(Kiva::Transform* parent = nullptr,
                                            std::optional<std::string_view> rename = std::nullopt,
                                            const std::vector<const Kiva::Type*>& components = {});
    // A copy of `original` under `parent` keeping local values (top level
    // when parent is missing); null for a missing original or when the
    // engine made no copy.
    static Kiva::SceneObject* CloneGameObjectKeepLocal(const Kiva::SceneObject* original, Kiva::Transform* parent);
    // Destroys a live object, or the object of a live component, at the end of the frame.
    static void DestroyGameObject(Kiva::SceneObject* go);
    static void DestroyGameObject(Kiva::Component* cmp);
    // Template instantiation with editor bookkeeping exists only in the
    // editor; on a device it creates nothing and returns null.
    static Kiva::SceneObject* InstantiatePrefab(Kiva::Transform* parent, const Kiva::SceneObject* prefab,
                                                std::string_view newName);
};

}  // namespace Zu::Vantor
