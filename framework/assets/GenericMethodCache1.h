#pragma once
// GenericMethodCache1: turns a call "by type descriptor" into the typed form
// of one generic operation of an owner type, e.g. an agent's
// LoadAssetAsync(path, type) into its LoadAssetAsync<T>(path).
//
// The typed forms an owner offers are registered in a process-wide table
// (RegisterTypedMethod), filled for the types the system uses; a cache
// object resolves each type once and keeps what it found until ClearCache.
// A type without a typed form logs "Class:{0} Miss Generic Method:{1} For {2}"
// and yields an empty result.
//
// Main thread only; not re-entrant (the kept argument array is shared by
// consecutive calls).
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace Zu::Vantor {

class GenericMethodCache1 {
public:
    // The typed form: called with the owner object and the argument array.
    using TypedMethod = std::function<std::any(void* instance, std::vector<std::any>& args)>;
    static constexpr std::size_t kInitialCacheCapacity = 8;

    GenericMethodCache1(const Kiva::Type& typeOfClass, std::string methodName);

    const Kiva::Type& typeOfClass() const { return *_typeOfClass; }
    const std::string& methodName() const { return _methodName; }
    const std::vector<std::any>& methodArguments() const { return _methodArguments; }

    // The typed form for `typeOne`, or null (logged when asked to).
    const TypedMethod* GetMethodInfo(const Kiva::Type& typeOne, bool logErrorIfNotExist);
    // Resolves (logging a miss) and calls the typed form on `instance`;
    // empty when it cannot be resolved.
    std::any InvokeMethod(void* instance, const Kiva::Type& typeOne, std::any arg);
    std::any InvokeMethod(void* instance, const Kiva::Type& typeOne, std::any arg1, std::any arg2);
    // Passes the caller's array unchanged.
    std::any InvokeMethod(void* instance, const Kiva::Type& typeOne, std::vector<std::any>& args);
    // Forgets every resolved form (the next call of each type resolves again).
    void ClearCache();
    // Types resolved since the last ClearCache.
    std::size_t CachedCount() const { return _methodInfoCache ? _methodInfoCache->size() : 0; }

    // Makes `method` the typed form of `owner`'s generic `methodName` for `typeOne`.
    static void RegisterTypedMethod(const Kiva::Type& owner, std::string_view methodName, const Kiva::Type& typeOne,
                                    TypedMethod method);

private:
    std::optional<std::unordered_map<const Kiva::Type*, const TypedMethod*>> _methodInfoCache;
    const Kiva::Type* _typeOfClass;
    std::string _methodName;
    std::vector<std::any> _methodArguments;
};

}  // namespace Zu::Vantor
