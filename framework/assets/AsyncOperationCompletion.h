#pragma once
// AsyncOperationCompletion: the completion behaviour every awaitable load
// operation shares — its subscriber list, the task bridge behind AsyncTask
// and the deferred run for subscribers added after the load has finished.
//
// - Deliver calls every subscriber (in the order added) with the operation,
//   empties the list, then completes the task bridge with the result.
// - Add on a finished operation posts one deferred run to the main thread's
//   continuation queue: a subscriber is never called inside the add. Several
//   adds post several runs; the first delivers to everyone, the later ones
//   find the list empty.
// - Reset (the operation's release) drops the subscribers and the task bridge
//   (a task handed out earlier never completes) and cancels pending deferred
//   runs, so a reused operation never hears an earlier load.
//
// Owned by its operation as a member. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/async/Task.h"
#include "framework/base/IAsyncOperation.h"

namespace Zu::Vantor {

class AsyncOperationCompletion {
public:
    AsyncOperationCompletion() : alive_(std::make_shared<std::uint32_t>(0)) {}
    AsyncOperationCompletion(const AsyncOperationCompletion&) = delete;
    AsyncOperationCompletion& operator=(const AsyncOperationCompletion&) = delete;

    // Appends `callback`. When `alreadyDone`, `rerun` (the operation's
    // completion step) runs at the next drain of the continuation queue,
    // unless the operation was reset or destroyed by then.
    void Add(AsyncOperationCallback callback, bool alreadyDone, std::function<void()> rerun);
    // Removes the last subscriber equal to `callback`; absent ones change nothing.
    void Remove(const AsyncOperationCallback& callback);

    // Calls the subscribers, empties the list and completes the task bridge
    // with `result`. Stops early when a subscriber resets the operation.
    void Deliver(IAsyncOperation* op, Kiva::Object* result);
    // Completes the task bridge only (a completed task stays unchanged).
    void CompleteTask(Kiva::Object* result);

    // The task bridge: made on first request, completed at once when the
    // operation is already done.
    Kiva::ObjectTask Task(bool done, Kiva::Object* result);

    void Reset();
    std::size_t SubscriberCount() const { return subscribers_.size(); }

private:
    std::vector<AsyncOperationCallback> subscribers_;
    std::optional<Kiva::ObjectTaskCompletionSource> task_;
    // Its value is the reset count; deferred runs hold a weak reference.
    std::shared_ptr<std::uint32_t> alive_;
};

}  // namespace Zu::Vantor
