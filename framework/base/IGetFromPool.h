#pragma once
// IGetFromPool: implemented by objects that want to hear when a pool hands
// them out. The pool calls the hook right after taking the object from its
// cache (or creating it), before the caller sees it.
namespace Zu::Vantor {

class IObjectPool;

class IGetFromPool {
public:
    virtual ~IGetFromPool() = default;
    // Called by the pool only; `pool` is the pool handing the object out.
    virtual void onGetFromPool(IObjectPool* pool) = 0;

protected:
    IGetFromPool() = default;
    IGetFromPool(const IGetFromPool&) = default;
    IGetFromPool& operator=(const IGetFromPool&) = default;
};

}  // namespace Zu::Vantor
