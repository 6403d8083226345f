#pragma once
// ListFromPool: a pooled list of T. See PooledContainer.h for
// the calling pattern: draw from InstancePool(), use, Dispose() once.
#include <vector>

#include "framework/base/PooledContainer.h"

namespace Zu::Vantor {

template <class T>
class ListFromPool final : public PooledContainer<ListFromPool<T>, std::vector<T>> {
public:
    using PooledContainer<ListFromPool<T>, std::vector<T>>::PooledContainer;
};

}  // namespace Zu::Vantor
