#pragma once
// LRUCache<T>: a set that remembers the order in which items were last added
// and, when full, drops the oldest item to make room for a new one.
//
// Add of a present item makes it the newest; Contains does not. When an Add
// evicts, DiscardingOldestItem is raised after the new item is in the cache,
// with the cache as sender and one argument object that the cache reuses for
// every eviction: a handler that keeps the evicted item copies `arg` during
// the call (or keeps a ShallowClone). Remove and Clear raise nothing.
//
// Capacity 0 means no limit. A negative capacity is a caller bug and throws
// std::invalid_argument("LRUCache capacity must be positive.").
//
// T needs std::hash and ==. Iteration runs from oldest to newest. Not
// copyable (the index holds list positions). Main thread only.
#include <cstddef>
#include <list>
#include <memory>
#include <span>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "framework/base/EventArgs_TObject.h"

namespace Zu::Vantor {

template <class T>
class LRUCache {
public:
    static constexpr int kDefaultCapacity = 1000;  // entries, when no capacity is given
    static int DefaultCapacity() { return kDefaultCapacity; }

    using const_iterator = typename std::list<T>::const_iterator;
    using DiscardEvent = Kiva::Event<LRUCache&, EventArgs_TObject<T>&>;

    LRUCache() : LRUCache(kDefaultCapacity) {}
    explicit LRUCache(int capacity) : Capacity_(capacity) {
        if (capacity < 0) throw std::invalid_argument("LRUCache capacity must be positive.");
    }
    LRUCache(const LRUCache&) = delete;
    LRUCache& operator=(const LRUCache&) = delete;

    int Count() const { return static_cast<int>(List.size()); }
    bool IsReadOnly() const { return false; }
    int Capacity() const { return Capacity_; }
    // The oldest item, or null when the cache is empty.
    const T* Oldest() const { return List.empty() ? nullptr : &List.front(); }

    // Adds `item` as the newest, or refreshes it when present. Evicts at most
    // the one oldest item, and only for an item that was not present.
    void Add(const T& item) {
        auto found = Index.find(item);
        if (found != Index.end()) {
            // splice keeps the node (and so the index entry) valid
            List.splice(List.end(), List, found->second);
            return;
        }
        bool evicted = false;
        if (Capacity_ != 0 && Count() >= Capacity_) {
            if (!_discardingOldestItemEventArgs) _discardingOldestItemEventArgs = std::make_unique<EventArgs_TObject<T>>();
            _discardingOldestItemEventArgs->arg = List.front();
            Index.erase(List.front());
            List.pop_front();
            evicted = true;
        }
        List.push_back(item);
        Index.emplace(List.back(), std::prev(List.end()));
        if (evicted && !DiscardingOldestItem.Empty()) DiscardingOldestItem.Invoke(*this, *_discardingOldestItemEventArgs);
    }

    // Presence only; the item's age is not refreshed.
    bool Contains(const T& item) const { return Index.find(item) != Index.end(); }

    // Removes `item`; returns whether it was present. No event.
    bool Remove(const T& item) {
        auto found = Index.find(item);
        if (found == Index.end()) return false;
        List.erase(found->second);
        Index.erase(found);
        return true;
    }

    // Removes every item. No event.
    void Clear() {
        Index.clear();
        List.clear();
    }

    // Writes the items, oldest first, into `array` from `arrayIndex` on. When
    // they do not fit, logs an error and writes nothing.
    void CopyTo(std::span<T> array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + List.size() > array.size()) {
            Kiva::Log::Error("LRUCache.CopyTo: the array is too small for the items");
            return;
        }
        std::size_t i = static_cast<std::size_t>(arrayIndex);
        for (const T& item : List) array[i++] = item;
    }

    const_iterator begin() const { return List.begin(); }
    const_iterator end() const { return List.end(); }

    // Raised after an Add that evicted the oldest item.
    DiscardEvent DiscardingOldestItem;

private:
    int Capacity_;
    // Items from oldest (front) to newest (back).
    std::list<T> List;
    // Each item's node in List.
    std::unordered_map<T, const_iterator> Index;
    // Made at the first eviction, reused for every later one.
    std::unique_ptr<EventArgs_TObject<T>> _discardingOldestItemEventArgs;
};

}  // namespace Zu::Vantor
