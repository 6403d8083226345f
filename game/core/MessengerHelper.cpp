/*
 * Builds the hub's scene object and marks it to survive scene loads from the component's own Awake
 * callback.
 */
#include "game/core/MessengerHelper.h"

#include "engine/scene/SceneObject.h"

namespace Tavo::Game {

MessengerHelper* MessengerHelper::Create() {
    Kiva::SceneObject* go = Kiva::SceneObject::Create(ObjectName);
    return go->AddComponent<MessengerHelper>();
}

void MessengerHelper::Awake() { Kiva::KeepAcrossSceneLoads(GetSceneObject()); }

}  // namespace Tavo::Game
