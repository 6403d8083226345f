#include "framework/base/Awaiters.h"

namespace Zu::Vantor {

std::unordered_map<int, std::unique_ptr<Kiva::WaitForSeconds>>& Awaiters::_milliSeconds() {
    static auto* cache = new std::unordered_map<int, std::unique_ptr<Kiva::WaitForSeconds>>();
    return *cache;
}

std::unordered_map<int, std::unique_ptr<Kiva::WaitForSecondsRealtime>>& Awaiters::_realMilliSeconds() {
    static auto* cache = new std::unordered_map<int, std::unique_ptr<Kiva::WaitForSecondsRealtime>>();
    return *cache;
}

const Kiva::WaitForSeconds& Awaiters::MilliSeconds(int milliSeconds) {
    auto& slot = _milliSeconds()[milliSeconds];
    if (!slot) slot = std::make_unique<Kiva::WaitForSeconds>(static_cast<float>(milliSeconds) / 1000.0f);
    return *slot;
}

const Kiva::WaitForSecondsRealtime& Awaiters::MilliSecondsRealtime(int milliSeconds) {
    auto& slot = _realMilliSeconds()[milliSeconds];
    if (!slot) slot = std::make_unique<Kiva::WaitForSecondsRealtime>(static_cast<float>(milliSeconds) / 1000.0f);
    return *slot;
}

}  // namespace Zu::Vantor
