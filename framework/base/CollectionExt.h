#pragma once
// CollectionExt: helpers that add to or prune a list (std::vector, or any
// container with begin/end, push_back and erase, e.g. ListFromPool). A
// "missing" collection is passed as a null pointer.
#include <algorithm>
#include <memory>
#include <ranges>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Zu::Vantor {

class CollectionExt {
public:
    // Adds `element` unless `list` already holds an equal one; returns whether it was added.
    template <class List, class E>
    static bool AddUnique(List& list, const E& element) {
        if (std::find(list.begin(), list.end(), element) != list.end()) return false;
        list.push_back(element);
        return true;
    }

    // AddUnique for each element of `collection` in order; returns the number added.
    template <class List, std::ranges::input_range Range>
    static int AddUniqueRange(List& list, const Range& collection) {
        int added = 0;
        for (const auto& e : collection)
            if (AddUnique(list, e)) ++added;
        return added;
    }
    template <class List, class Range>
    static int AddUniqueRange(List& list, const Range* collection) {
        return collection ? AddUniqueRange(list, *collection) : 0;
    }

    // Appends every element of `range` in order, duplicates included.
    template <class List, std::ranges::input_range Range>
    static void AddRange(List& list, const Range& range) {
        for (const auto& e : range) list.push_back(e);
    }
    template <class List, class Range>
    static void AddRange(List& list, const Range* range) {
        if (range) AddRange(list, *range);
    }

    // Removes every entry that is empty: a null pointer, an empty smart
    // pointer, a Ref or pointer to a destroyed engine object. The order of
    // the rest is kept.
    template <class List>
    static void RemoveAllNulls(List& list) {
        std::erase_if(list, [](const auto& e) { return IsNullEntry(e); });
    }

private:
    template <class E>
    static bool IsNullEntry(const E& e) {
        if constexpr (std::is_pointer_v<E> && std::is_convertible_v<E, const Kiva::Object*>) {
            return Kiva::IsMissing(e);
        } else if constexpr (requires { e == nullptr; }) {
            return e == nullptr;  // Ref<T> also answers true when destroyed
        } else {
            return false;
        }
    }
};

}  // namespace Zu::Vantor
