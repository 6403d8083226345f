#pragma once
// EntryPoint: the boot scene's start routine — loading screen, string table,
// asset catalogue, the window manager's asset agent, the sixteen tables, then
// the host's Startup. MaxFrameRatio sets the frame rate when it starts.
#include <memory>

#include "engine/scene/Routine.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Zu::Vantor {
class LoadAASAsyncAgent;
}

namespace Tavo::Game {

class EntryPoint : public Kiva::ScriptBehaviour {
public:
    void Start() override;
    int progress = 0;  // carried, never read

private:
    Kiva::Routine StartRoutine_();
    Kiva::Routine InitRoutine();
};

class MaxFrameRatio : public Kiva::ScriptBehaviour {
public:
    void Start() override;
    bool cust = false;
    int frameTarget = 60;
};

}  // namespace Tavo::Game
