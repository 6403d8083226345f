/*
 * Registers the latest pump to wake, keeps its object across scene loads and ignores updates from
 * others.
 */
#include "framework/assets/AASManager.h"

#include "engine/scene/SceneObject.h"
#include "framework/assets/AAS.h"

namespace Zu::Vantor::AASystem {

void AASManager::Awake() {
    s_instance = this;
    Kiva::KeepAcrossSceneLoads(GetSceneObject());
}

void AASManager::Update() {
    if (s_instance.Get() == this) AAS::OnUpdate();
}

}  // namespace Zu::Vantor::AASystem
