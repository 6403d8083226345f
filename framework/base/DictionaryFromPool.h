#pragma once
// DictionaryFromPool: a pooled dictionary from TKey to TValue. See PooledContainer.h for
// the calling pattern: draw from InstancePool(), use, Dispose() once.
#include <unordered_map>

#include "framework/base/PooledContainer.h"

namespace Zu::Vantor {

template <class TKey, class TValue>
class DictionaryFromPool final : public PooledContainer<DictionaryFromPool<TKey, TValue>, std::unordered_map<TKey, TValue>> {
public:
    using PooledContainer<DictionaryFromPool<TKey, TValue>, std::unordered_map<TKey, TValue>>::PooledContainer;
};

}  // namespace Zu::Vantor
