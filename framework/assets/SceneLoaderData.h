#pragma once
// SceneLoaderData: the load record of a scene load or unload. Its result is
// the loaded scene value (the scene and the operation that activates it);
// the completion asks the scene to activate when allowSceneActivation is on.
// Main thread only.
#include "engine/assets/AssetCatalogue.h"
#include "framework/assets/LoaderData.h"

namespace Zu::Vantor::AASystem {

class SceneLoaderData final : public LoaderData<Kiva::SceneInstance> {
public:
    // False in a new record object, true after every release.
    bool allowSceneActivation() const { return _allowSceneActivation; }

protected:
    void doOnComplete() override;
    void doReleaseData() override;

private:
    friend class AAS;
    void SetAllowSceneActivation(bool allow) { _allowSceneActivation = allow; }
    bool _allowSceneActivation = false;
};

}  // namespace Zu::Vantor::AASystem
