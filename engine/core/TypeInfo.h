#pragma once
// Run-time type descriptors. Several engine and framework operations take the
// wanted type as a value (component searches, loads by type, pools of a type);
// a `Type` is that value. One descriptor exists per C++ type; compare them by
// address.
#include <string>
#include <string_view>
#include <typeinfo>

namespace Kiva {

class Object;

// The type's name without namespaces or template arguments' namespaces,
// e.g. "TimerMgr" for Tavo::Game::TimerMgr.
std::string ShortTypeName(const std::type_info& info);
// The full demangled name, e.g. "Tavo::Game::TimerMgr".
std::string FullTypeName(const std::type_info& info);

struct Type {
    std::string name;      // short name
    std::string fullName;  // demangled, with namespaces
    const std::type_info* info = nullptr;
    // True when `o` is of this type or derives from it (dynamic_cast).
    bool (*isInstance)(const Object* o) = nullptr;

    bool IsInstance(const Object* o) const { return o && isInstance && isInstance(o); }
};

template <class T>
const Type& TypeOf() {
    static const Type type{ShortTypeName(typeid(T)), FullTypeName(typeid(T)), &typeid(T),
                           [](const Object* o) -> bool {
                               if constexpr (std::is_polymorphic_v<T>) {
                                   return dynamic_cast<const T*>(o) != nullptr;
                               } else {
                                   return false;
                               }
                           }};
    return type;
}

}  // namespace Kiva
