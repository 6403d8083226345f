#pragma once
// SimpleEventManager: an event table keyed by MessageType, each entry a list of
// callbacks taking one untyped argument. The game's live hub is Messenger;
// this table is offered alongside it and used by nothing in the game.
//
// Rules: On appends (creating the entry); Off removes the last equal callback
// (identity as in Kiva::Action) and keeps the entry even when it empties;
// DispatchMsg calls the callbacks held when it starts, in order, and an
// exception thrown by one ends the dispatch and reaches the caller. After
// Dispose the table is gone: every further call logs an error and does nothing.
// Main thread only.
#include <any>
#include <map>
#include <vector>

#include "engine/core/Delegate.h"
#include "framework/base/Singleton.h"
#include "game/core/MessageType.h"

namespace Tavo::Game {

class SimpleEventManager : public Singleton<SimpleEventManager> {
public:
    using Handler = Kiva::Action<const std::any&>;

    void On(MessageType type, Handler handler);
    void Off(MessageType type, const Handler& handler);
    void DispatchMsg(MessageType type, const std::any& parameter);
    void Dispose() override;

    bool HasEntry(MessageType type) const;
    std::size_t HandlerCount(MessageType type) const;

private:
    bool Usable(const char* what) const;

    std::map<MessageType, std::vector<Handler>> subscribers;
    bool disposed_ = false;
};

}  // namespace Tavo::Game
