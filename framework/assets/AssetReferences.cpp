/*
 * Resolves asset references by loading each accepted key and waiting for it, and holds the
 * successful operations in one list so that ReleaseAll can give them back.
 */
#include "framework/assets/AssetReferences.h"

#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/FieldTraits.h"

namespace Zu::Vantor::AASystem {
namespace {
std::vector<Kiva::AssetOperation>& Held() {
    static std::vector<Kiva::AssetOperation> held;
    return held;
}

Kiva::Object* Resolve(std::string_view key, const Kiva::Type& wanted) {
    if (!Kiva::AssetCatalogue::IsSafeKey(key)) return nullptr;
    Kiva::AssetOperation op = Kiva::AssetCatalogue::LoadAssetAsync(key, wanted);
    Kiva::Object* result = op.WaitForCompletion();
    if (!result) {
        // A failed operation never enters the held list, so ReleaseAll would not reach it; it is
        // released here instead.
        Kiva::AssetCatalogue::Release(op);
        return nullptr;
    }
    Held().push_back(op);
    return result;
}
}  // namespace

void AssetReferences::Install() { Kiva::SetAssetReferenceResolver(&Resolve); }

void AssetReferences::ReleaseAll() {
    for (const auto& op : Held())
        if (op.IsValid()) Kiva::AssetCatalogue::Release(op);
    Held().clear();
}

}  // namespace Zu::Vantor::AASystem
