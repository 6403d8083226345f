#include "app/Install.h"


#include "engine/main/Engine.h"
#include "engine/main/HeadlessRendering.h"
#include "engine/physics3d/Physics3DComponents.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/RenderComponents.h"
#include "engine/os/ThreadPool.h"
#include "framework/assets/AAS.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "framework/base/CameraRenderSettings.h"
#include "framework/base/DontDestroyBehaviour.h"
#include "framework/base/LogUtil.h"
#include "framework/ui/Quib.h"
#include "game/battle/GameScene.h"
#include "game/core/CoreComponents.h"

namespace Tavo::App {

void InstallLayers() {
    // Engine: render and 3D shape components and the headless render phase.
    Kiva::RegisterRenderComponents();
    Kiva::RegisterPhysics3DComponents();
    Kiva::InstallHeadlessRendering();

    // Base library: the run log file opens before the first scene loads.
    Zu::Vantor::LogUtil::InstallStartHook();
    Zu::Vantor::CameraRenderSettings::RegisterComponent();
    Zu::Vantor::Behavior::DontDestroyBehaviour::RegisterComponent();

    // Asset system: state reset after the first scene has loaded.
    Zu::Vantor::AASystem::AAS::InstallStartHook();
    Zu::Vantor::LoadAASAsyncAgent::InstallStartHook();

    // Window framework: component and asset types, the sorting-layer cache
    // reset, asset references in scene files, the sorting layer "UI".
    Zu::Vantor::Quib::Install();

    // Game: the core's and the battle's component types.
    Tavo::Game::RegisterCoreComponents();
    Tavo::Game::RegisterBattleComponents();
}

bool InstallPlatform(const Kiva::PlatformOptions& options, std::string& error) {
    if (!Kiva::SdlPlatform::Start(options, error)) return false;
    if (Kiva::SdlPlatform::renderer()) Kiva::Engine::SetRenderCallback(&Kiva::SdlPlatform::RenderFrame);
    return true;
}

void ShutdownPlatform() {
    Kiva::InstallHeadlessRendering();
    Kiva::SdlPlatform::Shutdown();
}

void ShutdownLayers() {
    Zu::Vantor::LogUtil::Shutdown();
    Kiva::ThreadPool::Shared().Shutdown();
}

}  // namespace Tavo::App
