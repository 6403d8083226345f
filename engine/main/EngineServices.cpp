#include "engine/main/EngineServices.h"

#include "engine/animation/SkeletonSystem.h"
#include "engine/core/Services.h"
#include "engine/crowd/CrowdSimulator.h"
#include "engine/tween/Tweens.h"

namespace Kiva {

// One line per module service, lowest module first: Engine::Start initialises
// them in this order and Engine::Shutdown shuts them down in reverse.
void RegisterEngineServices() {
    static bool done = false;
    if (done) return;
    done = true;
    Services::Register({"crowd", nullptr, &CrowdSimulator::ResetShared});
    Tweens::RegisterService();
    SkeletonSystem::RegisterService();
}

}  // namespace Kiva
