#pragma once
// DataCacheBase: a pool of load records as the pool registry of AAS sees it
// (one pool per result type). Main thread only.
namespace Zu::Vantor::AASystem {

class DataCacheBase {
public:
    virtual ~DataCacheBase() = default;

    // Free records waiting in the pool.
    virtual int GetCacheSize() const = 0;
    // Forgets the handed-out and the free records (they are not released).
    virtual void ClearCache() = 0;
    // Takes the record handed out under `id` back; other ids are ignored.
    virtual void ReturnDataToCache(int id) = 0;

protected:
    DataCacheBase() = default;
    DataCacheBase(const DataCacheBase&) = default;
    DataCacheBase& operator=(const DataCacheBase&) = default;
};

}  // namespace Zu::Vantor::AASystem
