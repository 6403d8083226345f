#pragma once
// AutoResetEvent: a wake-up signal for one waiting thread. Set() leaves the
// event signalled until exactly one Wait() consumes it; several Set() calls
// before a Wait() collapse into one wake-up.
//
// Thread safety: every function may be called from any thread. Set() is
// cheap when nobody waits (no lock is taken), so producers can signal after
// every item they queue.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Kiva {

class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initiallySignaled = false) : signaled_(initiallySignaled) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Signals the event: wakes one waiter, or lets the next Wait() return at once.
    void Set();
    // Clears a pending signal without waiting.
    void Reset();
    // Blocks until the event is signalled, then clears it.
    void Wait();
    // As Wait(), for at most `timeout`; true when the signal was consumed.
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    std::atomic<bool> signaled_;
    std::atomic<int> waiters_{0};  // threads inside the slow path of Wait/WaitFor
    std::mutex mutex_;
    std::condition_variable cv_;
};

}  // namespace Kiva
