#pragma once
// What the engine knows of a component type: how to make one, which
// per-frame hooks it overrides and the fields a scene or template file can
// set. The table is filled by ComponentRegistry::Register (the registration
// header, engine/scene/ComponentRegistry.h); this header is the light part
// the scene model needs and sees only the JSON forward declarations.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/BlockPool.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/Component.h"

namespace Kiva {

// Source object -> its copy, for every object and component of an instantiated
// subtree. Its nodes come from the block pools: a copy makes no heap call per entry.
using CloneMap = std::unordered_map<const Object*, Object*, std::hash<const Object*>, std::equal_to<const Object*>,
                                    PoolAllocator<std::pair<const Object* const, Object*>>>;

// State of one file read (engine/scene/FieldTraits.h).
struct FieldReadContext;

struct FieldInfo {
    std::string name;
    const char* kind = "";  // for error messages: "int", "float", "reference", ...
    // Reads the field from a file value; false with `error` set on a wrong kind.
    std::function<bool(Component&, const nlohmann::json&, FieldReadContext&, std::string& error)> read;
    // Copies the field from `src` to `dst`, remapping references through `map`.
    std::function<void(const Component& src, Component& dst, const CloneMap& map)> copy;
};

class ComponentClass {
public:
    const Type* type = nullptr;
    std::string name;  // registered name, or the short type name
    bool registered = false;
    std::function<std::unique_ptr<Component>()> create;  // null: not creatable by name
    unsigned char hookMask = 0;
    std::vector<FieldInfo> fields;
    const ComponentClass* base = nullptr;  // fields of a registered base class are inherited

    const FieldInfo* FindField(std::string_view fieldName) const;
    template <class F>
    void ForEachField(F&& f) const {
        if (base) base->ForEachField(f);
        for (const auto& fi : fields) f(fi);
    }
};

namespace detail {
template <class T>
unsigned char HookMaskOf();
}

// The class of T, created on first use (unregistered types have no fields).
template <class T>
ComponentClass& ClassOf() {
    static ComponentClass* cls = [] {
        auto* c = new ComponentClass();  // lives for the whole run
        c->type = &TypeOf<T>();
        c->name = c->type->name;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            c->create = [] { return std::unique_ptr<Component>(new T()); };
        c->hookMask = detail::HookMaskOf<T>();
        return c;
    }();
    return *cls;
}

namespace detail {
// A hook counts as overridden when T (or a class between T and Component)
// declares it: then &T::Update is not a pointer to Component's member.
template <class T>
unsigned char HookMaskOf() {
    unsigned char m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= 1;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= 2;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= 4;
    return m;
}
}  // namespace detail

}  // namespace Kiva
