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

void ReportSecondTaskCompletion() { Log::Error("TaskCompletionSource: the task is already completed"); }

}  // namespace detail

}  // namespace Kiva
