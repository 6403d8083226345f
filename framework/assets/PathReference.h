#pragma once
// PathReference: a serialisable reference to one catalogue asset that keeps
// the handle of its own load and forwards to AAS. One load at a time: a
// second load while a handle is held is refused with an error line and 0.
// Instantiations are not kept (each returns its own handle).
//
// The reference itself is the asset's catalogue key, set as data (in a scene
// or template file); nothing in the game holds one. Main thread only.
#include <string>
#include <string_view>

#include "engine/scene/SceneObject.h"
#include "framework/assets/AAS.h"

namespace Zu::Vantor::AASystem {

class PathReference {
public:
    PathReference() = default;
    explicit PathReference(std::string key) : assetReference(std::move(key)) {}
    virtual ~PathReference() = default;

    // The catalogue key this reference names.
    std::string assetReference;

    const std::string& AssetReference() const { return assetReference; }
    const std::string& AssetPath() const { return assetReference; }
    int AssetHandle() const { return assetHandle; }
    // The held load has finished; false without one.
    bool IsDone() const;
    // A handle is held and its load is valid.
    bool IsValid() const;

    template <class T>
    int LoadAssetAsync(typename LoaderData<T>::Callback callback = {}) {
        if (RefuseSecondLoad(kAlreadyLoaded)) return AAS::InvalidHandle;
        assetHandle = AAS::LoadAssetAsync<T>(AssetPath(), std::move(callback));
        return assetHandle;
    }
    template <class T>
    int LoadAssetSync(typename LoaderData<T>::Value& asset) {
        asset = typename LoaderData<T>::Value{};
        if (RefuseSecondLoad(kAlreadyLoaded)) return AAS::InvalidHandle;
        assetHandle = AAS::LoadAssetSync<T>(AssetPath(), asset);
        return assetHandle;
    }

    virtual int LoadSingleSceneAsync(AAS::SceneCallback callback = {}, bool activateOnLoad = true);
    virtual int LoadAdditiveSceneAsync(AAS::SceneCallback callback = {}, bool activateOnLoad = true);
    // Unloads the held scene; the handle is left as it is.
    virtual int UnLoadScene(AAS::SceneCallback callback = {});

    virtual int InstantiateAsync(const InstantiationParameters& initParams, AAS::InstanceCallback callback = {});
    virtual int InstantiateAsync(Kiva::Transform* parent, bool instantiateInWorldSpace, AAS::InstanceCallback callback = {});
    virtual int InstantiateSync(const InstantiationParameters& initParams, Kiva::SceneObject*& instance);
    virtual int InstantiateSync(Kiva::Transform* parent, bool instantiateInWorldSpace, Kiva::SceneObject*& instance);

    // Releases the held load; a warning when none is held.
    virtual void ReleaseAsset();
    virtual bool ReleaseInstance(Kiva::SceneObject* obj);

private:
    static constexpr const char* kAlreadyLoaded =
        "Attempting to load AssetReference that has already been loaded. Handle is exposed through getter OperationHandle";
    static constexpr const char* kSceneAlreadyLoaded =
        "Attempting to load AssetReference Scene that has already been loaded. Handle is exposed through getter OperationHandle";

    bool RefuseSecondLoad(const char* message) const;

    int assetHandle = 0;
};

}  // namespace Zu::Vantor::AASystem
