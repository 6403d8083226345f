// Engine::Shutdown returns every engine service to its initial state through
// the one registry: a test that changes a service needs no reset of its own.
// Each row changes one service while the engine runs; after Shutdown and a
// new Start the change must be gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Services.h"
#include "engine/debug/ImmediateGui.h"
#include "engine/locale/Localization.h"
#include "engine/main/Engine.h"
#include "engine/main/StartHooks.h"
#include "engine/os/Application.h"
#include "engine/os/MainThreadQueue.h"
#include "engine/os/Screen.h"
#include "engine/os/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;

namespace {

// A routine that never finishes by itself, so it stays with the scheduler until something removes
// it.
struct Idler : ScriptBehaviour {
    Routine Forever() {
        for (;;) co_await NextFrame{};
    }
};

// One row of the table. The predicate must hold on a freshly started engine and stop holding once
// the change has run; it is called three times per row.
struct Case {
    const char* service;
    std::function<void()> change;
    std::function<bool()> isInitial;
};

// Each row goes through start, check, change, check, shutdown, start, check and shutdown. Rows
// share nothing but the engine, so a new service is covered by adding a row with a change and a
// predicate that notices it.
TEST(EngineServices, ShutdownReturnsEveryServiceToItsInitialState) {
    // Some predicates compare with a known starting value, such as one scene, one sorting layer or
    // frame count 0, which also means that Start itself runs no frame. The localization row only
    // checks that the changed folder is gone, so it does not depend on the default.
    const Case cases[] = {
        {"application", [] { Application::Quit(); }, [] { return !Application::QuitRequested() && !Application::IsQuitting(); }},
        {"time", [] { HeadlessRunner().RunFrames(3); }, [] { return Time::frameCount() == 0 && Time::time() == 0.0f; }},
        {"screen", [] { Screen::SetSize(300, 400); }, [] { return Screen::width() == Screen::kDefaultWidth; }},
        {"main-thread queue", [] { MainThreadQueue::Post([] {}); }, [] { return MainThreadQueue::pendingCount() == 0; }},
        {"localization", [] { Localization::SetTableFolder("/nowhere/tables"); },
         [] { return Localization::TableFolder() != std::filesystem::path("/nowhere/tables"); }},
        {"world", [] { SceneObject::Create("left over"); }, [] { return SceneObject::Find("left over") == nullptr; }},
        {"routine scheduler",
         [] {
             // The idler has to be an endless routine: one that ended by itself could leave the
             // count at 0 without any shutdown.
             auto* idler = SceneObject::Create("idler")->AddComponent<Idler>();
             idler->StartRoutine(idler->Forever());
         },
         [] { return RoutineScheduler::Count() == 0; }},
        {"scenes", [] { SceneManager::CreateScene("extra"); }, [] { return SceneManager::sceneCount() == 1; }},
        {"scene manager's pending loads", [] { SceneManager::LoadScene("never/loaded.scene"); },
         [] {
             LogCapture log;  // a load still pending fails in the next frame
             HeadlessRunner().RunFrames(1);
             return !log.Contains("never/loaded.scene");
         }},
        {"sorting layers", [] { SortingLayer::Configure({"Back", "Default", "Front"}); },
         [] { return SortingLayer::layers().size() == 1; }},
        {"render settings", [] { RenderSettings::SetFog(true); }, [] { return !RenderSettings::fog(); }},
        {"immediate GUI", [] { ImmediateGui::AddGuiCallback([] {}); }, [] { return ImmediateGui::guiCallbackCount() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        Engine::Start();
        ASSERT_TRUE(c.isInitial()) << "not initial before the change";
        c.change();
        // Without this check, a row whose change had no effect would pass for the wrong reason.
        EXPECT_FALSE(c.isInitial()) << "the change did not take";
        Engine::Shutdown();
        Engine::Start();
        EXPECT_TRUE(c.isInitial());
        // Leaves the engine stopped, so the next row's Start begins a new run.
        Engine::Shutdown();
    }
}

TEST(EngineServices, ShutdownDropsFrameHooksAndRearmsTheStartHooks) {
    // Being static, the counter can be used by the hook without a capture and stays valid even if
    // the hook outlives this test. The assignment below resets it when the test is repeated in one
    // process.
    static int hookRuns = 0;
    hookRuns = 0;
    Engine::Start();
    // Start alone gets past the first scene load, before any frame has run.
    EXPECT_TRUE(StartHooks::HasRun(StartHookPoint::AfterFirstSceneLoad));
    Services::AddFrameHook(FramePhase::PreUpdate, "counter", [] { ++hookRuns; });
    HeadlessRunner().RunFrames(2);
    EXPECT_EQ(hookRuns, 2);
    Engine::Shutdown();
    // The record of hooks already run is cleared by Shutdown, not by the next Start, so it is
    // checked between the two.
    EXPECT_FALSE(StartHooks::HasRun(StartHookPoint::BeforeFirstSceneLoad));

    Engine::Start();
    HeadlessRunner().RunFrames(2);
    // Two more frames have run by now, so a surviving hook would have brought the count to 4.
    EXPECT_EQ(hookRuns, 2) << "a hook added during one run must not survive into the next";
    Engine::Shutdown();
}

}  // namespace
