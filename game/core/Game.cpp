/*
 * Builds the player-data modules and relays engine events to them. RegisterModules fills _modules
 * once, and each later hook walks that list in registration order through Modules(), so modules
 * registered earlier hear every event first. The pause flag is kept here, and modules learn of a
 * pause through their hooks.
 */
#include "game/core/Game.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "game/core/GameTimeUtil.h"
#include "game/core/modules/DropModule.h"
#include "game/core/modules/ItemModule.h"
#include "game/core/modules/LevelModule.h"
#include "game/core/modules/TalentModule.h"
#include "game/core/modules/TimeModule.h"
#include "game/core/modules/UnitsModule.h"

namespace Tavo::Game {

// Returns a fresh list of raw pointers, so a hook that changes _modules cannot upset the loop
// calling it. The host still owns the modules, and the pointers must not outlive it.
std::vector<GameModuleBase*> Game::Modules() const {
    std::vector<GameModuleBase*> out;
    out.reserve(_modules.size());
    for (const auto& [type, m] : _modules) out.push_back(m.get());
    return out;
}

void Game::LogDuplicate(const char* type) { Kiva::Log::Error(std::string("Game: module registered twice: ") + type); }

void Game::RegisterModules() {
    if (_modulesRegistered) return;
    // Set before any module is built, so a call made from inside a module's Init returns at once
    // instead of registering again.
    _modulesRegistered = true;
    // All six exist before any is initialised.
    auto time = std::make_unique<TimeModule>();
    auto item = std::make_unique<ItemModule>();
    auto units = std::make_unique<UnitsModule>();
    auto talent = std::make_unique<TalentModule>();
    auto level = std::make_unique<LevelModule>();
    auto drop = std::make_unique<DropModule>();
    AddModule(std::move(time));
    AddModule(std::move(item));
    AddModule(std::move(units));
    AddModule(std::move(talent));
    AddModule(std::move(level));
    AddModule(std::move(drop));
    RunInited();
}

void Game::RunInited() {
    for (auto* m : Modules()) m->Inited();
}

// There is no check for an existing pause, so a second call sends OnGamePause to the modules
// again.
void Game::PauseGame() {
    _isGamePaused = true;
    for (auto* m : Modules()) m->OnGamePause();
}

void Game::ResumeGame() {
    if (!_isGamePaused) return;
    for (auto* m : Modules()) m->OnGameResumeImmediately();
    if (_isGamePaused) _tempGamePausedFlag = true;
}

void Game::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus) {
        // The modules go first so that whatever they write to the store in this hook is included
        // in the Save below.
        for (auto* m : Modules()) m->OnApplicationPause(true);
        Kiva::KeyValueStore::Save();
    } else {
        GameTimeUtil::Instance()->RequestServerTime();
        for (auto* m : Modules()) m->OnApplicationPause(false);
    }
}

void Game::OnApplicationFocus(bool focused) {
    for (auto* m : Modules()) m->OnApplicationFocus(focused);
}

void Game::OnApplicationQuit() {
    for (auto* m : Modules()) m->OnApplicationQuit();
}

void Game::OnDestroy() {
    for (auto* m : Modules()) m->OnDestroy();
}

}  // namespace Tavo::Game
