/*
 * Turns JSON values into component fields and carries fields over to copies, with the rules picked
 * at compile time by the field's C++ type. ClassBuilder::Field binds a specialisation's Read and
 * Copy to a member. Read returns false for a value it refuses, and writes err only when an integer
 * does not fit or an asset is not found as the wanted type. Plain values are stored at once, while
 * {"ref": id} queues a fix-up in the FieldReadContext. Copy assigns plain values and looks
 * references up in the CloneMap; lists pass their elements to the element type's traits.
 */
#pragma once
// How one kind of component field is read from a scene/template file and
// copied by Instantiate. Supported kinds: bool, integers, enums (as integers),
// float, double, std::string, Vector2/3/4, Color, Ref<T> (a reference to an
// object or component of the same file: {"ref": "<id>"}, or to an asset:
// {"asset": "<key>"} through an installed resolver), and std::vector of any of them.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/ComponentClass.h"

namespace Kiva {

// Resolves {"asset": key} references (installed by the asset layer).
using AssetReferenceResolver = std::function<Object*(std::string_view key, const Type& wanted)>;
void SetAssetReferenceResolver(AssetReferenceResolver resolver);
// Callers must expect null or an object of another type: the Ref reader casts the result and
// reports both cases with the same message.
Object* ResolveAssetReference(std::string_view key, const Type& wanted);

// State of one file read: references are resolved after the whole tree exists.
struct FieldReadContext {
    std::string file;
    std::string objectPath;
    // Each reference fix-up holds the address of its field and of this context, so neither may
    // move or be destroyed before the fix-ups have run.
    std::vector<std::function<bool(std::string& error)>> fixups;
    // id -> object of the file; filled by the loader.
    std::unordered_map<std::string, class SceneObject*>* ids = nullptr;
};

// Looks `id` up and returns the object or the component of `wanted` type on it.
Object* ResolveLocalReference(const FieldReadContext& ctx, const std::string& id, const Type& wanted);

// The second parameter exists for the enable_if specialisations below, which cover whole families
// of types. With no definition here, registering a field of an unsupported type fails to compile.
template <class M, class = void>
struct FieldTraits;  // unsupported field kind: add a specialisation

namespace detail {
// The integer type a field of type M holds (an enum's underlying type).
template <class M, bool = std::is_enum_v<M>>
struct StoredInteger {
    using type = M;
};
// Kept apart from the general case because underlying_type_t may only be used on an enum.
template <class M>
struct StoredInteger<M, true> {
    using type = std::underlying_type_t<M>;
};

// A JSON number that converts to M without leaving M's finite range.
template <class M>
bool FitsFloat(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // The range is tested as a double, before any narrowing: for a float field 1e39 is refused, as
    // float ends near 3.4e38. Whole numbers such as 2 pass too.
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<M>::max());
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr const char* kKind = "bool";
    static bool Read(const nlohmann::json& v, bool& out, FieldReadContext&, std::string&) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    }
    static void Copy(const bool& s, bool& d, const CloneMap&) { d = s; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<(std::is_integral_v<M> && !std::is_same_v<M, bool>) || std::is_enum_v<M>>> {
    static constexpr const char* kKind = "integer";
    static bool Read(const nlohmann::json& v, M& out, FieldReadContext&, std::string& err) {
        using Stored = typename detail::StoredInteger<M>::type;
        // 3.0 is refused here, since the JSON library stores it as floating point. Non-negative
        // numbers are parsed as unsigned and compared with the field's maximum, negative ones go
        // through in_range: for an 8-bit signed field 200 fails against 127, and for an unsigned
        // field -1 fails.
        if (!v.is_number_integer()) return false;
        // A value the field cannot hold is refused, never wrapped.
        const bool fits = v.is_number_unsigned()
                              ? v.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<Stored>::max())
                              : std::in_range<Stored>(v.get<long long>());
        if (!fits) {
            err = std::string("an integer that fits the field, found ") + v.dump();
            return false;
        }
        // The step through Stored lets one line serve integers and enums. An enum takes any number
        // its underlying type can hold, whether or not an enumerator has that value.
        out = static_cast<M>(v.is_number_unsigned() ? static_cast<Stored>(v.get<unsigned long long>()) : static_cast<Stored>(v.get<long long>()));
        return true;
    }
    static void Copy(const M& s, M& d, const CloneMap&) { d = s; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static constexpr const char* kKind = "number";
    static bool Read(const nlohmann::json& v, M& out, FieldReadContext&, std::string&) {
        if (!detail::FitsFloat<M>(v)) return false;
        out = static_cast<M>(v.get<double>());
        return true;
    }
    static void Copy(const M& s, M& d, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* kKind = "text";
    static bool Read(const nlohmann::json& v, std::string& out, FieldReadContext&, std::string&) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    }
    static void Copy(const std::string& s, std::string& d, const CloneMap&) { d = s; }
};

namespace detail {
template <class V, int N>
bool ReadFloats(const nlohmann::json& v, V& out) {
    // The length must match exactly. Elements are written as they pass, so [1, "a"] returns false
    // with out[0] already set to 1.
    if (!v.is_array() || v.size() != static_cast<std::size_t>(N)) return false;
    for (int i = 0; i < N; ++i) {
        if (!FitsFloat<float>(v[static_cast<std::size_t>(i)])) return false;
        out[i] = static_cast<float>(v[static_cast<std::size_t>(i)].template get<double>());
    }
    return true;
}
}  // namespace detail

template <>
struct FieldTraits<Vector2> {
    static constexpr const char* kKind = "vector2 [x, y]";
    static bool Read(const nlohmann::json& v, Vector2& o, FieldReadContext&, std::string&) { return detail::ReadFloats<Vector2, 2>(v, o); }
    static void Copy(const Vector2& s, Vector2& d, const CloneMap&) { d = s; }
};
template <>
struct FieldTraits<Vector3> {
    static constexpr const char* kKind = "vector3 [x, y, z]";
    static bool Read(const nlohmann::json& v, Vector3& o, FieldReadContext&, std::string&) { return detail::ReadFloats<Vector3, 3>(v, o); }
    static void Copy(const Vector3& s, Vector3& d, const CloneMap&) { d = s; }
};
template <>
struct FieldTraits<Vector4> {
    static constexpr const char* kKind = "vector4 [x, y, z, w]";
    static bool Read(const nlohmann::json& v, Vector4& o, FieldReadContext&, std::string&) { return detail::ReadFloats<Vector4, 4>(v, o); }
    static void Copy(const Vector4& s, Vector4& d, const CloneMap&) { d = s; }
};
template <>
struct FieldTraits<Color> {
    static constexpr const char* kKind = "colour [r, g, b, a]";
    static bool Read(const nlohmann::json& v, Color& o, FieldReadContext&, std::string&) {
        // Read into a temporary first, so a refused array leaves the colour as it was.
        Vector4 t;
        if (!detail::ReadFloats<Vector4, 4>(v, t)) return false;
        o = Color{t.x, t.y, t.z, t.w};
        return true;
    }
    static void Copy(const Color& s, Color& d, const CloneMap&) { d = s; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* kKind = "reference {\"ref\": id} or {\"asset\": key}";
    static bool Read(const nlohmann::json& v, Ref<T>& out, FieldReadContext& ctx, std::string& err) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_object()) return false;
        // A string under "asset" wins, and "ref" is then not looked at. Assets do not depend on
        // the file's own tree, so they are resolved at once.
        if (auto it = v.find("asset"); it != v.end() && it->is_string()) {
            const std::string key = it->template get<std::string>();
            Object* o = ResolveAssetReference(key, TypeOf<T>());
            T* t = dynamic_cast<T*>(o);
            if (!t) {
                err = "asset '" + key + "' not found as " + TypeOf<T>().name;
                return false;
            }
            out = t;
            return true;
        }
        auto it = v.find("ref");
        if (it == v.end() || !it->is_string()) return false;
        const std::string id = it->template get<std::string>();
        // The target may not exist yet, so only its id is noted and Read reports success; a bad id
        // shows up when the fix-up runs. The path is copied so that the message names the object
        // being read now, even if the context has moved on by then.
        Ref<T>* slot = &out;
        const std::string path = ctx.objectPath;
        FieldReadContext* c = &ctx;
        ctx.fixups.push_back([slot, id, c, path](std::string& e) {
            Object* o = ResolveLocalReference(*c, id, TypeOf<T>());
            T* t = dynamic_cast<T*>(o);
            if (!t) {
                e = path + ": reference '" + id + "' names no " + TypeOf<T>().name + " in this file";
                return false;
            }
            *slot = t;
            return true;
        });
        return true;
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneMap& map) {
        T* src = s.Get();
        if (src) {
            // The map is searched by Object address, so the pointer is converted first. A
            // reference to something inside the copied tree finds its counterpart there; one that
            // points outside, or is null, falls through to the plain assignment.
            const Object* key = dynamic_cast<const Object*>(src);
            if (auto it = map.find(key); it != map.end()) {
                d = dynamic_cast<T*>(it->second);
                return;
            }
        }
        d = s;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr const char* kKind = "list";
    static bool Read(const nlohmann::json& v, std::vector<E>& out, FieldReadContext& ctx, std::string& err) {
        if (!v.is_array()) return false;
        // Clearing first makes every element start from its default rather than from a value the
        // list held before.
        out.clear();
        out.resize(v.size());  // stable addresses for deferred reference fix-ups
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!FieldTraits<E>::Read(v[i], out[i], ctx, err)) return false;
        return true;
    }
    static void Copy(const std::vector<E>& s, std::vector<E>& d, const CloneMap& map) {
        d.resize(s.size());
        // Copied element by element, not as a whole, so references inside a list are remapped too:
        // with A in the copied tree and B outside it, [A, B] becomes [copy of A, B].
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(s[i], d[i], map);
    }
};

}  // namespace Kiva
