/*
 * Runs the boot as a chain of coroutines. Start launches the outer routine, which sets up the
 * loading screen and awaits the string table, then the inner one polls the asset catalogue and the
 * config tables once per frame. The game host starts only after those waits end, so its modules
 * run Init with the config load already reported done. A separate behaviour applies the frame rate
 * in its own Start.
 */
#include "game/core/EntryPoint.h"

#include <memory>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/os/Application.h"
#include "engine/os/Screen.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "framework/ui/UIRoot.h"
#include "game/core/ConfigManager.h"
#include "game/core/Game.h"
#include "game/core/LoadingManager.h"
#include "game/core/LocalizationStringManager.h"

namespace Tavo::Game {
namespace {
// The window manager's loader for the whole run (the manager does not own it).
std::unique_ptr<Zu::Vantor::LoadAASAsyncAgent>& Agent() {
    // A function-local static, so the agent outlives the coroutine that creates it and the raw
    // pointer given to the UI root stays valid.
    static std::unique_ptr<Zu::Vantor::LoadAASAsyncAgent> agent;
    return agent;
}

std::string FractionText(float f) {
    // to_string always writes six decimals, so 0.5 goes from "0.500000" to "0.5", and 1 goes from
    // "1.000000" through "1." to "1".
    std::string s = std::to_string(f);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

void EntryPoint::Start() { StartRoutine(StartRoutine_()); }

Kiva::Routine EntryPoint::StartRoutine_() {
    Kiva::Log::Info("version:9");
    LoadingManager::Instance()->InitLoading();
    co_await LocalizationStringManager::Inst()->LoadStrings();
    co_await InitRoutine();
    Kiva::Log::Info("初始化完成");
}

Kiva::Routine EntryPoint::InitRoutine() {
    Kiva::Log::Info("开始初始化");
    Kiva::AssetOperation init = Kiva::AssetCatalogue::InitializeAsync();
    if (!Agent()) Agent() = std::make_unique<Zu::Vantor::LoadAASAsyncAgent>();
    if (auto* root = Zu::Vantor::Quib::UIRoot::Instance()) root->SetLoadAssetAsyncAgent(Agent().get());
    // The first check is in this frame.
    while (init.IsValid() && !init.IsDone()) {
        Kiva::Log::Info(FractionText(init.PercentComplete()));
        co_await Kiva::NextFrame();
    }
    ConfigManager* config = ConfigManager::instance();
    config->Check();
    Kiva::Log::Info("开始加载配置");
    while (!config->loadDone) co_await Kiva::NextFrame();
    Kiva::Log::Info("配置加载完成");
    co_await Kiva::NextFrame();
    Game::Instance()->Startup();
    Kiva::Log::Info("开始游戏加载完成");
}

void MaxFrameRatio::Start() {
    // Game::Init writes the same setting with 60, so whichever of the two runs last decides the
    // rate.
    Kiva::Application::SetTargetFrameRate(cust ? frameTarget : Kiva::Screen::refreshRate());
    Kiva::Application::SetBackgroundLoadingPriority(Kiva::ThreadPriority::High);
}

}  // namespace Tavo::Game
