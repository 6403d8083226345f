#pragma once
// Start hooks: functions the engine runs once per run at two fixed points.
//
//   BeforeFirstSceneLoad  before the first scene loads (the run log file opens here)
//   AfterFirstSceneLoad   after the first scene has loaded, before any Start
//
// Layers expose an Install function that registers their hooks; the executable
// (or a test fixture) calls those before the engine starts. Hooks of one point
// run in registration order; registering a function twice registers it once.
// Main thread only.
namespace Kiva {

using StartHook = void (*)();

enum class StartHookPoint { BeforeFirstSceneLoad, AfterFirstSceneLoad };

class StartHooks {
public:
    static void Register(StartHookPoint point, StartHook hook);
    static void Unregister(StartHookPoint point, StartHook hook);
    // Runs the hooks of `point` (the frame loop calls this; tests may too).
    // Each point runs once per run; a second Run of the same point does nothing
    // until Reset.
    static void Run(StartHookPoint point);
    static bool HasRun(StartHookPoint point);
    static void Reset();  // a new run in the same process; called by the engine's shutdown
};

}  // namespace Kiva
