#pragma once
// IObjectPool: the contract every pool of the framework fulfils, the plain
// ObjectPool<T> as well as the scene-object pools. Callers that do not know
// the pool's element type use this interface; the object then travels as a
// PoolObject (address plus type).
//
// Main thread only.
#include "engine/core/TypeInfo.h"
#include "framework/base/PoolObject.h"

namespace Zu::Vantor {

class IObjectPool {
public:
    virtual ~IObjectPool() = default;

    // The type of the objects this pool hands out.
    virtual const Kiva::Type& objectType() const = 0;
    // Hands out one object. The caller holds it until it releases it to the
    // same pool, exactly once.
    virtual PoolObject GetObjectTypeless() = 0;
    // Takes an object back. An empty object, or one of a type the pool does
    // not hand out, is ignored.
    virtual void ReleaseObject(PoolObject obj) = 0;

protected:
    IObjectPool() = default;
    IObjectPool(const IObjectPool&) = default;
    IObjectPool& operator=(const IObjectPool&) = default;
};

}  // namespace Zu::Vantor
