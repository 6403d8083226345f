#include "engine/os/AutoResetEvent.h"

namespace Kiva {

// The signal itself is the atomic flag; the mutex and condition variable only
// park waiters. A setter reads `waiters_` after raising the flag and a waiter
// raises `waiters_` before testing the flag (both sequentially consistent),
// so either the setter sees the waiter and notifies it under the mutex, or the
// waiter sees the flag and never sleeps.

void AutoResetEvent::Set() {
    if (signaled_.exchange(true)) return;  // already signalled: the pending wake-up covers this one
    if (waiters_.load() == 0) return;
    {
        // Taking the mutex orders the notify after a waiter that tested the
        // flag has entered cv_.wait, so the wake-up cannot fall in between.
        std::lock_guard lock(mutex_);
    }
    cv_.notify_one();
}

void AutoResetEvent::Reset() { signaled_.store(false); }

void AutoResetEvent::Wait() {
    if (signaled_.exchange(false)) return;
    std::unique_lock lock(mutex_);
    waiters_.fetch_add(1);
    while (!signaled_.exchange(false)) cv_.wait(lock);
    waiters_.fetch_sub(1);
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    if (signaled_.exchange(false)) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    waiters_.fetch_add(1);
    bool got = false;
    while (!(got = signaled_.exchange(false))) {
        if (cv_.wait_until(lock, deadline) == std::cv_status::timeout) {
            got = signaled_.exchange(false);
            break;
        }
    }
    waiters_.fetch_sub(1);
    return got;
}

}  // namespace Kiva
