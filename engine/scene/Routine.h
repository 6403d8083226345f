#pragma once
// Frame-stepped routines: C++20 coroutines that a ScriptBehaviour starts and
// the frame loop resumes.
//
//   Routine Blink() {
//       for (;;) {
//           Toggle();
//           co_await WaitSeconds(0.5f);      // scaled time
//       }
//   }
//   RoutineHandle h = StartRoutine(Blink());    // runs up to the first wait now
//
// Waits a routine can `co_await`:
//
//   wait                            resumes                              frame phase
//   ------------------------------  -----------------------------------  ------------
//   NextFrame{}                     in the next frame                    routines
//   WaitSeconds(s)                  once s seconds of scaled time have   routines
//                                   passed (frozen while the scale is 0)
//   WaitRealSeconds(s)              once s real seconds have passed      routines
//   WaitFixedStep{}                 after the next FixedUpdate pass      fixed steps
//   WaitEndOfFrame{}                at the end of the frame              end of frame
//   WaitUntil(p), WaitWhile(p)      p polled once per frame              routines
//   a CustomWait (by reference,     KeepWaiting() polled once per frame  routines
//     pointer or shared_ptr)
//   anything with isDone() const    polled once per frame                routines
//     (AsyncOperation; by reference, pointer or shared_ptr)
//   Task<T>                         once the task is done; yields T      routines
//   Routine (a nested one)          the child starts at once; the parent resumes
//                                   in the same step in which the child ends
//
// The phases are rows of the frame-order table in engine/main/Engine.h.
//
// Rules:
// - A routine never resumes in the phase in which it suspended: a wait set in
//   frame N is tested from frame N+1's routine phase on (fixed-step and
//   end-of-frame waits: from the next such pass).
// - Conditions (WaitUntil/WaitWhile, custom instructions, isDone) are tested
//   once when reached; one that is already satisfied does not suspend.
// - Routines resume in start order; a nested routine resumes at its root's place.
// - An exception escaping a nested routine is rethrown at the parent's
//   co_await. One escaping the root is logged at exception level (context: the
//   owner) and the routine ends; the frame goes on.
// - Stopping (by handle, all of a behaviour, from inside) never destroys a
//   running coroutine frame: a routine that stops itself runs on to its next
//   co_await and ends there.
// - Routines stop when their object is deactivated or destroyed.
//
// Lifetime: parameters and locals of a routine live in its coroutine frame,
// allocated once when the routine function is called. A lambda's captures
// live in the lambda object, not in the frame: prefer member or free
// functions (parameters are copied into the frame), or keep the lambda alive
// while the routine runs. A member-function routine may use `this`: the
// routine stops when its behaviour is deactivated or destroyed. Objects
// awaited by reference or pointer must outlive the wait.
//
// Main thread only.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"

namespace Kiva {

class ScriptBehaviour;
class Routine;
template <class T>
class Task;
struct YieldAwaiter;

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class RoutinePhase { FixedUpdate, Update, EndOfFrame };

// Wait instructions --------------------------------------------------------

struct NextFrame {};
struct WaitFixedStep {};
struct WaitEndOfFrame {};
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
};

// Resumes once `pred()` is true. The predicate is stored in the routine's frame.
template <class F>
class WaitUntil {
public:
    explicit WaitUntil(F pred) : pred(std::move(pred)) {}
    F pred;
};

// Resumes once `pred()` is false.
template <class F>
class WaitWhile {
public:
    explicit WaitWhile(F pred) : pred(std::move(pred)) {}
    F pred;
};

// A wait with its own rule: the routine resumes once KeepWaiting() is false.
// Polled once per frame in the routine phase.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

// Anything a routine can wait on by polling: an asynchronous operation.
template <class T>
concept PolledOperation = requires(const T& op) {
    { op.isDone() } -> std::convertible_to<bool>;
};

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, SecondsRealtime, FixedUpdate, EndOfFrame, Poll, Child };

// What the innermost coroutine of a routine waits for. `ready` is called with
// `target` (an object living in the coroutine frame or awaited by the routine).
struct WaitState {
    WaitKind kind = WaitKind::None;
    int frame = 0;             // Time::frameCount() when the wait was set
    std::uint64_t pass = 0;    // fixed-step / end-of-frame pass when the wait was set
    double until = 0.0;        // Seconds: scaled time; SecondsRealtime: real time
    const void* target = nullptr;
    bool (*ready)(const void*) = nullptr;
};

// Built in Routine.cpp from the clocks and the scheduler's pass counters.
WaitState MakeWait(WaitKind kind, float seconds = 0.0f);
// Logs an exception that escaped a nested routine after its routine was stopped.
void LogRoutineException(std::exception_ptr error, const Object* context);

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

// Awaiter for every wait except a nested routine. `Poll` waits keep their
// predicate (or the awaited object) in the awaiter, which lives in the frame.
template <class Holder>
struct PollAwaiter;

struct RoutinePromise {
    WaitState wait;
    RoutinePromise* root = this;  // the routine's outermost coroutine
    RoutineCoro parent;           // nested: the coroutine awaiting this one
    std::exception_ptr error;     // nested: rethrown at the parent's co_await

    // Root only.
    RoutineCoro leaf;             // the innermost coroutine (the one that waits)
    Ref<Object> owner;
    bool stopRequested = false;

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(RoutineCoro self) noexcept {
            RoutinePromise& p = self.promise();
            if (!p.parent) return std::noop_coroutine();  // the root ended: back to the scheduler
            if (p.root->stopRequested) {
                if (p.error) LogRoutineException(p.error, p.root->owner.Get());
                p.error = nullptr;
                return std::noop_coroutine();
            }
            p.root->leaf = p.parent;
            p.parent.promise().wait = WaitState{};
            return p.parent;  // the parent goes on in the same step
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    bool Stopped() const { return root->stopRequested; }

    // co_await targets ------------------------------------------------------
    PollAwaiter<void> await_transform(NextFrame);
    PollAwaiter<void> await_transform(WaitSeconds w);
    PollAwaiter<void> await_transform(WaitRealSeconds w);
    PollAwaiter<void> await_transform(WaitFixedStep);
    PollAwaiter<void> await_transform(WaitEndOfFrame);
    template <class F>
    auto await_transform(WaitUntil<F> w);
    template <class F>
    auto await_transform(WaitWhile<F> w);
    auto await_transform(CustomWait& w);
    auto await_transform(CustomWait* w);
    template <class T>
        requires std::derived_from<T, CustomWait>
    auto await_transform(std::shared_ptr<T> w);
    template <class T>
    auto await_transform(Task<T>& task);
    template <class T>
    auto await_transform(Task<T>&& task);
    template <PolledOperation T>
    auto await_transform(const T& op);
    template <PolledOperation T>
    auto await_transform(const T* op);
    template <PolledOperation T>
    auto await_transform(std::shared_ptr<T> op);
    auto await_transform(Routine&& child);
    // A routine steps with the frame; Yield belongs to tasks. Use NextFrame.
    void await_transform(const YieldAwaiter&) = delete;
    void await_transform(Routine& child) = delete;  // co_await std::move(child)
};

// Holder == void: a wait fully described by WaitState (clock or pass based).
template <>
struct PollAwaiter<void> {
    RoutinePromise& self;
    WaitState state;

    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro) noexcept {
        if (!self.Stopped()) self.wait = state;
    }
    void await_resume() const noexcept {}
};

// Holder: has `bool Ready() const` and, optionally, `Result()`.
template <class Holder>
struct PollAwaiter {
    RoutinePromise& self;
    Holder holder;

    static bool Thunk(const void* h) { return static_cast<const Holder*>(h)->Ready(); }

    bool await_ready() const {
        if (self.Stopped()) return false;
        return holder.Ready();
    }
    void await_suspend(RoutineCoro) noexcept {
        if (self.Stopped()) return;
        WaitState w = MakeWait(WaitKind::Poll);
        w.target = &holder;
        w.ready = &Thunk;
        self.wait = w;
    }
    decltype(auto) await_resume() {
        if constexpr (requires { holder.Result(); })
            return holder.Result();
    }
};

template <class F, bool Until>
struct PredicateHolder {
    mutable F pred;
    bool Ready() const { return static_cast<bool>(pred()) == Until; }
};

template <class P>  // P: pointer-like to a CustomWait
struct CustomHolder {
    P ins;
    bool Ready() const { return ins == nullptr || !ins->KeepWaiting(); }
};

template <class P>  // P: pointer-like to a PolledOperation
struct OperationHolder {
    P op;
    bool Ready() const { return op == nullptr || op->isDone(); }
};

struct ChildAwaiter {
    RoutinePromise& self;
    RoutineCoro child;  // owned: destroyed with the awaiter

    ChildAwaiter(RoutinePromise& s, RoutineCoro c) : self(s), child(c) {}
    ChildAwaiter(ChildAwaiter&& o) noexcept : self(o.self), child(std::exchange(o.child, {})) {}
    ChildAwaiter(const ChildAwaiter&) = delete;
    ChildAwaiter& operator=(const ChildAwaiter&) = delete;
    ~ChildAwaiter() {
        if (child) child.destroy();
    }

    bool await_ready() const noexcept { return !child && !self.Stopped(); }
    std::coroutine_handle<> await_suspend(RoutineCoro parent) noexcept {
        if (self.Stopped() || !child) return std::noop_coroutine();
        RoutinePromise& c = child.promise();
        c.root = self.root;
        c.parent = parent;
        self.root->leaf = child;
        self.wait = WaitState{};
        self.wait.kind = WaitKind::Child;
        return child;  // the child starts now
    }
    void await_resume() {
        if (child && child.promise().error) std::rethrow_exception(std::exchange(child.promise().error, nullptr));
    }
};

}  // namespace detail

// The coroutine return type of a routine. Owns its coroutine frame until it is
// started (StartRoutine takes it over) or awaited by another routine; a routine
// that is never started is destroyed without running.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    Routine(Routine&& o) noexcept : coro_(std::exchange(o.coro_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (coro_) coro_.destroy();
            coro_ = std::exchange(o.coro_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (coro_) coro_.destroy();
    }

    // True while it holds a coroutine that has not been handed over.
    explicit operator bool() const { return static_cast<bool>(coro_); }

private:
    friend struct detail::RoutinePromise;
    friend class RoutineScheduler;
    explicit Routine(detail::RoutineCoro c) : coro_(c) {}
    detail::RoutineCoro Take() { return std::exchange(coro_, {}); }

    detail::RoutineCoro coro_;
};

// The scheduler of every running routine. Main thread only.
//
// The frame loop calls Resume(FixedUpdate) after each FixedUpdate pass,
// Resume(Update) after Update, Resume(EndOfFrame) after rendering; StopAll when
// a behaviour's object is deactivated or the behaviour is destroyed; Reset at
// shutdown. Steady state allocates nothing: the routine list is reused.
class RoutineScheduler {
public:
    // Starts `routine` on `owner` and runs it up to its first wait. Fails (an
    // error line, empty handle) when the owner is missing or its object is
    // inactive in the hierarchy. A routine that ends at once still gets a
    // handle; IsRunning is false for it.
    static RoutineHandle Start(ScriptBehaviour* owner, Routine routine);
    // Stops one routine. With `owner`, only when it belongs to that behaviour.
    // Stopping an ended or unknown routine does nothing.
    static void Stop(RoutineHandle handle, const ScriptBehaviour* owner = nullptr);
    static void StopAll(const ScriptBehaviour* owner);
    static bool IsRunning(RoutineHandle handle);
    // Routines running (all, or those of `owner`).
    static int Count();
    static int Count(const ScriptBehaviour* owner);
    // The routine whose step is running now (empty outside a step).
    static RoutineHandle Current();

    // Frame loop side.
    static void Resume(RoutinePhase phase);
    // Destroys every routine and resets the pass counters (called by the engine's shutdown).
    static void Reset();
};

// ---------------------------------------------------------------------------
// Template members.

namespace detail {

inline Routine RoutinePromise::get_return_object() noexcept { return Routine(RoutineCoro::from_promise(*this)); }

inline PollAwaiter<void> RoutinePromise::await_transform(NextFrame) { return {*this, MakeWait(WaitKind::NextFrame)}; }
inline PollAwaiter<void> RoutinePromise::await_transform(WaitSeconds w) { return {*this, MakeWait(WaitKind::Seconds, w.seconds)}; }
inline PollAwaiter<void> RoutinePromise::await_transform(WaitRealSeconds w) {
    return {*this, MakeWait(WaitKind::SecondsRealtime, w.seconds)};
}
inline PollAwaiter<void> RoutinePromise::await_transform(WaitFixedStep) { return {*this, MakeWait(WaitKind::FixedUpdate)}; }
inline PollAwaiter<void> RoutinePromise::await_transform(WaitEndOfFrame) { return {*this, MakeWait(WaitKind::EndOfFrame)}; }

template <class F>
auto RoutinePromise::await_transform(WaitUntil<F> w) {
    return PollAwaiter<PredicateHolder<F, true>>{*this, {std::move(w.pred)}};
}
template <class F>
auto RoutinePromise::await_transform(WaitWhile<F> w) {
    return PollAwaiter<PredicateHolder<F, false>>{*this, {std::move(w.pred)}};
}
inline auto RoutinePromise::await_transform(CustomWait& w) {
    return PollAwaiter<CustomHolder<CustomWait*>>{*this, {&w}};
}
inline auto RoutinePromise::await_transform(CustomWait* w) {
    return PollAwaiter<CustomHolder<CustomWait*>>{*this, {w}};
}
template <class T>
    requires std::derived_from<T, CustomWait>
auto RoutinePromise::await_transform(std::shared_ptr<T> w) {
    return PollAwaiter<CustomHolder<std::shared_ptr<T>>>{*this, {std::move(w)}};
}
template <PolledOperation T>
auto RoutinePromise::await_transform(const T& op) {
    return PollAwaiter<OperationHolder<const T*>>{*this, {&op}};
}
template <PolledOperation T>
auto RoutinePromise::await_transform(const T* op) {
    return PollAwaiter<OperationHolder<const T*>>{*this, {op}};
}
template <PolledOperation T>
auto RoutinePromise::await_transform(std::shared_ptr<T> op) {
    return PollAwaiter<OperationHolder<std::shared_ptr<T>>>{*this, {std::move(op)}};
}
inline auto RoutinePromise::await_transform(Routine&& child) { return ChildAwaiter(*this, child.Take()); }

// Task<T> awaited by a routine: the holder keeps the task (and its result) alive.
template <class T>
struct TaskHolder {
    Task<T> task;
    bool Ready() const { return !task.valid() || task.isDone(); }
    decltype(auto) Result() { return task.ResultForAwait(); }
};

template <class T>
auto RoutinePromise::await_transform(Task<T>& task) {
    return PollAwaiter<TaskHolder<T>>{*this, {task}};
}
template <class T>
auto RoutinePromise::await_transform(Task<T>&& task) {
    return PollAwaiter<TaskHolder<T>>{*this, {std::move(task)}};
}

}  // namespace detail

}  // namespace Kiva
