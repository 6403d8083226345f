/*
 * Caches wait objects by millisecond count, with one map for scaled time and one for real time.
 * Returned references stay valid because entries are not erased and each object sits behind a
 * unique_ptr, unmoved when the map grows.
 */
#include "framework/base/Awaiters.h"

namespace Zu::Vantor {

std::unordered_map<int, std::unique_ptr<Kiva::WaitSeconds>>& Awaiters::_milliSeconds() {
    static auto* cache = new std::unordered_map<int, std::unique_ptr<Kiva::WaitSeconds>>();
    return *cache;
}

std::unordered_map<int, std::unique_ptr<Kiva::WaitRealSeconds>>& Awaiters::_realMilliSeconds() {
    static auto* cache = new std::unordered_map<int, std::unique_ptr<Kiva::WaitRealSeconds>>();
    return *cache;
}

const Kiva::WaitSeconds& Awaiters::MilliSeconds(int milliSeconds) {
    auto& slot = _milliSeconds()[milliSeconds];
    // The cast comes before the division: 500 gives 0.5, where integer division would give 0.
    if (!slot) slot = std::make_unique<Kiva::WaitSeconds>(static_cast<float>(milliSeconds) / 1000.0f);
    return *slot;
}

const Kiva::WaitRealSeconds& Awaiters::MilliSecondsRealtime(int milliSeconds) {
    auto& slot = _realMilliSeconds()[milliSeconds];
    if (!slot) slot = std::make_unique<Kiva::WaitRealSeconds>(static_cast<float>(milliSeconds) / 1000.0f);
    return *slot;
}

}  // namespace Zu::Vantor
