#pragma once
// IndexedSet<T>: a list of unique items with constant-time Contains,
// IndexOf and Remove. Removal moves the last item into the freed position, so
// the order of the items is not kept; Insert at a position is therefore not
// offered and throws NotSupportedException.
//
// Iteration walks the positions 0, 1, ... while the position is below the
// current Count (read again at every step), so removing the current item
// during a walk skips the item moved into its place but never runs past the end.
//
// T needs std::hash and ==. A bad position prints an error and changes
// nothing; operator[] on a bad position throws std::out_of_range. Main thread only.
#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "framework/base/NotSupportedException.h"

namespace Zu::Vantor {

template <class T>
class IndexedSet {
public:
    IndexedSet() = default;
    explicit IndexedSet(int capacity) {
        if (capacity > 0) {
            m_List.reserve(static_cast<std::size_t>(capacity));
            m_Dictionary.reserve(static_cast<std::size_t>(capacity));
        }
    }

    const T& operator[](int index) const { return m_List.at(static_cast<std::size_t>(index)); }

    // Puts `value` at `index` in place of the item there. `value` must not be
    // present at another position.
    void Set(int index, const T& value) {
        if (!ValidIndex(index, "Set")) return;
        T& slot = m_List[static_cast<std::size_t>(index)];
        m_Dictionary.erase(slot);
        slot = value;
        m_Dictionary[value] = index;
    }

    int IndexOf(const T& item) const {
        auto found = m_Dictionary.find(item);
        return found == m_Dictionary.end() ? -1 : found->second;
    }

    [[noreturn]] void Insert(int /*index*/, const T& /*item*/) {
        throw NotSupportedException("Random Insertion is semantically invalid, since this structure does not guarantee ordering.");
    }

    // Removes the item at `index`; the last item takes its place.
    void RemoveAt(int index) {
        if (!ValidIndex(index, "RemoveAt")) return;
        const std::size_t i = static_cast<std::size_t>(index);
        m_Dictionary.erase(m_List[i]);
        const std::size_t last = m_List.size() - 1;
        if (i != last) {
            m_List[i] = std::move(m_List[last]);
            m_Dictionary[m_List[i]] = index;
        }
        m_List.pop_back();
    }

    int Count() const { return static_cast<int>(m_List.size()); }
    bool IsReadOnly() const { return false; }

    void Add(const T& item) { AddUnique(item); }

    // Appends `item` unless present; returns whether it was added.
    bool AddUnique(const T& item) {
        if (m_Dictionary.find(item) != m_Dictionary.end()) return false;
        m_List.push_back(item);
        m_Dictionary[item] = static_cast<int>(m_List.size()) - 1;
        return true;
    }

    void Clear() {
        m_List.clear();
        m_Dictionary.clear();
    }

    bool Contains(const T& item) const { return m_Dictionary.find(item) != m_Dictionary.end(); }

    // Writes the items in their current order into `array` from `arrayIndex`
    // on. When they do not fit, logs an error and writes nothing.
    void CopyTo(std::span<T> array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + m_List.size() > array.size()) {
            Kiva::Log::Error("IndexedSet.CopyTo: the array is too small for the items");
            return;
        }
        std::copy(m_List.begin(), m_List.end(), array.begin() + arrayIndex);
    }

    bool Remove(const T& item) {
        auto found = m_Dictionary.find(item);
        if (found == m_Dictionary.end()) return false;
        RemoveAt(found->second);
        return true;
    }

    // Removes every item `match` accepts. After a removal the same position is
    // looked at again, since another item has moved there.
    template <class Predicate>
    void RemoveAll(Predicate match) {
        int i = 0;
        while (i < Count()) {
            if (match(m_List[static_cast<std::size_t>(i)])) {
                RemoveAt(i);
            } else {
                ++i;
            }
        }
    }

    // Sorts with `sortLayoutFunction(a, b)` returning <0, 0 or >0, then records
    // every item's new position. A merge sort is used because callers pass
    // tolerance-based comparisons that are not strict weak orders, on which
    // std::sort may read outside the range.
    template <class Comparison>
    void Sort(Comparison sortLayoutFunction) {
        std::stable_sort(m_List.begin(), m_List.end(),
                         [&](const T& a, const T& b) { return sortLayoutFunction(a, b) < 0; });
        for (std::size_t i = 0; i < m_List.size(); ++i) m_Dictionary[m_List[i]] = static_cast<int>(i);
    }

    int Capacity() const { return static_cast<int>(m_List.capacity()); }
    void SetCapacity(int capacity) {
        if (capacity > 0) m_List.reserve(static_cast<std::size_t>(capacity));
    }

    class Sentinel {};
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const IndexedSet* set, int position) : set_(set), position_(position) {}
        const T& operator*() const { return (*set_)[position_]; }
        const T* operator->() const { return &(*set_)[position_]; }
        Iterator& operator++() { ++position_; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++position_; return old; }
        bool operator==(const Iterator& o) const { return set_ == o.set_ && position_ == o.position_; }
        friend bool operator==(const Iterator& it, Sentinel) { return it.position_ >= it.set_->Count(); }

    private:
        const IndexedSet* set_ = nullptr;
        int position_ = 0;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Sentinel end() const { return {}; }

private:
    bool ValidIndex(int index, const char* what) const {
        if (index >= 0 && index < Count()) return true;
        Kiva::Log::Error(std::string("IndexedSet.") + what + ": index out of range");
        return false;
    }

    std::vector<T> m_List;
    std::unordered_map<T, int> m_Dictionary;
};

}  // namespace Zu::Vantor
