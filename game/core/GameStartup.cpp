// Game: the wake-up, Startup and the panel routine that takes the boot to the
// scene "Game" and then the main menu (or the tutorial battle).
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/TypedPrefs.h"
#include "engine/os/Application.h"
#include "engine/render/SortingLayer.h"
#include "framework/assets/AssetLoaderUtil.h"
#include "framework/ui/ZuQuib.h"
#include "game/core/BattleServices.h"
#include "game/core/ConfigManager.h"
#include "game/core/Game.h"
#include "game/core/GameInfoDef.h"
#include "game/core/LoadingManager.h"
#include "game/core/MessageName.h"
#include "game/core/Messenger.h"
#include "game/core/TimerMgr.h"
#include "game/core/UIPanelName.h"
#include "game/core/modules/LevelModule.h"

namespace Tavo::Game {
namespace {

using Zu::Vantor::Quib::ZuQuib;

// Panels opened once behind the loading screen. The views are returned by reference to a static
// list, so the names are gathered only once.
const std::vector<std::string_view>& PreloadPanels() {
    static const std::vector<std::string_view> v = {UIPanelName::UnitsPanel, UIPanelName::TalentPanel, UIPanelName::MainPanel,
                                                    UIPanelName::MainBottomPanel, UIPanelName::MainTopPanel, UIPanelName::ToastPanel};
    return v;
}
// A subset of the preload list: these four are closed after the preload and opened again when the
// main menu is due. UnitsPanel and TalentPanel are not touched again by this code.
const std::vector<std::string_view>& ShowPanels() {
    static const std::vector<std::string_view> v = {UIPanelName::MainPanel, UIPanelName::MainBottomPanel, UIPanelName::MainTopPanel,
                                                    UIPanelName::ToastPanel};
    return v;
}

}  // namespace

void Game::Init() {
    Kiva::Application::SetTargetFrameRate(TARGET_FRAME_RATE);
    Kiva::Application::SetBackgroundLoadingPriority(Kiva::ThreadPriority::High);
    // CodeVersion is rewritten at every wake-up, but OrigVersion only when the key is absent. A
    // player who first ran version "1.0" and later updates therefore keeps "1.0" as OrigVersion.
    Kiva::TypedPrefs::SetInt("CodeVersion", GameInfoDef::Instance().Version);
    if (!Kiva::TypedPrefs::HasKey("OrigVersion")) Kiva::TypedPrefs::SetString("OrigVersion", Kiva::Application::version());
}

void Game::Startup() {
    _isGamePaused = false;
    // Never dimming the screen and the quality level are the platform's; a
    // desktop window has neither.
    RegisterModules();
    // Set after RegisterModules returns, so code that sees this flag true finds the modules with
    // both Init and Inited done.
    IsInitialized = true;
    Kiva::Log::Info("开始PlayerModule...." + std::to_string(Kiva::SortingLayer::NameToID("UI")));
    Kiva::Ref<Game> self(this);
    ::Game::Framework::AssetLoaderUtil::LoadAssetAsync<Kiva::SpriteAtlas>(
        "SpriteAtls/GameAtlas.spriteatlasv2", [self](Kiva::SpriteAtlas* atlas, bool succ, const std::string&) {
            // A failed load leaves the atlas null, and it is also null until the load ends, so
            // callers of GetSpriteAtlas must handle null.
            if (self) self->_spriteAtlas = succ ? atlas : nullptr;
        });
    // Runs alongside the atlas load and does not wait for it, so panels may open before the atlas
    // is there.
    StartRoutine(PanelRoutine());
}

// Moves the progress from 40 to 60 around the panel preload, then requests the scene. The routine
// ends without waiting for that load: the remaining boot steps are in OnGameSceneLoaded, which the
// load's callback runs.
Kiva::Routine Game::PanelRoutine() {
    LoadingManager::Instance()->SetProgress(INITIAL_PROGRESS, true);
    for (auto name : PreloadPanels()) ZuQuib::GetOrOpenPanelUIWindow(name);
    // The preloaded panels stay open for one second before the shown ones are closed.
    co_await Kiva::WaitSeconds(1.0f);
    for (auto name : ShowPanels()) ZuQuib::ClosePanelUIWindow(name, -1, std::nullopt);
    co_await Kiva::WaitEndOfFrame();
    LoadingManager::Instance()->SetProgress(PANEL_PROGRESS, true);
    Kiva::Ref<Game> self(this);
    ::Game::Framework::AssetLoaderUtil::LoadSceneAsync("Game", [self](bool succ, const std::string& path) {
        if (self) self->OnGameSceneLoaded(succ, path);
    });
    co_await Kiva::WaitEndOfFrame();
}

// Finishes the boot once the scene is there. On failure it stops before anything else, so the
// progress stays at 60 and no listener or timer is registered.
void Game::OnGameSceneLoaded(bool succ, const std::string& path) {
    if (!succ) {
        Kiva::Log::Error("Game: the scene Game did not load (" + path + ")");
        return;
    }
    LoadingManager::Instance()->SetProgress(COMPLETE_PROGRESS, false);
    // The mask listeners are added before the menu or the battle opens, so a mask request sent
    // while either starts is already handled.
    Messenger::AddListener(MessageName::GLOBALMASK_SHOW,
                           Callback<>(this, [] { ZuQuib::GetOrOpenPanelUIWindow(UIPanelName::GlobalMaskPanel); }, &MessageName::GLOBALMASK_SHOW));
    Messenger::AddListener(MessageName::GLOBALMASK_HIDE,
                           Callback<>(this, [] { ZuQuib::ClosePanelUIWindow(UIPanelName::GlobalMaskPanel, -1, std::nullopt); },
                                      &MessageName::GLOBALMASK_HIDE));
    // The stage background; a stage without a monster-refresh row is logged
    // and the background skipped, so the menu still opens.
    if (auto* level = GetModule<LevelModule>()) {
        const int stage = level->GetCurrentLevelStage();
        // FindById gives null for a stage the table lacks, so row is tested before its BG is read.
        // Each of the three outcomes falls through to the menu choice below.
        const auto* row = ConfigManager::instance()->MonsterRefreshTableLoader.FindById(stage);
        if (!row) {
            Kiva::Log::Error("Game: no monster-refresh row for the selected stage " + std::to_string(stage) + "; no background");
        } else if (BattleServices::sceneMgr) {
            BattleServices::sceneMgr->InitBg(row->BG);
        } else {
            Kiva::Log::Warning("Game: no battle scene service to load the background " + row->BG);
        }
    }
    // Only the exact text "Complete" leads to the menu. A new player has no such key, gets the ""
    // default and goes to the tutorial battle, as does anyone with a different value stored.
    if (Kiva::KeyValueStore::GetString("BattleStartGuide1", "") == "Complete") {
        for (auto name : ShowPanels()) ZuQuib::GetOrOpenPanelUIWindow(name);
    } else if (BattleServices::gameScene) {
        BattleServices::gameScene->StartGame();
    } else {
        Kiva::Log::Error("Game: the tutorial battle cannot start: no battle driver in the scene Game");
    }
    // Registered after all three branches, so the loading screen is closed even when the battle
    // could not start. The delay of 0.1 seconds leaves the opened panels or battle a moment before
    // they are uncovered.
    TimerMgr::Instance()->Register(0.1f, ETimerUnitType::Second, 1, false, {}, [] { LoadingManager::Instance()->CloseLoading(); });
}

}  // namespace Tavo::Game
