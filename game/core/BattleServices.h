#pragma once
// What the host needs of the battle side, which stands above the core: the
// battle driver of the scene "Game" (GameScene) and its scene service
// (SceneMgr). Their components register themselves here when they wake; the
// host reaches them only through these slots. Empty slots: the host logs and
// goes on.
#include <string>

#include "engine/async/Promise.h"

namespace Tavo::Game {

class IGameScene {
public:
    virtual ~IGameScene() = default;
    // Starts one battle of the selected stage and returns at once.
    virtual void StartGame() = 0;
};

class ISceneMgr {
public:
    virtual ~ISceneMgr() = default;
    // Loads the stage background "map/<name>"; resolves once it is placed.
    virtual Kiva::Promise<void> InitBg(const std::string& name) = 0;
};

struct BattleServices {
    static inline IGameScene* gameScene = nullptr;  // GameScene.instance
    static inline ISceneMgr* sceneMgr = nullptr;    // SceneMgr.Instance
};

}  // namespace Tavo::Game
