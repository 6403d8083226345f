#pragma once
// AsyncOperation: the base of every asynchronous engine operation (scene
// loads, asset loads, resource requests). Routines and tasks can wait for one.
//
//   co_await *op;      // in a routine: polled once per frame (see Routine.h)
//   co_await *op;      // in a task: resumes at the continuation-queue drain
//                      // after `completed` fires; at once when already done
//
// `completed` fires once, on the main thread, when the operation finishes;
// an operation never completes inside the call that started it.
//
// Ownership: whoever starts the operation hands it out (usually as a
// shared_ptr); a waiter keeps it alive while it waits. Main thread only.
#include <coroutine>

#include "engine/core/Delegate.h"
#include "engine/async/Task.h"

namespace Kiva {

class AsyncOperation {
public:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return progress_; }  // 0..1
    int priority = 0;
    // Scene loads: while false the load waits at progress 0.9.
    bool allowSceneActivation = true;

    Event<AsyncOperation*> completed;

    // Producer side.
    void SetProgress(float p) { progress_ = p; }
    // Marks the operation done (progress 1) and fires `completed`; a second call does nothing.
    void Complete() {
        if (done_) return;
        done_ = true;
        progress_ = 1.0f;
        completed.Invoke(this);
    }

    // Awaiting from a task (routines poll isDone() instead; their
    // await_transform never reaches this).
    struct Awaiter {
        AsyncOperation* op;
        bool await_ready() const { return op->isDone(); }
        void await_suspend(std::coroutine_handle<> h) const {
            op->completed.Add(Action<AsyncOperation*>(h.address(), [h](AsyncOperation*) { detail::PostResume(h); }));
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    bool done_ = false;
    float progress_ = 0.0f;
};

}  // namespace Kiva
