/*
 * Drives the engine one frame at a time: Start brings the services up and loads the first scene,
 * Step runs one frame in a fixed order, and Shutdown takes the services down. One shared LoopState
 * holds the running flag and the render callback; Start sets the flag, and a quit or Shutdown
 * clears it. Both runners call Step only while the flag is up, HeadlessRunner with a chosen delta
 * and RealtimeRunner with a measured one.
 */
#include "engine/main/Engine.h"

#include <chrono>
#include <thread>

#include "engine/os/Application.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/debug/ImmediateGui.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/main/EngineServices.h"
#include "engine/os/MainThreadQueue.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/main/StartHooks.h"
#include "engine/os/Time.h"
#include "engine/scene/SceneLoop.h"

namespace Kiva {
namespace {

struct LoopState {
    bool running = false;
    Engine::RenderCallback render;
};

LoopState& L() {
    static LoopState s;
    return s;
}

std::string ContextName(const Object* o) { return o ? o->Name() : std::string(); }

}  // namespace

bool Engine::Start(const std::string& bootScenePath) {
    // A second Start without a quit in between resets the services first, which also re-arms the
    // start hooks; otherwise their Run calls below would do nothing.
    if (L().running) Shutdown();
    Log::SetContextNameResolver(&ContextName);
    RegisterEngineServices();
    Services::InitAll();
    StartHooks::Run(StartHookPoint::BeforeFirstSceneLoad);
    SceneHandle boot = bootScenePath.empty() ? SceneManager::CreateScene("Boot") : SceneManager::LoadSceneNow(bootScenePath);
    // A scene that fails to load is logged and replaced by an empty one, so Start still returns
    // true and the loop can run.
    if (!boot.IsValid()) {
        Log::Error("Engine: the boot scene could not be loaded: " + bootScenePath);
        boot = SceneManager::CreateScene("Boot");
    }
    StartHooks::Run(StartHookPoint::AfterFirstSceneLoad);
    L().running = true;
    return true;
}

void Engine::Step(double unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    Services::RunPhase(FramePhase::FrameStart);
    SceneManager::ProcessPending();
    AssetCatalogue::Pump();
    SceneLoop::StartPass();

    // The count is read once, so a change made to it inside a step cannot lengthen this loop.
    for (int n = Time::pendingFixedSteps(); n > 0; --n) {
        Time::BeginFixedStep();
        SceneLoop::FixedUpdatePass();
        Services::RunPhase(FramePhase::FixedStep);
        RoutineScheduler::Resume(RoutinePhase::FixedUpdate);
        Time::EndFixedStep();
    }
    SceneLoop::StartPass();

    Services::RunPhase(FramePhase::PreUpdate);
    SceneLoop::UpdatePass();
    RoutineScheduler::Resume(RoutinePhase::Update);
    MainThreadQueue::Drain();
    Services::RunPhase(FramePhase::Animate);
    SceneLoop::LateUpdatePass();
    Services::RunPhase(FramePhase::Layout);

    if (L().render) {
        // A throwing callback is logged and swallowed, so end-of-frame routines, destruction and
        // the quit check still run.
        try {
            L().render();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Exception(std::string_view("the render callback threw an unknown exception"));
        }
    }
    ImmediateGui::RunFrame();
    RoutineScheduler::Resume(RoutinePhase::EndOfFrame);
    SceneLoop::DestroyPass();

    // IsQuitting keeps this block from running again if Step is called after the quit. The save
    // follows the quit handlers so that values they store are written too. Services stay up until
    // Shutdown.
    if (Application::QuitRequested() && !Application::IsQuitting()) {
        Application::SetQuitting(true);
        SceneLoop::ApplicationQuit();
        KeyValueStore::Save();
        L().running = false;
    }
}

void Engine::Shutdown() {
    // Every service goes back to its initial state through the registry
    // (engine/main/EngineServices.cpp lists them). Kept here: the loop's own
    // flag. The render callback and the log's context-name resolver are the
    // host's wiring and stay installed.
    RegisterEngineServices();
    Services::ShutdownAll();
    L().running = false;
}

bool Engine::IsRunning() { return L().running; }

void Engine::SetRenderCallback(RenderCallback cb) { L().render = std::move(cb); }

void Engine::SendApplicationPause(bool paused) { SceneLoop::ApplicationPause(paused); }
void Engine::SendApplicationFocus(bool focused) { SceneLoop::ApplicationFocus(focused); }

void HeadlessRunner::RunFrames(int count) {
    for (int i = 0; i < count && Engine::IsRunning(); ++i) Engine::Step(delta_);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each step and once more after the last: with maxFrames 3
    // there are up to 3 steps and 4 tests.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (!Engine::IsRunning()) return false;
        Engine::Step(delta_);
    }
    return done();
}

int RealtimeRunner::Run(int maxFrames) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frames = 0;
    while (Engine::IsRunning() && (maxFrames <= 0 || frames < maxFrames)) {
        // Read every frame, so a new target rate applies from the next one; zero or less falls
        // back to 60, a budget of about 16.7 ms.
        const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        const auto budget = std::chrono::duration<double>(1.0 / fps);
        auto now = Clock::now();
        const double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        Engine::Step(delta);
        ++frames;
        const auto spent = Clock::now() - now;
        // With a 16.7 ms budget and 5 ms spent, this sleeps about 11.7 ms; an overlong frame skips
        // the sleep. The next delta includes the time slept.
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    return frames;
}

}  // namespace Kiva
