#include "engine/os/ThreadPool.h"

#include <exception>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace Kiva {

ThreadPool::ThreadPool(int maxThreads) : maxThreads_(maxThreads < 1 ? 1 : maxThreads) {}

ThreadPool::~ThreadPool() { Shutdown(); }

ThreadPool& ThreadPool::Shared() {
    static ThreadPool* pool = new ThreadPool(kSharedMaxThreads);
    return *pool;
}

bool ThreadPool::QueueWorkItem(std::function<void()> work) {
    if (!work) return false;
    std::unique_lock lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(work));
    // Each idle worker can take one queued item; start a worker for the rest.
    const bool needWorker = static_cast<std::size_t>(idle_) < queue_.size() &&
                            static_cast<int>(threads_.size()) < maxThreads_;
    if (needWorker) {
        try {
            threads_.emplace_back([this] { WorkerLoop(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) {
                queue_.pop_back();
                return false;  // nobody would ever run it
            }
            // Existing workers will take it once they are free.
        }
    }
    lock.unlock();
    workAvailable_.notify_one();
    return true;
}

void ThreadPool::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) return;  // stopping, and everything queued has run
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            work();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Exception(std::string_view("ThreadPool: unknown exception in a work item"));
        }
        work = nullptr;  // release what the item captured outside the lock
        lock.lock();
    }
}

void ThreadPool::Shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    workAvailable_.notify_all();
    for (auto& t : threads) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();  // called from one of our own items: cannot join itself
            continue;
        }
        t.join();
    }
}

bool ThreadPool::IsShutDown() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

int ThreadPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(threads_.size());
}

std::size_t ThreadPool::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace Kiva
