#pragma once
// PoolObject: an untyped reference to a pooled object, the way objects pass
// through IObjectPool when the caller does not know the element type.
//
// It carries the address and the static C++ type the object was wrapped as.
// As<T>() gives the object back only as that exact type; for engine objects
// (types derived from Kiva::Object) it also accepts any type the object
// really is, through dynamic_cast. A PoolObject owns nothing.
#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace Zu::Vantor {

class PoolObject {
public:
    PoolObject() = default;
    PoolObject(std::nullptr_t) {}

    template <class T>
    static PoolObject From(T* object) {
        PoolObject p;
        if (!object) return p;
        p.pointer_ = const_cast<void*>(static_cast<const void*>(object));
        p.type_ = &typeid(T);
        if constexpr (std::is_base_of_v<Kiva::Object, T>) {
            p.engineObject_ = const_cast<Kiva::Object*>(static_cast<const Kiva::Object*>(object));
        }
        return p;
    }

    // The object as a T, or null when empty or not a T.
    template <class T>
    T* As() const {
        if (!pointer_) return nullptr;
        if (*type_ == typeid(T)) return static_cast<T*>(pointer_);
        if constexpr (std::is_polymorphic_v<T>) {
            if (engineObject_) return dynamic_cast<T*>(engineObject_);
        }
        return nullptr;
    }

    void* Pointer() const { return pointer_; }
    const std::type_info* StaticType() const { return type_; }
    bool IsEmpty() const { return pointer_ == nullptr; }
    explicit operator bool() const { return pointer_ != nullptr; }

    friend bool operator==(const PoolObject& a, const PoolObject& b) { return a.pointer_ == b.pointer_; }

private:
    void* pointer_ = nullptr;
    const std::type_info* type_ = nullptr;
    Kiva::Object* engineObject_ = nullptr;
};

}  // namespace Zu::Vantor
