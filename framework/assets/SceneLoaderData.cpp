#include "framework/assets/SceneLoaderData.h"

namespace Zu::Vantor::AASystem {

void SceneLoaderData::doOnComplete() {
    // The result-filled flag stays as it is: a later blocking wait fills the
    // result again from the operation.
    if (request.IsValid()) {
        _completeResult = request.SceneResult();
        _internalID = _completeResult.scene.handle;
        if (_allowSceneActivation) _completeResult.ActivateAsync();
    }
    InvokeCallbacks();
}

void SceneLoaderData::doReleaseData() {
    LoaderData<Kiva::SceneInstance>::doReleaseData();
    _allowSceneActivation = true;
}

}  // namespace Zu::Vantor::AASystem
