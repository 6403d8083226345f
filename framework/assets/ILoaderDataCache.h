#pragma once
// ILoaderDataCache<TLoaderData>: the typed view of a record pool. A pool of a
// record subtype serves wherever a pool of its base record type is asked for
// (the scene pool hands out SceneLoaderData records as LoaderData of the
// loaded-scene type). Main thread only.
#include <string_view>

namespace Zu::Vantor::AASystem {

template <class TLoaderData>
class ILoaderDataCache {
public:
    virtual ~ILoaderDataCache() = default;

    // Replaces the free queue and the handed-out map by empty ones pre-sized to `capacity`.
    virtual void InitLoaderDataCache(int capacity) = 0;
    // A free (or new) record initialised for the load; null for an empty path.
    virtual TLoaderData* NewLoaderData(int handleID, std::string_view opPath, bool isInstance) = 0;
    virtual void ReturnDataToCache(int id) = 0;

protected:
    ILoaderDataCache() = default;
    ILoaderDataCache(const ILoaderDataCache&) = default;
    ILoaderDataCache& operator=(const ILoaderDataCache&) = default;
};

}  // namespace Zu::Vantor::AASystem
