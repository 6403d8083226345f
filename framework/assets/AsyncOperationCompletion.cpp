/*
 * Holds an operation's subscribers and optional task and runs them on completion. A shared
 * counter, raised by Reset, lets a posted rerun or a Deliver in progress notice that the operation
 * has been released.
 */
#include "framework/assets/AsyncOperationCompletion.h"

#include <any>

#include "engine/os/MainThreadQueue.h"

namespace Zu::Vantor {
namespace {

// A null result becomes an empty any, not an any holding a null pointer.
std::any ResultValue(Kiva::Object* result) { return result ? std::any(result) : std::any(); }

}  // namespace

void AsyncOperationCompletion::Add(AsyncOperationCallback callback, bool alreadyDone, std::function<void()> rerun) {
    if (!callback) return;
    subscribers_.push_back(std::move(callback));
    if (!alreadyDone || !rerun) return;
    std::weak_ptr<std::uint32_t> alive = alive_;
    // The weak pointer detects destruction and this number detects a reset: a rerun posted at 3
    // does nothing once the counter reads 4.
    const std::uint32_t generation = *alive_;
    Kiva::MainThreadQueue::Post([alive, generation, rerun = std::move(rerun)] {
        auto token = alive.lock();
        if (!token || *token != generation) return;
        rerun();
    });
}

void AsyncOperationCompletion::Remove(const AsyncOperationCallback& callback) {
    for (auto i = subscribers_.size(); i-- > 0;) {
        if (subscribers_[i] == callback) {
            subscribers_.erase(subscribers_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void AsyncOperationCompletion::Deliver(IAsyncOperation* op, Kiva::Object* result) {
    std::vector<AsyncOperationCallback> calling;
    // Swapping the list out first lets callbacks add subscribers or call Reset without disturbing
    // the loop; a subscriber added meanwhile waits for a later delivery.
    calling.swap(subscribers_);
    std::shared_ptr<std::uint32_t> keep = alive_;
    const std::uint32_t generation = *keep;
    for (const auto& cb : calling) {
        cb(op);
        if (*keep != generation) return;  // released by a subscriber
    }
    CompleteTask(result);
}

void AsyncOperationCompletion::CompleteTask(Kiva::Object* result) {
    if (task_ && !task_->isDone()) task_->TrySetResult(ResultValue(result));
}

Kiva::ObjectTask AsyncOperationCompletion::Task(bool done, Kiva::Object* result) {
    if (!task_) {
        task_.emplace();
        if (done) task_->TrySetResult(ResultValue(result));
    }
    return task_->GetTask();
}

void AsyncOperationCompletion::Reset() {
    subscribers_.clear();
    task_.reset();
    ++*alive_;
}

}  // namespace Zu::Vantor
