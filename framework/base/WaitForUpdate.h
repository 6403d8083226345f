#pragma once
// WaitForUpdate: a wait whose keep-waiting test always answers false, so a
// routine that awaits it resumes at the next frame.
//
// The engine's routines do not suspend on an instruction that is already
// satisfied when reached, so this type is not a Kiva::CustomWait:
// it converts to Kiva::NextFrame, which is what `co_await` picks, and so
// always gives up the rest of the frame.
//
//   co_await Awaiters::NextFrame;
#include "engine/scene/Routine.h"

namespace Zu::Vantor {

class WaitForUpdate {
public:
    bool KeepWaiting() const { return false; }
    operator Kiva::NextFrame() const { return {}; }
};

}  // namespace Zu::Vantor
