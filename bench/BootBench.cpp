// Boot to the main menu, headless on virtual clocks: the boot scene, the
// loading screen, the string table, the catalogue, the sixteen tables, the
// host and its modules, the scene "Game", up to the menu's open step (the
// loading screen closing). CPU time per boot, tables included.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "engine/io/KeyValueStore.h"
#include "engine/main/Engine.h"
#include "engine/os/Application.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/SceneManager.h"
#include "framework/assets/AAS.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "framework/base/DontDestroyBehaviour.h"
#include "framework/ui/Quib.h"
#include "game/battle/GameScene.h"
#include "game/core/Auralet.h"
#include "game/core/ConfigManager.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameInfoDef.h"
#include "game/core/LoadingManager.h"

namespace {

// Process CPU time adds up the work of all threads and leaves out time spent sleeping or waiting.
// Only the difference of two calls is of use.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Each iteration is a whole engine life, from Start to Shutdown. The component registrations are
// made once for all of them, while the player's data and the start hooks are set up anew before
// each boot.
void BM_BootToMenu(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / "tavo-bootbench";
    Kiva::Application::SetContentPath(fs::path(TAVO_BENCH_SOURCE_DIR) / "content");
    Kiva::RegisterRenderComponents();
    Zu::Vantor::Behavior::DontDestroyBehaviour::RegisterComponent();
    Zu::Vantor::Quib::Install();
    Tavo::Game::RegisterCoreComponents();
    Tavo::Game::RegisterBattleComponents();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Wiping the folder gives every boot the same player data, with nothing left from the
        // iteration before.
        fs::remove_all(home);
        Kiva::Application::SetPersistentDataPath(home);
        Kiva::KeyValueStore::Open(home / "prefs.db");
        Kiva::KeyValueStore::SetString("BattleStartGuide1", "Complete");  // the menu road
        Kiva::KeyValueStore::Save();
        Kiva::KeyValueStore::Close();
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        Zu::Vantor::LoadAASAsyncAgent::InstallStartHook();
        state.ResumeTiming();
        const double start = CpuSeconds();
        Kiva::Engine::Start("Assets/Scenes/Boot.scene");
        // The cap of 600 frames is 10 s of virtual time. A frames counter of 600 means the menu
        // was not reached.
        for (frames = 0; frames < 600; ++frames) {
            Kiva::Engine::Step(1.0 / 60.0);
            auto* loading = Tavo::Game::LoadingManager::Instance();
            // The scene's name alone is not enough: the loading manager must also exist and have
            // no loading object left. The break skips the increment, so frames counts the steps
            // before the one that got here.
            if (Kiva::SceneManager::GetActiveScene().name() == "Game" && loading && !loading->loadingObj()) break;
        }
        state.SetIterationTime(CpuSeconds() - start);
        state.PauseTiming();
        Kiva::Engine::Shutdown();
        // These statics are not tied to the engine's life, so they are cleared by hand; otherwise
        // the next boot could find the tables already loaded.
        Tavo::Game::ConfigManager::Release();
        Tavo::Game::GameInfoDef::Forget();
        Tavo::Game::Auralet::ResetStatics();
        state.ResumeTiming();
    }
    // Holds the count of the last iteration, not an average.
    state.counters["frames"] = frames;
}
// Manual time makes the reported time the CPU seconds handed to SetIterationTime, so the setup and
// the cleanup stay out of it.
BENCHMARK(BM_BootToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
