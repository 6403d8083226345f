#pragma once
// Game: the host of the game core — a component singleton that registers the
// six player-data modules, hands them out by exact type, and fans the
// application's pause, focus, quit and destroy events out to them.
//
// Registration (RegisterModules, run by Startup): the six modules are created
// in the order Time, Item, Units, Talent, Level, Drop; each is added and its
// Init called at once, so a module's Init finds through GetModule only the
// modules registered before it; then Inited runs on all, in that order.
// GetModule<T> gives the module whose type is exactly T, or null.
//
// Pausing the application flushes the key-value store (after the modules'
// OnApplicationPause(true)); resuming touches the server clock first.
// Main thread only.
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "framework/base/MonoSingleton.h"
#include "game/core/GameModuleBase.h"

namespace Tavo::Game {

class Game : public MonoSingleton<Game> {
public:
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr int DEFAULT_QUALITY_LEVEL = 2;
    static constexpr int INITIAL_PROGRESS = 40;
    static constexpr int PANEL_PROGRESS = 60;
    static constexpr int COMPLETE_PROGRESS = 100;

    // Wake-up: frame rate 60, high background loading, the version keys.
    void Init() override;
    // The host's start, called once by the boot routine: registers the
    // modules, starts loading the game atlas and the panel routine.
    void Startup() override;
    Kiva::SpriteAtlas* GetSpriteAtlas() const { return _spriteAtlas.Get(); }

    template <class T>
    T* GetModule() const {
        for (const auto& [type, module] : _modules)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(module.get());
        return nullptr;
    }
    // Registered modules in registration order.
    std::vector<GameModuleBase*> Modules() const;

    // Creates and registers the six modules (see above). Runs once; a second
    // call does nothing.
    void RegisterModules();
    // Adds one module under its own type and runs its Init; a type that is
    // already registered is refused (logged) and the module dropped.
    template <class T>
    T* AddModule(std::unique_ptr<T> module) {
        if (GetModule<T>()) {
            LogDuplicate(typeid(T).name());
            return nullptr;
        }
        T* raw = module.get();
        _modules.emplace_back(std::type_index(typeid(T)), std::move(module));
        raw->Init();
        return raw;
    }
    void RunInited();

    bool IsInitialized = false;
    bool IsCodexGuiding = false;
    bool IsGamePaused() const { return _isGamePaused; }
    void PauseGame();
    void ResumeGame();
    void ClearCameraBuffer() {}

    // Engine hooks: the fan-outs.
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    void LateUpdate() override { _tempGamePausedFlag = false; }

protected:
    std::vector<std::pair<std::type_index, std::unique_ptr<GameModuleBase>>> _modules;
    bool _isGamePaused = false;
    bool _tempGamePausedFlag = false;
    bool _modulesRegistered = false;

private:
    static void LogDuplicate(const char* type);
    Kiva::Routine PanelRoutine();
    void OnGameSceneLoaded(bool succ, const std::string& path);

    Kiva::Ref<Kiva::SpriteAtlas> _spriteAtlas;
};

}  // namespace Tavo::Game
