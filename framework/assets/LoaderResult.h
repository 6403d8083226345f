#pragma once
// LoaderResult<T>: how a load record of result type T keeps and hands out its
// result. Engine object types are kept as a Ref (a destroyed result reads as
// null) and handed out as T*; the loaded-scene type (Kiva::SceneInstance) is a
// value. The untyped form is a std::any holding Kiva::Object* (empty for
// null) or the SceneInstance.
#include <any>
#include <type_traits>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Zu::Vantor::AASystem {

template <class T>
struct LoaderResult {
    static_assert(std::is_base_of_v<Kiva::Object, T>, "a load result is an engine object or Kiva::SceneInstance");
    static constexpr bool kIsScene = false;
    using Stored = Kiva::Ref<T>;
    using Value = T*;

    static Value Get(const Stored& s) { return s.Get(); }
    static std::any ToAny(const Stored& s) {
        if (T* p = s.Get()) return std::any(static_cast<Kiva::Object*>(p));
        return std::any();
    }
    // The operation's result when it is a live T; `internalId` gets its
    // instance id then and is left alone otherwise.
    static Stored FromOperation(const Kiva::AssetOperation& op, int& internalId) {
        T* p = dynamic_cast<T*>(op.Result());
        if (Kiva::IsMissing(p)) return Stored();
        internalId = p->InstanceId();
        return Stored(p);
    }
};

template <>
struct LoaderResult<Kiva::SceneInstance> {
    static constexpr bool kIsScene = true;
    using Stored = Kiva::SceneInstance;
    using Value = Kiva::SceneInstance;

    static Value Get(const Stored& s) { return s; }
    static std::any ToAny(const Stored& s) {
        if (s.scene.handle == 0 && !s.load) return std::any();
        return std::any(s);
    }
    static Stored FromOperation(const Kiva::AssetOperation& op, int& internalId) {
        Stored s = op.SceneResult();
        internalId = s.scene.handle;
        return s;
    }
};

// The engine object inside an untyped result, or null.
inline Kiva::Object* ObjectFromAny(const std::any& value) {
    if (const auto* p = std::any_cast<Kiva::Object*>(&value)) return *p;
    return nullptr;
}

}  // namespace Zu::Vantor::AASystem
