#pragma once
// The frame loop and its two drivers.
//
// Frame order (one Engine::Step):
//
//   #  phase                    what runs
//   -  -----------------------  -----------------------------------------------
//   1  clocks                   Time::BeginFrame(delta)
//   1b scenes, assets           pending scene loads; due asset-load completions
//   2  start pass               Start of components woken since the last pass
//   3  fixed steps (0..n)       FixedUpdate, then routines waiting for the fixed step
//   4  start pass               (objects created during fixed steps)
//   5  update                   Update in creation order
//   6  routines                 routines waiting for the next frame, seconds,
//                               conditions, async operations
//   7  continuations            the main thread's continuation queue, drained once
//   8  late update              LateUpdate in creation order
//   9  render                   camera pre/post render notifications, renderer backend
//  10  end of frame             routines waiting for the end of the frame
//  11  destruction              deferred Destroy calls carried out (OnDisable, OnDestroy)
//  12  quit                     when Application::Quit was requested: OnApplicationQuit,
//                               key-value store saved, loop stops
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
    // Destroys every object and scene, resets clocks and hooks (tests, end of run).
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

// Real-time driver: runs frames paced to Application::TargetFrameRate() until
// Application::Quit is requested or `maxFrames` (<= 0: no limit) have run.
class RealtimeRunner {
public:
    int Run(int maxFrames = 0);
};

}  // namespace Kiva
