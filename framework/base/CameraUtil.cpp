/*
 * Serves the main camera from a cached Ref; a cached camera still alive is returned even if the
 * engine's main has changed.
 */
#include "framework/base/CameraUtil.h"

namespace Zu::Vantor {

Kiva::Camera* CameraUtil::mainCamera() {
    if (Kiva::Camera* cached = _mainCam.Get()) return cached;
    _mainCam = Kiva::Camera::main();
    return _mainCam.Get();
}

}  // namespace Zu::Vantor
