#pragma once
// IReleaseToPool: implemented by objects that reset themselves when they go
// back to a pool. The pool calls the hook when the object comes back, before
// it is cached.
namespace Zu::Vantor {

class IObjectPool;

class IReleaseToPool {
public:
    virtual ~IReleaseToPool() = default;
    // Called by the pool only; `pool` is the pool taking the object back.
    virtual void onReleaseToPool(IObjectPool* pool) = 0;

protected:
    IReleaseToPool() = default;
    IReleaseToPool(const IReleaseToPool&) = default;
    IReleaseToPool& operator=(const IReleaseToPool&) = default;
};

}  // namespace Zu::Vantor
