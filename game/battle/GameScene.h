#pragma once
// GameScene and SceneMgr: the battle driver and the battle scene service of
// the scene "Game", as far as the host needs them today — the host starts a
// battle (the tutorial battle on a first launch) and loads the stage
// background. The battle itself is not built yet: StartGame logs the battle
// it would run and takes the tutorial road's first step; InitBg logs the
// background and resolves.
#include <string>

#include "engine/scene/Routine.h"
#include "engine/scene/ScriptBehaviour.h"
#include "game/core/BattleServices.h"

namespace Tavo::Game {

class GameScene : public Kiva::ScriptBehaviour, public IGameScene {
public:
    static GameScene* instance() { return instance_; }
    void Awake() override;
    void OnDestroy() override;
    void StartGame() override;
    int startedBattles() const { return started_; }

private:
    Kiva::Routine BattleRoutine(int stage);
    static inline GameScene* instance_ = nullptr;
    int started_ = 0;
};

class SceneMgr : public Kiva::ScriptBehaviour, public ISceneMgr {
public:
    static SceneMgr* Instance() { return instance_; }
    void Awake() override;
    void OnDestroy() override;
    Kiva::Promise<void> InitBg(const std::string& name) override;
    const std::string& currentBg() const { return currentBg_; }

private:
    static inline SceneMgr* instance_ = nullptr;
    std::string currentBg_;
};

// Registers the battle's component types. Idempotent.
void RegisterBattleComponents();

}  // namespace Tavo::Game
