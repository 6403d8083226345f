#pragma once
// Component classes: what the engine knows of a component type — how to make
// one, which per-frame hooks it overrides, and the fields a scene or template
// file can set (a small reflection table per type).
//
//   ComponentRegistry::Register<Spinner>("Spinner")
//       .Field("speed", &Spinner::speed)
//       .Field("target", &Spinner::target);   // Ref<SceneObject> or Ref<SomeComponent>
//
// Registered fields are what Instantiate copies; every other member of a copy
// starts at its default. Main thread only; register before loading files.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/FieldTraits.h"
#include "engine/core/TypeInfo.h"

namespace Kiva {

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

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ComponentClass& c) : cls_(c) {}

    template <class M>
    ClassBuilder& Field(std::string_view name, M T::*member) {
        FieldInfo fi;
        fi.name = std::string(name);
        fi.kind = FieldTraits<M>::kKind;
        fi.read = [member](Component& c, const nlohmann::json& v, FieldReadContext& ctx, std::string& err) {
            return FieldTraits<M>::Read(v, static_cast<T&>(c).*member, ctx, err);
        };
        fi.copy = [member](const Component& s, Component& d, const CloneMap& map) {
            FieldTraits<M>::Copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, map);
        };
        cls_.fields.push_back(std::move(fi));
        return *this;
    }

    // Inherit the fields of a registered base class.
    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        cls_.base = &ClassOf<B>();
        return *this;
    }

private:
    ComponentClass& cls_;
};

class ComponentRegistry {
public:
    template <class T>
    static ClassBuilder<T> Register(std::string_view name) {
        ComponentClass& c = ClassOf<T>();
        c.name = std::string(name);
        c.registered = true;
        c.fields.clear();
        Add(c);
        return ClassBuilder<T>(c);
    }
    static const ComponentClass* Find(std::string_view name);
    static const ComponentClass* FindByType(const Type& type);

private:
    static void Add(ComponentClass& c);
};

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
