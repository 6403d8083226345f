/*
 * Holds the lookup tables from name and type to component class, and the single hook that resolves
 * asset references. The tables store plain pointers, so an added class must outlive them.
 */
#include <unordered_map>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"

namespace Kiva {
namespace {

// A function-local static is built on first call, so registration works even during static
// initialisation.
std::unordered_map<std::string, ComponentClass*>& ByName() {
    static std::unordered_map<std::string, ComponentClass*> m;
    return m;
}

std::unordered_map<const Type*, ComponentClass*>& ByType() {
    static std::unordered_map<const Type*, ComponentClass*> m;
    return m;
}

AssetReferenceResolver& Resolver() {
    static AssetReferenceResolver r;
    return r;
}

}  // namespace

const FieldInfo* ComponentClass::FindField(std::string_view fieldName) const {
    // Own fields are searched before the base's, so a derived field hides an inherited one of the
    // same name.
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return base ? base->FindField(fieldName) : nullptr;
}

void ComponentRegistry::Add(ComponentClass& c) {
    // A later class with the same name replaces the earlier entry.
    ByName()[c.name] = &c;
    ByType()[c.type] = &c;
}

const ComponentClass* ComponentRegistry::Find(std::string_view name) {
    auto it = ByName().find(std::string(name));
    return it == ByName().end() ? nullptr : it->second;
}

const ComponentClass* ComponentRegistry::FindByType(const Type& type) {
    auto it = ByType().find(&type);
    return it == ByType().end() ? nullptr : it->second;
}

void SetAssetReferenceResolver(AssetReferenceResolver resolver) { Resolver() = std::move(resolver); }

Object* ResolveAssetReference(std::string_view key, const Type& wanted) {
    // Until a resolver is set, every reference resolves to null.
    return Resolver() ? Resolver()(key, wanted) : nullptr;
}

}  // namespace Kiva
