#pragma once
// HashSetFromPool: a pooled hash set of T (the type's std::hash and ==). See PooledContainer.h for
// the calling pattern: draw from InstancePool(), use, Dispose() once.
#include <unordered_set>

#include "framework/base/PooledContainer.h"

namespace Zu::Vantor {

template <class T>
class HashSetFromPool final : public PooledContainer<HashSetFromPool<T>, std::unordered_set<T>> {
public:
    using PooledContainer<HashSetFromPool<T>, std::unordered_set<T>>::PooledContainer;
};

}  // namespace Zu::Vantor
