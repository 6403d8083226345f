#pragma once
// The frame loop and its two drivers.
//
// Frame order (one Engine::Step). This table is the one description of the
// frame; engine/README.md and ScriptBehaviour.h point here. Hook phases are
// the FramePhase points where services add work (engine/core/Services.h).
//
//   #   phase                 what runs
//   --  --------------------  ------------------------------------------------
//   1   clocks                Time::BeginFrame(delta)
//   2   [FrameStart]          hooks: input sampled, deferred completions delivered
//                             (compute read-backs requested in an earlier frame,
//                             in request order)
//   3   scenes, assets        pending scene loads; due asset-load completions
//   4   start pass            Start of components woken since the last pass
//   5   fixed steps (0..n)    FixedUpdate, [FixedStep] hooks (physics), then
//                             routines waiting for the fixed step
//   6   start pass            (objects created during fixed steps)
//   7   [PreUpdate]           hooks: pointer events dispatched
//   8   update                Update in creation order
//   9   routines              routines waiting for the next frame, seconds,
//                             conditions, async operations
//   10  continuations         the main thread's continuation queue, drained once
//   11  [Animate]             hooks: tweens (every tween once; OnComplete inside),
//                             then skeletons and animators (complete events inside)
//   12  late update           LateUpdate in creation order
//   13  [Layout]              hooks: UI layout and canvases rebuilt once (rectangles are
//                             laid out as they change and cached; what is drawn from
//                             them is rebuilt here, once per frame)
//   14  render                camera pre/post render notifications, renderer backend,
//                             immediate-mode GUI
//   15  end of frame          routines waiting for the end of the frame
//   16  destruction           deferred Destroy calls carried out (OnDisable, OnDestroy)
//   17  quit                  when Application::Quit was requested: OnApplicationQuit,
//                             key-value store saved, loop stops
//
// Main thread only.
#include <functional>
#include <string>

namespace Kiva {

class Engine {
public:
    // Runs the BeforeFirstSceneLoad start hooks, loads `bootScenePath` (a scene
    // file; empty: an empty scene named "Boot"), runs the AfterFirstSceneLoad
    // hooks. Nothing starts before the first Step.
    static bool Start(const std::string& bootScenePath = {});
    // One frame with `unscaledDelta` real seconds.
    static void Step(double unscaledDelta);
    // Shuts every engine service down through the registry (engine/core/Services.h,
    // the list in engine/main/EngineServices.cpp): objects and scenes destroyed,
    // clocks, hooks and settings back to their initial state (tests, end of run).
    static void Shutdown();
    static bool IsRunning();

    // Renderer backend notified in the render phase (null: headless).
    using RenderCallback = std::function<void()>;
    static void SetRenderCallback(RenderCallback cb);

    // Application events, forwarded to every active behaviour.
    static void SendApplicationPause(bool paused);
    static void SendApplicationFocus(bool focused);
};

// Headless driver: steps frames with an injected delta on virtual clocks, so
// tests and the CI run are deterministic.
class HeadlessRunner {
public:
    explicit HeadlessRunner(double delta = 1.0 / 60.0) : delta_(delta) {}
    void RunFrames(int count);
    // Steps until `done()` is true, at most `maxFrames`; returns whether it became true.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    double delta() const { return delta_; }
    void SetDelta(double d) { delta_ = d; }

private:
    double delta_;
};

// Real-time driver: runs frames paced to Application::targetFrameRate() until
// Application::Quit is requested or `maxFrames` (<= 0: no limit) have run.
class RealtimeRunner {
public:
    int Run(int maxFrames = 0);
};

}  // namespace Kiva
