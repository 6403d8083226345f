#pragma once
// ObjectPool<T>: a pool of plain heap objects of one type.
//
// Ownership: the pool owns the objects it caches. GetObject hands ownership of
// one object to the caller until the caller gives it back with ReleaseObject,
// exactly once, and stops using it. The pool keeps no record of what it handed
// out and has no capacity limit. An object released while the pool already
// caches it is never cached twice (it would later go to two callers and be
// deleted twice): debug builds stop at an assertion naming the fix, release
// builds log an error and ignore the second release.
//
// Hooks: an object implementing IGetFromPool hears onGetFromPool right after
// it is handed out; one implementing IReleaseToPool hears onReleaseToPool when
// it comes back, before it is cached. ClearCache and PreloadCache call no hook.
//
// Instance() is the pool shared by all users of T. It is created on first use
// and lives for the whole run (it is never destroyed, so objects released from
// other static destructors still find it). Pools made with the constructor are
// separate pools and delete their cached objects when destroyed.
//
// Main thread only; no locks.
#include <cassert>
#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "framework/base/IGetFromPool.h"
#include "framework/base/IObjectPool.h"
#include "framework/base/IReleaseToPool.h"
#include "framework/base/PoolObject.h"

namespace Zu::Vantor {

template <class T>
    requires std::default_initializable<T>
class ObjectPool : public IObjectPool {
public:
    ObjectPool() = default;
    ~ObjectPool() override = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The pool shared by all users of T.
    static ObjectPool& Instance() {
        static ObjectPool* const instance = new ObjectPool();
        return *instance;
    }

    // Objects this pool created, less those dropped by ClearCache.
    int countAll() const { return countAll_; }
    // Objects handed out and not yet returned.
    int countActive() const { return countAll_ - countInactive(); }
    // Objects cached in the pool.
    int countInactive() const { return static_cast<int>(m_Stack.size()); }

    const Kiva::Type& objectType() const override { return Kiva::TypeOf<T>(); }

    // The most recently released cached object, or a new one.
    T* GetObject() {
        T* element;
        if (!m_Stack.empty()) {
            element = m_Stack.back().release();
            m_Stack.pop_back();
            cached_.erase(element);
        } else {
            element = new T();
            ++countAll_;
        }
        if constexpr (std::is_base_of_v<IGetFromPool, T>) {
            static_cast<IGetFromPool*>(element)->onGetFromPool(this);
        }
        return element;
    }

    PoolObject GetObjectTypeless() override { return PoolObject::From<T>(GetObject()); }

    // Takes `element` back; null is ignored.
    void ReleaseObject(T* element) {
        if (!element) return;
        if (cached_.contains(element)) {
            ReportSecondRelease();
            return;
        }
        if constexpr (std::is_base_of_v<IReleaseToPool, T>) {
            static_cast<IReleaseToPool*>(element)->onReleaseToPool(this);
        }
        m_Stack.emplace_back(element);
        cached_.insert(element);
    }

    // Releases *element and empties the caller's variable.
    void ReleaseObject(T** element) {
        if (!element) return;
        T* e = *element;
        *element = nullptr;
        ReleaseObject(e);
    }

    void ReleaseObject(std::nullptr_t) {}

    // Releases `obj` when it is a T; anything else is ignored.
    void ReleaseObject(PoolObject obj) override { ReleaseObject(obj.As<T>()); }

    // Drops (deletes) every cached object without calling a hook.
    void ClearCache() {
        countAll_ -= countInactive();
        m_Stack.clear();
        cached_.clear();
    }

    // Creates `count` objects ahead of use and caches them; no hook is called.
    void PreloadCache(int count) {
        for (int i = 0; i < count; ++i) {
            m_Stack.emplace_back(new T());
            cached_.insert(m_Stack.back().get());
            ++countAll_;
        }
    }

private:
    static void ReportSecondRelease() {
        constexpr const char* kMessage =
            "ObjectPool: an object the pool already caches was released again; release each object exactly once "
            "(ReleaseObject(&variable) empties the caller's variable)";
        Kiva::Log::Error(kMessage);
        assert(!"ObjectPool: an object the pool already caches was released again; release each object exactly once "
                "(ReleaseObject(&variable) empties the caller's variable)");
    }

    // Cached objects; the back is handed out first.
    std::vector<std::unique_ptr<T>> m_Stack;
    std::unordered_set<const T*> cached_;  // the objects of m_Stack, for the double-release check
    int countAll_ = 0;
};

}  // namespace Zu::Vantor
