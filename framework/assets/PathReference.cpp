/*
 * Forwards loads, scene changes and instantiations to AAS under the catalogue key. The load
 * methods pass RefuseSecondLoad before they write assetHandle, so a held handle is not overwritten
 * by a second load. ReleaseAsset sets it back to InvalidHandle, which opens the way for the next
 * load. Instantiation neither reads nor changes that handle.
 */
#include "framework/assets/PathReference.h"

#include "engine/core/Log.h"

namespace Zu::Vantor::AASystem {

// True tells the caller to stop. Only the handle is tested, so a load that has finished or failed
// still blocks the next one while its handle is held.
bool PathReference::RefuseSecondLoad(const char* message) const {
    if (assetHandle == AAS::InvalidHandle) return false;
    Kiva::Log::Error(message);
    return true;
}

bool PathReference::IsDone() const {
    LoaderDataBase* record = AAS::GetLoaderDataBase(assetHandle);
    return record && record->IsLoadDone();
}

bool PathReference::IsValid() const {
    if (assetHandle == AAS::InvalidHandle) return false;
    LoaderDataBase* record = AAS::GetLoaderDataBase(assetHandle);
    return record && record->IsLoadValid();
}

int PathReference::LoadSingleSceneAsync(AAS::SceneCallback callback, bool activateOnLoad) {
    if (RefuseSecondLoad(kSceneAlreadyLoaded)) return AAS::InvalidHandle;
    // assetHandle is set when the AAS call returns; a callback run inside that call would still
    // read InvalidHandle here.
    assetHandle = AAS::LoadSingleSceneAsync(AssetPath(), std::move(callback), activateOnLoad);
    return assetHandle;
}

int PathReference::LoadAdditiveSceneAsync(AAS::SceneCallback callback, bool activateOnLoad) {
    if (RefuseSecondLoad(kSceneAlreadyLoaded)) return AAS::InvalidHandle;
    assetHandle = AAS::LoadAdditiveSceneAsync(AssetPath(), std::move(callback), activateOnLoad);
    return assetHandle;
}

// The handle stays held after the unload, so another load through this reference is refused until
// ReleaseAsset has run.
int PathReference::UnLoadScene(AAS::SceneCallback callback) { return AAS::UnloadSceneAsync(assetHandle, std::move(callback)); }

int PathReference::InstantiateAsync(const InstantiationParameters& initParams, AAS::InstanceCallback callback) {
    return AAS::InstantiateAsync(AssetPath(), initParams, std::move(callback));
}

int PathReference::InstantiateAsync(Kiva::Transform* parent, bool instantiateInWorldSpace, AAS::InstanceCallback callback) {
    // Goes through the virtual overload, so a subclass that overrides that one also receives these
    // calls.
    return InstantiateAsync(InstantiationParameters{parent, instantiateInWorldSpace}, std::move(callback));
}

int PathReference::InstantiateSync(const InstantiationParameters& initParams, Kiva::SceneObject*& instance) {
    return AAS::InstantiateSync(AssetPath(), initParams, instance);
}

int PathReference::InstantiateSync(Kiva::Transform* parent, bool instantiateInWorldSpace, Kiva::SceneObject*& instance) {
    return AAS::InstantiateSync(AssetPath(), InstantiationParameters{parent, instantiateInWorldSpace}, instance);
}

void PathReference::ReleaseAsset() {
    if (assetHandle == AAS::InvalidHandle) {
        Kiva::Log::Warning("Cannot release a null or unloaded asset.");
        return;
    }
    AAS::ReleaseHandle(assetHandle);
    // Clearing the handle makes a second ReleaseAsset end in the warning instead of releasing the
    // same handle twice.
    assetHandle = AAS::InvalidHandle;
}

bool PathReference::ReleaseInstance(Kiva::SceneObject* obj) { return AAS::ReleaseInstance(obj); }

}  // namespace Zu::Vantor::AASystem
