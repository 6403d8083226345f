#pragma once
// One-argument event types for components' callback lists (a fitter's
// onUpdateFit, a button's onClick, the window manager's
// onScreenSizeChanged, a mask's onMaskClick). Each is the engine's multicast
// event with a fixed argument type and adds nothing else. Main thread only.
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Zu::Vantor {

// Physical orientation of the device. The engine's screen facts have no
// orientation yet; this mirrors the usual set until they do.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

class KivaEvent_KivaObject : public Kiva::Event<Kiva::Object*> {};
class KivaEvent_Vector2 : public Kiva::Event<Kiva::Vector2> {};
class KivaEvent_Bool : public Kiva::Event<bool> {};
class KivaEvent_DeviceOrient : public Kiva::Event<DeviceOrientation> {};
class KivaEvent_Rect : public Kiva::Event<Kiva::Rect> {};

}  // namespace Zu::Vantor
