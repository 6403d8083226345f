#pragma once
// QueueFromPool: a pooled first-in first-out queue of T. See PooledContainer.h for
// the calling pattern: draw from InstancePool(), use, Dispose() once.
#include <queue>

#include "framework/base/PooledContainer.h"

namespace Zu::Vantor {

template <class T>
class QueueFromPool final : public PooledContainer<QueueFromPool<T>, std::queue<T>> {
public:
    using PooledContainer<QueueFromPool<T>, std::queue<T>>::PooledContainer;
};

}  // namespace Zu::Vantor
