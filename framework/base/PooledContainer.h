#pragma once
// PooledContainer<Self, Container>: the shared part of the pooled containers
// (ListFromPool, DictionaryFromPool, HashSetFromPool, QueueFromPool). Each is
// the standard container plus the pool hooks and a Dispose that returns it to
// the pool that handed it out.
//
// Calling pattern: draw with Self::InstancePool().GetObject(), fill and read,
// then Dispose() (or ReleaseObject on the pool) exactly once and drop the
// pointer. A container made directly (on the stack, as a member) has no pool
// and its Dispose does nothing.
//
// Main thread only.
#include "framework/base/IGetFromPool.h"
#include "framework/base/IObjectPool.h"
#include "framework/base/IReleaseToPool.h"
#include "framework/base/ObjectPool.h"

namespace Zu::Vantor {

template <class Self, class Container>
class PooledContainer : public Container, public IGetFromPool, public IReleaseToPool {
public:
    using Container::Container;
    PooledContainer() = default;

    // The pool shared by every user of Self; the same object as
    // ObjectPool<Self>::Instance().
    static auto& InstancePool() { return ObjectPool<Self>::Instance(); }

    // Remembers the pool and starts empty.
    void onGetFromPool(IObjectPool* pool) override {
        _pool = pool;
        ClearContents();
    }

    // Drops the contents (and so every reference they held) and forgets the pool.
    void onReleaseToPool(IObjectPool* /*pool*/) override {
        ClearContents();
        _pool = nullptr;
    }

    // Returns the container to the pool that handed it out. Does nothing when
    // it lies in a pool already, was made directly, or came from a pool of
    // another kind. The caller must not use the container afterwards.
    virtual void Dispose() {
        if (!_pool) return;
        if (auto* own = dynamic_cast<ObjectPool<Self>*>(_pool)) own->ReleaseObject(static_cast<Self*>(this));
    }

    // The pool that handed the container out; null while it is cached or when made directly.
    IObjectPool* Pool() const { return _pool; }

private:
    void ClearContents() {
        if constexpr (requires(Container& c) { c.clear(); }) {
            Container::clear();
        } else {
            this->c.clear();  // std::queue has no clear(); its underlying container does
        }
    }

    IObjectPool* _pool = nullptr;
};

}  // namespace Zu::Vantor
