#pragma once
// Services: the one lifecycle of the engine's global services and the hooks
// that modules above the scene model add to the frame.
//
// A module with global state registers one Service (an init/shutdown pair).
// Engine::Start initialises every registered service in registration order
// (registration follows module dependencies, see engine/main/EngineServices.cpp);
// Engine::Shutdown shuts them down in reverse, so a test gets a clean engine
// from one call. A service's init may add frame hooks; all hooks are dropped
// at shutdown, before the services' own shutdowns run.
//
// A shutdown returns its service to the state of a fresh process, and must be
// harmless when repeated or when the service was never used: ShutdownAll runs
// every shutdown even when InitAll did not run (a test that touched a service
// without starting the engine still ends clean). An exception escaping an
// init, a shutdown or a hook is logged at exception level and the others
// still run.
//
// Frame hooks run at fixed points of Engine::Step (the frame-order table in
// engine/main/Engine.h names them), in the order they were added.
//
// A hook whose module has nothing to do sleeps, so the idle frame does not
// pay for it: the module puts it to sleep (SleepFrameHook, allowed from
// inside the hook) once its work is done and wakes it (WakeFrameHook) when
// work arrives. The frame skips a sleeping hook with one flag test; a hook
// woken while its phase runs still runs in that phase when its turn comes.
// Main thread only.
#include <array>
#include <string_view>
#include <vector>

namespace Kiva {

enum class FramePhase : unsigned char {
    FrameStart,  // after the clocks: input sampled, deferred completions delivered
    FixedStep,   // inside each fixed step, after FixedUpdate (physics)
    PreUpdate,   // after the start pass, before Update (pointer events dispatched)
    Animate,     // after the continuations, before LateUpdate (tweens, animation)
    Layout,      // after LateUpdate, before render (UI layout, canvases rebuilt)
    kCount
};

struct Service {
    const char* name;        // for the log; static storage
    void (*init)();          // may be null
    void (*shutdown)();      // may be null
};

// The registry itself. The engine has one (behind Services); tests make
// their own to check the order without touching the engine's.
class ServiceRegistry {
public:
    using HookFn = void (*)();

    void Register(const Service& service);
    bool IsRegistered(std::string_view name) const;
    void InitAll();
    void ShutdownAll();
    bool IsInitialised() const { return initialised_; }

    void AddFrameHook(FramePhase phase, const char* name, HookFn fn);
    void RemoveFrameHook(FramePhase phase, HookFn fn);
    void WakeFrameHook(FramePhase phase, HookFn fn) { SetAwake(phase, fn, true); }
    void SleepFrameHook(FramePhase phase, HookFn fn) { SetAwake(phase, fn, false); }
    bool IsFrameHookAwake(FramePhase phase, HookFn fn) const;
    void RunPhase(FramePhase phase) {
        // Inline: a phase with no awake hook costs one test.
        if (awakeCount_[static_cast<std::size_t>(phase)] != 0) RunAwake(phase);
    }
    std::size_t HookCount(FramePhase phase) const { return hooks_[static_cast<std::size_t>(phase)].size(); }

private:
    struct Hook {
        const char* name;
        HookFn fn;
        bool awake;
    };
    void SetAwake(FramePhase phase, HookFn fn, bool awake);
    void RunAwake(FramePhase phase);
    std::array<unsigned, static_cast<std::size_t>(FramePhase::kCount)> awakeCount_{};
    std::vector<Service> services_;
    std::array<std::vector<Hook>, static_cast<std::size_t>(FramePhase::kCount)> hooks_;
    bool initialised_ = false;
};

// The engine's registry.
class Services {
public:
    // Registering a name twice is ignored (with a warning).
    static void Register(const Service& service);
    static bool IsRegistered(std::string_view name);
    static void InitAll();      // registration order; idempotent while initialised
    static void ShutdownAll();  // hooks dropped, then reverse order
    static bool IsInitialised();

    using HookFn = void (*)();
    // Adds `fn` to `phase`; `name` (static storage) is what an exception
    // escaping it is logged under. Allowed while the engine runs.
    static void AddFrameHook(FramePhase phase, const char* name, HookFn fn);
    static void RemoveFrameHook(FramePhase phase, HookFn fn);
    // A hook added awake sleeps from SleepFrameHook until WakeFrameHook (both
    // cheap and harmless when repeated, or for a hook that is not added).
    static void WakeFrameHook(FramePhase phase, HookFn fn);
    static void SleepFrameHook(FramePhase phase, HookFn fn);
    static bool IsFrameHookAwake(FramePhase phase, HookFn fn);
    // Runs the hooks of `phase`; an exception escaping one is logged at
    // exception level and the rest still run.
    static void RunPhase(FramePhase phase);
};

}  // namespace Kiva
