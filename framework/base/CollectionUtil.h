#pragma once
// CollectionUtil: tests and helpers for collections that may be missing
// (passed as null pointers).
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace Zu::Vantor {

class CollectionUtil {
public:
    // True when `collection` is missing or has no elements.
    template <class Collection>
    static bool IsNullOrEmpty(const Collection* collection) {
        return collection == nullptr || std::empty(*collection);
    }
    template <class Collection>
        requires(!std::is_pointer_v<Collection> && !std::is_null_pointer_v<Collection>)
    static bool IsNullOrEmpty(const Collection& collection) {
        return std::empty(collection);
    }
    template <class Collection>
    static bool IsNullOrEmpty(const std::unique_ptr<Collection>& collection) {
        return IsNullOrEmpty(collection.get());
    }
    template <class Collection>
    static bool IsNullOrEmpty(const std::shared_ptr<Collection>& collection) {
        return IsNullOrEmpty(collection.get());
    }

    // The same test for a collection whose element type the caller does not
    // name; it only needs a size.
    template <class Collection>
    static bool IsNullOrEmptyTypeless(const Collection* collection) {
        return collection == nullptr || std::size(*collection) == 0;
    }

    // Clears the list `list` holds, or makes a new empty one and stores it there.
    template <class T>
    static std::vector<T>& ClearOrNewList(std::unique_ptr<std::vector<T>>& list) {
        if (list) {
            list->clear();
        } else {
            list = std::make_unique<std::vector<T>>();
        }
        return *list;
    }
};

}  // namespace Zu::Vantor
