/*
 * Queues coroutine resumptions on the main thread, logs unobserved failures and repeated
 * completions, and builds the gate coroutine through which an owned task is resumed.
 */
#include "engine/async/Task.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/os/MainThreadQueue.h"

namespace Kiva {

void YieldAwaiter::await_suspend(std::coroutine_handle<> h) const { detail::PostResume(h); }

namespace detail {

void PostResume(std::coroutine_handle<> h) {
    // A coroutine handle fits the callable's inline storage: no allocation.
    MainThreadQueue::Post([h] { h.resume(); });
}

void ReportUnobservedTaskException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception(std::string("Task: an exception was never observed: ") + e.what());
    } catch (...) {
        Log::Exception(std::string_view("Task: an unknown exception was never observed"));
    }
}

namespace {
// Each resume runs the loop to the next Pass, which calls the promise's pass and suspends again,
// so one gate serves repeated waits.
TaskGate RunGate(std::coroutine_handle<> (*)(void*) noexcept, void*) {
    for (;;) co_await TaskGate::Pass{};
}
}  // namespace

TaskGate MakeTaskGate(std::coroutine_handle<> (*pass)(void*) noexcept, void* task) {
    TaskGate g = RunGate(pass, task);
    // The gate is suspended at its start, so both fields are set before Pass reads them.
    g.handle.promise().pass = pass;
    g.handle.promise().task = task;
    return g;
}

void ReportSecondTaskCompletion() { Log::Error("TaskCompletionSource: the task is already completed"); }

}  // namespace detail

}  // namespace Kiva
