/*
 * Finds and calls type-erased methods by owner type, method name and one type argument.
 * Registration fills a shared registry, and GetMethodInfo copies pointers from it into the
 * object's own table as they are first needed. The InvokeMethod overloads all resolve through
 * GetMethodInfo and differ in how they supply the arguments.
 */
#include "framework/assets/GenericMethodCache1.h"

#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace Zu::Vantor {
namespace {

using Key = std::tuple<const Kiva::Type*, std::string, const Kiva::Type*>;

// Registered typed forms; entries are never removed, so cached pointers stay valid.
std::map<Key, std::unique_ptr<GenericMethodCache1::TypedMethod>>& Registry() {
    // The map is deliberately never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static auto* registry = new std::map<Key, std::unique_ptr<GenericMethodCache1::TypedMethod>>();
    return *registry;
}

}  // namespace

GenericMethodCache1::GenericMethodCache1(const Kiva::Type& typeOfClass, std::string methodName)
    : _typeOfClass(&typeOfClass), _methodName(std::move(methodName)) {}

void GenericMethodCache1::RegisterTypedMethod(const Kiva::Type& owner, std::string_view methodName, const Kiva::Type& typeOne,
                                              TypedMethod method) {
    auto& slot = Registry()[Key{&owner, std::string(methodName), &typeOne}];
    // Registering the same key again assigns into the existing object, keeping its address; caches
    // that already hold the pointer then call the new method.
    if (slot)
        *slot = std::move(method);
    else
        slot = std::make_unique<TypedMethod>(std::move(method));
}

const GenericMethodCache1::TypedMethod* GenericMethodCache1::GetMethodInfo(const Kiva::Type& typeOne, bool logErrorIfNotExist) {
    if (!_methodInfoCache) {
        _methodInfoCache.emplace();
        _methodInfoCache->reserve(kInitialCacheCapacity);
    }
    // Within one object the owner and name are fixed, so the type's address is enough as a key and
    // a hit avoids building the registry's string key.
    if (auto it = _methodInfoCache->find(&typeOne); it != _methodInfoCache->end()) return it->second;

    auto& reg = Registry();
    auto found = reg.find(Key{_typeOfClass, _methodName, &typeOne});
    if (found != reg.end()) {
        (*_methodInfoCache)[&typeOne] = found->second.get();
        return found->second.get();
    }
    // A miss is not cached, so a method registered later is still found, and repeated misses with
    // logging on each write an error.
    if (logErrorIfNotExist)
        Kiva::Log::Error(Kiva::FormatIndexed("Class:{0} Miss Generic Method:{1} For {2}", _typeOfClass->fullName, _methodName,
                                             typeOne.fullName));
    return nullptr;
}

std::any GenericMethodCache1::InvokeMethod(void* instance, const Kiva::Type& typeOne, std::any arg) {
    const TypedMethod* method = GetMethodInfo(typeOne, true);
    if (!method) return std::any();
    // The vector is rebuilt only when the previous call left another size, such as 2 after a
    // two-argument call; repeated one-argument calls reuse the slot.
    if (_methodArguments.size() != 1) _methodArguments.assign(1, std::any());
    _methodArguments[0] = std::move(arg);
    return (*method)(instance, _methodArguments);
}

std::any GenericMethodCache1::InvokeMethod(void* instance, const Kiva::Type& typeOne, std::any arg1, std::any arg2) {
    const TypedMethod* method = GetMethodInfo(typeOne, true);
    if (!method) return std::any();
    if (_methodArguments.size() != 2) _methodArguments.assign(2, std::any());
    _methodArguments[0] = std::move(arg1);
    _methodArguments[1] = std::move(arg2);
    return (*method)(instance, _methodArguments);
}

std::any GenericMethodCache1::InvokeMethod(void* instance, const Kiva::Type& typeOne, std::vector<std::any>& args) {
    const TypedMethod* method = GetMethodInfo(typeOne, true);
    if (!method) return std::any();
    // The caller's vector is passed directly, leaving _methodArguments as it was.
    return (*method)(instance, args);
}

void GenericMethodCache1::ClearCache() {
    // Only this object's table is emptied; the registry keeps its entries, so the next lookup
    // fills the table again.
    if (_methodInfoCache) _methodInfoCache->clear();
}

}  // namespace Zu::Vantor
