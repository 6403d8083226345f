#pragma once
// GameModuleBase: the base of the player-data modules the host registers.
// Every hook but Init is empty; Init sets isInit. The host calls Init right
// after registering a module (so a module's Init finds only the modules
// registered before it), Inited on all of them afterwards, and fans the
// application's pause, focus, quit and destroy events out to them. OnUpdate
// and the game pause/resume hooks are part of the contract; the host does not
// drive OnUpdate.
namespace Tavo::Game {

class GameModuleBase {
public:
    virtual ~GameModuleBase() = default;

    virtual void Init() { isInit = true; }
    virtual void Inited() {}
    virtual void OnUpdate(float /*deltaTime*/) {}
    virtual void OnDestroy() {}
    virtual void OnGamePause() {}
    virtual void OnGameResumeImmediately() {}
    virtual void OnGameResume() {}
    virtual void OnApplicationPause(bool /*pauseStatus*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*val*/) {}

    bool isInit = false;
};

}  // namespace Tavo::Game
