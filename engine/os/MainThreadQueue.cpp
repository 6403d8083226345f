#include "engine/os/MainThreadQueue.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Kiva {

namespace {

// Two lists swapped at each drain: both keep their capacity, so a steady
// stream of continuations allocates nothing beyond the callables themselves.
struct QueueState {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;  // guarded by mutex
    std::atomic<bool> hasPending{false};         // pending is not empty; read without the lock
    std::vector<std::function<void()>> running;  // main thread only
    bool draining = false;                       // main thread only
};

QueueState& Q() {
    static QueueState q;
    return q;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> continuation) {
    if (!continuation) return;
    QueueState& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.pending.push_back(std::move(continuation));
    q.hasPending.store(true, std::memory_order_release);
}

std::size_t MainThreadQueue::pendingCount() {
    QueueState& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.pending.size();
}

void MainThreadQueue::Drain() {
    QueueState& q = Q();
    if (q.draining) return;
    // The idle frame takes no lock. A post racing with this test is seen by
    // the next drain, as if it had come after this one.
    if (!q.hasPending.load(std::memory_order_acquire)) return;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.pending.empty()) return;
        q.running.swap(q.pending);
        q.hasPending.store(false, std::memory_order_relaxed);
    }
    q.draining = true;
    for (auto& continuation : q.running) {
        try {
            continuation();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Exception(std::string_view("MainThreadQueue: an unknown exception escaped a continuation"));
        }
        continuation = nullptr;  // release captures now, in order
    }
    q.running.clear();
    q.draining = false;
}

void MainThreadQueue::Clear() {
    QueueState& q = Q();
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        dropped.swap(q.pending);
        q.hasPending.store(false, std::memory_order_relaxed);
    }
    // Destroyed outside the lock: a capture's destructor may post.
}

}  // namespace Kiva
