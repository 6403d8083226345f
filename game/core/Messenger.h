#pragma once
// The game's global message hub: a table from a message name to the callbacks
// registered for it. Code that changes something broadcasts a name with up to
// six typed arguments; screens and services add and remove callbacks.
//
// Rules:
// - All callbacks of one message share one signature. Adding a callback of
//   another signature throws ListenerError; broadcasting with another
//   signature throws BroadcastError and calls nothing; removing with another
//   signature throws TypeCastError and changes nothing.
// - Callbacks run in the order added; the same callback added twice runs
//   twice. Removing takes out the last equal callback (identity as in
//   Kiva::Action); a message whose last callback is removed loses its entry.
// - Removing from or broadcasting to a name without an entry does nothing.
// - A broadcast calls the callbacks held when it started: adds and removes made
//   by a callback take effect from the next broadcast. An exception thrown by a
//   callback ends the broadcast there and reaches the broadcaster.
//
// Broadcast takes its argument types explicitly, so that a literal cannot
// silently pick another signature: Messenger::Broadcast<std::string>(name, "x").
//
// The table is created on first use, together with the persistent scene
// object "MessengerHelper" (game/core/MessengerHelper.h), and lives for the
// whole run; scene loads never clear it. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"

namespace Tavo::Game {

// A message callback of zero to six arguments: Callback<>, Callback<int>, ...
template <class... A>
using Callback = Kiva::Action<A...>;

// Adding a callback whose signature differs from the registered ones.
class ListenerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Broadcasting with a signature that differs from the registered callbacks'.
class BroadcastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Removing a callback of a signature that differs from the registered ones'.
class TypeCastError : public std::bad_cast {
public:
    explicit TypeCastError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

namespace detail {
// Readable name of one argument type ("int", "std::string", ...).
std::string ArgTypeName(const std::type_info& info);

// "Callback" or "Callback<int, bool>".
template <class... A>
std::string CallbackTypeName() {
    if constexpr (sizeof...(A) == 0) {
        return "Callback";
    } else {
        std::string name = "Callback<";
        bool first = true;
        ((name += (first ? "" : ", ") + ArgTypeName(typeid(A)), first = false), ...);
        return name + ">";
    }
}
}  // namespace detail

class Messenger {
public:
    static constexpr std::size_t MaxArguments = 6;

    template <class... A>
        requires(sizeof...(A) <= MaxArguments)
    static void AddListener(std::string_view eventType, Callback<A...> handler) {
        if (!handler) {
            ReportNullCallback(eventType);
            return;
        }
        auto& slot = Slot(eventType);
        if (slot && slot->type != typeid(Callback<A...>)) {
            throw ListenerError(ListenerErrorText(eventType, slot->typeName, detail::CallbackTypeName<A...>()));
        }
        auto next = std::make_shared<Entry<A...>>();
        if (slot) next->callbacks = static_cast<const Entry<A...>&>(*slot).callbacks;
        next->callbacks.push_back(std::move(handler));
        slot = std::move(next);
    }

    template <class... A>
        requires(sizeof...(A) <= MaxArguments)
    static void RemoveListener(std::string_view eventType, const Callback<A...>& handler) {
        const EntryBase* held = Find(eventType);
        if (!held) return;
        if (held->type != typeid(Callback<A...>)) {
            throw TypeCastError(TypeCastErrorText(eventType, held->typeName, detail::CallbackTypeName<A...>()));
        }
        const auto& callbacks = static_cast<const Entry<A...>&>(*held).callbacks;
        for (std::size_t i = callbacks.size(); i-- > 0;) {
            if (callbacks[i] == handler) {
                auto next = std::make_shared<Entry<A...>>();
                next->callbacks = callbacks;
                next->callbacks.erase(next->callbacks.begin() + static_cast<std::ptrdiff_t>(i));
                if (next->callbacks.empty())
                    Erase(eventType);
                else
                    Slot(eventType) = std::move(next);
                return;
            }
        }
    }

    // The argument types are given explicitly (see above); they must match the
    // registered callbacks' exactly.
    template <class... A>
        requires(sizeof...(A) <= MaxArguments)
    static void Broadcast(std::string_view eventType, std::type_identity_t<A>... args) {
        std::shared_ptr<const EntryBase> snapshot = FindShared(eventType);
        if (!snapshot) return;
        if (snapshot->type != typeid(Callback<A...>)) throw BroadcastError(BroadcastErrorText(eventType));
        for (const auto& callback : static_cast<const Entry<A...>&>(*snapshot).callbacks) callback(args...);
    }

    // Operations the game's flow does not call.
    static void MarkAsPermanent(std::string_view eventType);
    // Drops every message whose name was not marked permanent.
    static void Cleanup();
    static void PrintEventTable();
    // Drops the message's entry entirely, when it has one.
    static void RemovedUIMgrOnBroad(std::string_view eventType);

private:
    struct EntryBase {
        EntryBase(const std::type_info& t, std::string name) : type(t), typeName(std::move(name)) {}
        virtual ~EntryBase() = default;
        std::type_index type;
        std::string typeName;
    };

    // Entries are immutable once stored; changes store a new copy, so that a
    // running broadcast keeps iterating the list it started with.
    template <class... A>
    struct Entry final : EntryBase {
        Entry() : EntryBase(typeid(Callback<A...>), detail::CallbackTypeName<A...>()) {}
        std::vector<Callback<A...>> callbacks;
    };

    // Ordered by name, so that the printed table is stable. A present name
    // always holds at least one callback.
    using EventTable = std::map<std::string, std::shared_ptr<const EntryBase>, std::less<>>;
    static EventTable& Table();

    // The entry slot of a name, created empty when missing.
    static std::shared_ptr<const EntryBase>& Slot(std::string_view eventType);
    static const EntryBase* Find(std::string_view eventType);
    static std::shared_ptr<const EntryBase> FindShared(std::string_view eventType);
    static void Erase(std::string_view eventType);

    static void ReportNullCallback(std::string_view eventType);
    static std::string ListenerErrorText(std::string_view eventType, std::string_view held, std::string_view added);
    static std::string TypeCastErrorText(std::string_view eventType, std::string_view held, std::string_view removed);
    static std::string BroadcastErrorText(std::string_view eventType);
};

}  // namespace Tavo::Game
