#pragma once
// LoaderDataCache<TRecord>: a pool of load records of one kind, registered in
// AAS under its result type. Free records are reused oldest first; a record
// is made only when none is free.
//
// Ownership: the pool owns every record it ever made for as long as the pool
// exists (ClearCache and InitLoaderDataCache forget records, they never free
// one that a handle may still name). Main thread only.
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeInfo.h"
#include "framework/assets/DataCacheBase.h"
#include "framework/assets/ILoaderDataCache.h"

namespace Zu::Vantor::AASystem {

template <class TRecord>
class LoaderDataCache final : public DataCacheBase, public ILoaderDataCache<typename TRecord::RecordBase> {
public:
    // Capacity used when a pool hands out its first record without having been pre-sized.
    static constexpr int kDefaultCapacity = 32;

    explicit LoaderDataCache(const Kiva::Type& keyType) : _keyType(&keyType) {}

    int GetCacheSize() const override { return _queue ? static_cast<int>(_queue->size()) : 0; }

    void ClearCache() override {
        _spawned.clear();
        if (_queue) _queue->clear();
    }

    void ReturnDataToCache(int id) override {
        auto it = _spawned.find(id);
        if (it == _spawned.end()) return;
        TRecord* record = it->second;
        _spawned.erase(it);
        if (!_queue) _queue.emplace();
        _queue->push_back(record);
    }

    void InitLoaderDataCache(int capacity) override {
        _queue.emplace();
        _spawned = {};
        _spawned.reserve(static_cast<std::size_t>(capacity > 0 ? capacity : 0));
        _owned.reserve(_owned.size() + static_cast<std::size_t>(capacity > 0 ? capacity : 0));
    }

    TRecord* NewLoaderData(int handleID, std::string_view opPath, bool isInstance) override {
        if (opPath.empty()) return nullptr;
        if (!_queue) InitLoaderDataCache(kDefaultCapacity);
        TRecord* record;
        if (!_queue->empty()) {
            record = _queue->front();
            _queue->pop_front();
        } else {
            _owned.push_back(std::make_unique<TRecord>());
            record = _owned.back().get();
        }
        record->InitData(handleID, opPath, _keyType, isInstance);
        _spawned[handleID] = record;
        return record;
    }

    // Records handed out and not yet returned.
    int SpawnedCount() const { return static_cast<int>(_spawned.size()); }

private:
    const Kiva::Type* _keyType;
    std::unordered_map<int, TRecord*> _spawned;
    std::optional<std::deque<TRecord*>> _queue;
    std::vector<std::unique_ptr<TRecord>> _owned;
};

}  // namespace Zu::Vantor::AASystem
