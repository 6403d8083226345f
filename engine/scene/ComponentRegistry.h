#pragma once
// Registration of component types: the name a file uses for a type and the
// fields a scene or template file can set (a small reflection table per type,
// kept in its ComponentClass).
//
//   ComponentRegistry::Register<Spinner>("Spinner")
//       .Field("speed", &Spinner::speed)
//       .Field("target", &Spinner::target);   // Ref<SceneObject> or Ref<SomeComponent>
//
// Registered fields are what Instantiate copies; every other member of a copy
// starts at its default. Main thread only; register before loading files.
//
// This is the registration header: it brings the JSON library and the field
// readers, so only code that registers types or reads files includes it.
// Code that only uses the scene model sees engine/scene/ComponentClass.h.
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentClass.h"
#include "engine/scene/FieldTraits.h"

namespace Kiva {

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

}  // namespace Kiva
