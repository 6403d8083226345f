/*
 * Makes the two battle components reachable through the BattleServices slots while they live, and
 * starts the battle routine for the selected stage. StartGame reads the stage once and passes it
 * by value, so the routine keeps that number even if the selection changes later.
 * RegisterBattleComponents ties both classes to their component names.
 */
#include "game/battle/GameScene.h"

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/Game.h"
#include "game/core/modules/LevelModule.h"

namespace Tavo::Game {

void GameScene::Awake() {
    instance_ = this;
    BattleServices::gameScene = this;
}

void GameScene::OnDestroy() {
    // Another instance may have woken and taken over the pointers before this one goes; comparing
    // first leaves the newer registration in place.
    if (instance_ == this) instance_ = nullptr;
    if (BattleServices::gameScene == this) BattleServices::gameScene = nullptr;
}

void GameScene::StartGame() {
    // Stays 0 when there is no LevelModule; that never equals 1001, so the tutorial branch is not
    // taken.
    int stage = 0;
    if (auto* level = Game::Instance()->GetModule<LevelModule>()) stage = level->GetCurrentLevelStage();
    StartRoutine(BattleRoutine(stage));
}

Kiva::Routine GameScene::BattleRoutine(int stage) {
    ++started_;
    // A key that was never stored also counts as not complete. For other stages the store is not
    // read.
    const bool tutorial = stage == 1001 && Kiva::KeyValueStore::GetString("BattleStartGuide1", "") != "Complete";
    Kiva::Log::Info("GameScene.StartGame: stage " + std::to_string(stage) + (tutorial ? " (tutorial battle)" : ""));
    if (tutorial) Kiva::KeyValueStore::SetString("UIGuide", "1");
    co_return;
}

void SceneMgr::Awake() {
    instance_ = this;
    BattleServices::sceneMgr = this;
}

void SceneMgr::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
    if (BattleServices::sceneMgr == this) BattleServices::sceneMgr = nullptr;
}

Kiva::Promise<void> SceneMgr::InitBg(const std::string& name) {
    currentBg_ = name;
    Kiva::Log::Info("SceneMgr.InitBg: map/" + name);
    Kiva::Promise<void> p;
    p.Resolve();
    return p;
}

void RegisterBattleComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Kiva::ComponentRegistry::Register<GameScene>("GameScene");
    Kiva::ComponentRegistry::Register<SceneMgr>("SceneMgr");
}

}  // namespace Tavo::Game
