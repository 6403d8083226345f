#pragma once
// Ref<T>: a handle to an engine object that never dangles.
//
//   Ref<Enemy> e = obj->GetComponent<Enemy>();
//   ...                       // a frame later the enemy may be gone
//   if (e != nullptr) e->Hit();
//   e.InstanceId();           // still readable after destruction
//
// A Ref compares equal to null once its object is destroyed ("a destroyed
// object counts as missing"). Two refs compare equal when they name the same
// object, or when both are null or destroyed. Main thread only: the reference
// count is not atomic.
#include <cassert>
#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace Kiva {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) { Reset(obj); }
    Ref(const Ref& o) : rec_(o.rec_), ptr_(o.ptr_) { if (rec_) rec_->AddRef(); }
    Ref(Ref&& o) noexcept : rec_(o.rec_), ptr_(o.ptr_) { o.rec_ = nullptr; o.ptr_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : rec_(o.Record()), ptr_(o.RawPointer()) { if (rec_) rec_->AddRef(); }
    ~Ref() { if (rec_) rec_->Release(); }

    Ref& operator=(const Ref& o) {
        if (o.rec_) o.rec_->AddRef();
        if (rec_) rec_->Release();
        rec_ = o.rec_;
        ptr_ = o.ptr_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            if (rec_) rec_->Release();
            rec_ = o.rec_; ptr_ = o.ptr_;
            o.rec_ = nullptr; o.ptr_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) { Reset(nullptr); return *this; }
    Ref& operator=(T* obj) { Reset(obj); return *this; }

    // The object, or null when empty or destroyed.
    T* Get() const { return (rec_ && rec_->object) ? ptr_ : nullptr; }
    T* operator->() const {
        assert(Get() && "Ref: the object is null or destroyed; test `ref != nullptr` before using it");
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    // Identity, readable after destruction; 0 and "" for an empty handle.
    int InstanceId() const { return rec_ ? rec_->instanceId : 0; }
    std::string Name() const { return rec_ ? rec_->name : std::string(); }
    // True when the handle once named an object (alive or destroyed).
    bool HasIdentity() const { return rec_ != nullptr; }

    template <class U>
    Ref<U> As() const {
        if (U* u = dynamic_cast<U*>(Get())) return Ref<U>(u);
        return Ref<U>();
    }

    ObjectRecord* Record() const { return rec_; }
    T* RawPointer() const { return ptr_; }  // may dangle-free-ly point at a dead object; do not dereference

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        const bool an = a.Get() == nullptr, bn = b.Get() == nullptr;
        if (an || bn) return an && bn;
        return a.Record() == b.Record();
    }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    void Reset(T* obj) {
        ObjectRecord* r = nullptr;
        if (obj) {
            if constexpr (std::is_base_of_v<Object, T>) {
                r = static_cast<const Object*>(obj)->Record();
            } else {  // an interface implemented by an object: cross-cast
                const Object* o = dynamic_cast<const Object*>(obj);
                r = o ? o->Record() : nullptr;
                if (!o) obj = nullptr;
            }
        }
        if (r) r->AddRef();
        if (rec_) rec_->Release();
        rec_ = r;
        ptr_ = obj;
    }

    ObjectRecord* rec_ = nullptr;
    T* ptr_ = nullptr;
};

// True when `obj` is null or destroyed (the engine's own null test on a raw pointer).
inline bool IsMissing(const Object* obj) { return obj == nullptr || obj->IsDestroyed(); }

}  // namespace Kiva
