/*
 * Holds the one table that maps message names to listener entries, with the look-up, clean-up and
 * error-text parts that do not depend on a callback's signature. Every access goes through
 * Table(), which builds the table on first use. Entries are shared and const, so code holding one
 * from FindShared keeps it alive while the table's slot is replaced or erased. Names marked
 * permanent survive Cleanup, but not Erase.
 */
#include "game/core/Messenger.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include <cxxabi.h>

#include "engine/core/Log.h"
#include "game/core/MessengerHelper.h"

namespace Tavo::Game {
namespace {

std::vector<std::string>& PermanentMessages() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

namespace detail {

// Gives readable type names for messages, so int appears as "int" and not as its mangled form. The
// two string types are answered directly because their demangled names can be long template
// spellings. __cxa_demangle allocates with malloc, hence std::free as the deleter; if it fails,
// the raw name is returned.
std::string ArgTypeName(const std::type_info& info) {
    if (info == typeid(std::string)) return "std::string";
    if (info == typeid(std::string_view)) return "std::string_view";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info.name());
}

}  // namespace detail

// MessengerHelper::Create() runs while the static is being initialised, so it must not call back
// into Table(): re-entering that declaration on the same thread is undefined behaviour.
Messenger::EventTable& Messenger::Table() {
    static EventTable table;
    // The hub's scene object comes with its first use; the hub never releases it.
    [[maybe_unused]] static const MessengerHelper* const helper = MessengerHelper::Create();
    return table;
}

// Returns the slot by reference so the caller can assign a new entry, and adds a null one for an
// unknown name. Find and FindShared answer null for such a slot just as for a missing name.
std::shared_ptr<const Messenger::EntryBase>& Messenger::Slot(std::string_view eventType) {
    EventTable& table = Table();
    auto it = table.find(eventType);
    if (it == table.end()) it = table.emplace(std::string(eventType), nullptr).first;
    return it->second;
}

// The pointer is borrowed: erasing or replacing the entry may destroy it. Use FindShared where the
// entry must outlive such a change.
const Messenger::EntryBase* Messenger::Find(std::string_view eventType) {
    EventTable& table = Table();
    auto it = table.find(eventType);
    return it == table.end() ? nullptr : it->second.get();
}

std::shared_ptr<const Messenger::EntryBase> Messenger::FindShared(std::string_view eventType) {
    EventTable& table = Table();
    auto it = table.find(eventType);
    return it == table.end() ? nullptr : it->second;
}

void Messenger::Erase(std::string_view eventType) {
    EventTable& table = Table();
    auto it = table.find(eventType);
    if (it != table.end()) table.erase(it);
}

void Messenger::MarkAsPermanent(std::string_view eventType) {
    auto& names = PermanentMessages();
    if (std::find(names.begin(), names.end(), eventType) == names.end()) names.emplace_back(eventType);
}

void Messenger::Cleanup() {
    const auto& keep = PermanentMessages();
    EventTable& table = Table();
    for (auto it = table.begin(); it != table.end();) {
        // erase returns the next iterator, so the loop never advances from a removed element. With
        // A, B and C in the table and B permanent, only B remains.
        if (std::find(keep.begin(), keep.end(), it->first) == keep.end())
            it = table.erase(it);
        else
            ++it;
    }
}

void Messenger::PrintEventTable() {
    Kiva::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
    for (const auto& [name, entry] : Table()) {
        Kiva::Log::Info("\t\t\t" + name + "\t\t" + (entry ? entry->typeName : std::string()));
    }
    Kiva::Log::Info("\n");
}

// Drops the name's whole entry at once, without consulting the permanent list; an absent name
// changes nothing.
void Messenger::RemovedUIMgrOnBroad(std::string_view eventType) { Erase(eventType); }

// Logs and returns, so the caller itself must stop before storing the empty callback.
void Messenger::ReportNullCallback(std::string_view eventType) {
    Kiva::Log::Error("Messenger: an empty callback cannot be added to " + std::string(eventType));
}

std::string Messenger::ListenerErrorText(std::string_view eventType, std::string_view held, std::string_view added) {
    return "Attempting to add listener with inconsistent signature for event type " + std::string(eventType) +
           ". Current listeners have type " + std::string(held) + " and listener being added has type " +
           std::string(added);
}

std::string Messenger::TypeCastErrorText(std::string_view eventType, std::string_view held, std::string_view removed) {
    return "Unable to cast the listeners of event type " + std::string(eventType) + " (" + std::string(held) + ") to " +
           std::string(removed);
}

std::string Messenger::BroadcastErrorText(std::string_view eventType) {
    return "Broadcasting message \"" + std::string(eventType) +
           "\" but listeners have a different signature than the broadcaster.";
}

}  // namespace Tavo::Game
