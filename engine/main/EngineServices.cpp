#include "engine/main/EngineServices.h"

#include "engine/assets/RemoteCatalogue.h"
#include "engine/animation/Animation.h"
#include "engine/animation/SkeletonSystem.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Services.h"
#include "engine/compute/ComputeReadback.h"
#include "engine/crowd/CrowdSimulator.h"
#include "engine/os/PerformanceStatus.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/debug/ImmediateGui.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/locale/Localization.h"
#include "engine/main/StartHooks.h"
#include "engine/os/Application.h"
#include "engine/os/MainThreadQueue.h"
#include "engine/os/Screen.h"
#include "engine/os/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIComponents.h"

namespace Kiva {
namespace {

// A new run: no quit requested, the quit hooks not under way.
void ResetQuitFlags() {
    Application::ResetQuit();
    Application::SetQuitting(false);
}

}  // namespace

// One line per service with global state, lowest module first: Engine::Start
// initialises them in this order and Engine::Shutdown shuts them down in
// reverse, so the scene's objects are destroyed (their OnDestroy may still
// use the clocks, the store or the continuation queue) before the services
// below them are reset.
//
// Not listed, on purpose: the log and its listeners, Random's state (seeded by
// the caller before Start), registered component and data-asset types, the
// shader and property-id tables, the time-zone cache and the shared thread
// pool. They are process-wide configuration that outlives a run, not state of
// one run.
void RegisterEngineServices() {
    static bool done = false;
    if (done) return;
    done = true;
    // os
    Services::Register({"application", &ResetQuitFlags, &ResetQuitFlags});
    Services::Register({"time", nullptr, &Time::Reset});
    Services::Register({"screen", nullptr, &Screen::Reset});
    Services::Register({"main-thread queue", nullptr, &MainThreadQueue::Clear});
    // locale, io
    Services::Register({"localization", nullptr, &Localization::Reset});
    Services::Register({"key-value store", nullptr, &KeyValueStore::Close});
    // scene: the world goes first at shutdown, then routines, then scene bookkeeping
    Services::Register({"scene manager", nullptr, &SceneManager::Reset});
    Services::Register({"routine scheduler", nullptr, &RoutineScheduler::Reset});
    Services::Register({"world", nullptr, &SceneLoop::Clear});
    // render, assets, debug
    Services::Register({"sorting layers", nullptr, &SortingLayer::Reset});
    Services::Register({"render settings", nullptr, &RenderSettings::Reset});
    Services::Register({"asset catalogue", nullptr, &AssetCatalogue::Reset});
    Services::Register({"immediate GUI", nullptr, &ImmediateGui::Reset});
    // modules above the scene model, each after what it links
    Services::Register({"performance", &PerformanceStatus::ServiceInit, &PerformanceStatus::ServiceShutdown});
    Services::Register({"crowd", nullptr, &CrowdSimulator::ResetShared});
    Services::Register({"compute", &ComputeReadback::ServiceInit, &ComputeReadback::ServiceShutdown});
    Services::Register({"physics2d", &Physics2D::ServiceInit, &Physics2D::ServiceShutdown});
    RemoteCatalogue::RegisterService();
    Services::Register({"input", &Input::InitService, &Input::ShutdownService});
    Services::Register({"ui", &UIService::Init, &UIService::Shutdown});
    Services::Register({"clip animation", &Animation::InitService, &Animation::ShutdownService});
    Tweens::RegisterService();
    SkeletonSystem::RegisterService();
    // main
    Services::Register({"start hooks", nullptr, &StartHooks::Reset});
}

}  // namespace Kiva
