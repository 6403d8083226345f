#pragma once
// SyncMethods: the one compare-and-swap primitive the lock-free containers
// are built on.
#include <atomic>

namespace Zu::Vantor {

class SyncMethods {
public:
    // Atomically: when `location` holds `comparand`, store `newValue` and
    // return true; otherwise leave it and return false. Sequentially
    // consistent (a full barrier on both sides). Any thread.
    template <class T>
    static bool CAS(std::atomic<T>& location, T comparand, T newValue) {
        return location.compare_exchange_strong(comparand, newValue, std::memory_order_seq_cst);
    }
};

}  // namespace Zu::Vantor
