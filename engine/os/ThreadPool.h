#pragma once
// ThreadPool: worker threads that run queued work items, oldest first.
//
// A worker is started when an item is queued while no worker is idle and
// fewer than `maxThreads` run, so a long-running item (the run log writer
// keeps one worker for the whole run) does not hold up short ones. Workers
// stay alive, idle, until Shutdown.
//
// An exception escaping a work item is logged at exception level and the
// worker goes on. Thread safety: QueueWorkItem and the counters may be called
// from any thread; Shutdown from any thread except a worker of this pool.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Kiva {

class ThreadPool {
public:
    // Upper bound of the shared pool's workers.
    static constexpr int kSharedMaxThreads = 8;

    explicit ThreadPool(int maxThreads);
    ~ThreadPool();  // Shutdown()
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool. Never destroyed, so work items may still run
    // while static objects are torn down; call Shutdown at the end of the run
    // to join its workers.
    static ThreadPool& Shared();

    // Queues `work`. False (nothing queued) for an empty function, after
    // Shutdown has begun, or when no worker exists and none can be started.
    bool QueueWorkItem(std::function<void()> work);

    // Refuses new work, lets the queued and running items finish, then joins
    // every worker. The pool cannot interrupt an item: tell long-running ones
    // to end first. Calling it again does nothing.
    void Shutdown();

    bool IsShutDown() const;
    int threadCount() const;
    std::size_t pendingCount() const;

private:
    void WorkerLoop();

    const int maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    bool stopping_ = false;
};

}  // namespace Kiva
