#pragma once
// CameraUtil: the main camera, cached while it is alive. When the cached one
// is gone the engine is asked again (the answer, possibly null, is cached).
// Main thread only.
#include "engine/render/Camera.h"
#include "engine/core/Ref.h"

namespace Zu::Vantor {

class CameraUtil {
public:
    static Kiva::Camera* mainCamera();

private:
    static inline Kiva::Ref<Kiva::Camera> _mainCam;
};

}  // namespace Zu::Vantor
