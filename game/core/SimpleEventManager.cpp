/*
 * Keeps callbacks in per-type lists and runs one list on request. On, Off and DispatchMsg pass
 * through Usable first, while the two const queries skip that check and just find an empty map
 * after disposal. Nothing here sets disposed_ back to false, so disposal is final for the
 * instance.
 */
#include "game/core/SimpleEventManager.h"

#include <string>

#include "engine/core/Log.h"

namespace Tavo::Game {

bool SimpleEventManager::Usable(const char* what) const {
    if (!disposed_) return true;
    Kiva::Log::Error(std::string("SimpleEventManager.") + what + " after Dispose");
    return false;
}

void SimpleEventManager::On(MessageType type, Handler handler) {
    if (!Usable("On")) return;
    subscribers[type].push_back(std::move(handler));
}

void SimpleEventManager::Off(MessageType type, const Handler& handler) {
    if (!Usable("Off")) return;
    auto it = subscribers.find(type);
    if (it == subscribers.end()) return;
    auto& list = it->second;
    // The test reads i before lowering it, so the unsigned index never wraps: size 3 visits 2, 1,
    // 0, and an empty list is not entered.
    for (auto i = list.size(); i-- > 0;) {
        if (list[i] == handler) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void SimpleEventManager::DispatchMsg(MessageType type, const std::any& parameter) {
    if (!Usable("DispatchMsg")) return;
    auto it = subscribers.find(type);
    if (it == subscribers.end() || it->second.empty()) return;
    // A callback removed by an earlier one still runs in this dispatch.
    const std::vector<Handler> snapshot = it->second;  // handlers may add or remove
    for (const auto& h : snapshot) h(parameter);
}

void SimpleEventManager::Dispose() {
    subscribers.clear();
    disposed_ = true;
}

bool SimpleEventManager::HasEntry(MessageType type) const { return subscribers.count(type) != 0; }

std::size_t SimpleEventManager::HandlerCount(MessageType type) const {
    auto it = subscribers.find(type);
    return it == subscribers.end() ? 0 : it->second.size();
}

}  // namespace Tavo::Game
