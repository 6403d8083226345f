#include "engine/assets/AssetCopy.h"

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace Kiva {
namespace {

// Owns the text and data copies. A destroyed copy only reads as missing at
// first; its memory goes at a later adoption, once the copies have doubled
// since the last sweep (amortised O(1), as the render asset store does).
class CopyStore {
public:
    Object* Adopt(std::unique_ptr<Object> copy) {
        if (items_.size() >= sweepAt_) {
            std::erase_if(items_, [](const std::unique_ptr<Object>& p) { return p->IsDestroyed(); });
            sweepAt_ = std::max<std::size_t>(kMinSweep, items_.size() * 2);
        }
        items_.push_back(std::move(copy));
        return items_.back().get();
    }

private:
    static constexpr std::size_t kMinSweep = 64;
    std::vector<std::unique_ptr<Object>> items_;
    std::size_t sweepAt_ = kMinSweep;
};

CopyStore& Store() {
    static CopyStore* store = new CopyStore();  // never freed: copies may be destroyed during static destruction
    return *store;
}

std::string CloneName(const Object& o) { return o.Name() + "(Clone)"; }

}  // namespace

Object* InstantiateAsset(const Object* original) {
    if (!original || original->IsDestroyed()) {
        Log::Error("InstantiateAsset: the asset to copy is missing");
        return nullptr;
    }
    if (const auto* material = dynamic_cast<const Material*>(original)) return Material::Instantiate(material);
    if (const auto* sprite = dynamic_cast<const Sprite*>(original))
        return Sprite::Create(CloneName(*sprite), sprite->rect(), sprite->pivot(), sprite->pixelsPerUnit(), sprite->textureName(),
                              sprite->border());
    if (const auto* text = dynamic_cast<const TextAsset*>(original))
        return Store().Adopt(std::make_unique<TextAsset>(CloneName(*text), text->bytes()));
    if (const auto* data = dynamic_cast<const DataAsset*>(original)) {
        std::unique_ptr<DataAsset> copy = DataAssetRegistry::Copy(*data);
        if (copy) {
            copy->SetName(CloneName(*data));
            return Store().Adopt(std::move(copy));
        }
        Log::Error("InstantiateAsset: data asset '" + data->Name() + "' of type " + ShortTypeName(typeid(*data)) +
                   " has no registered class to copy it with");
        return nullptr;
    }
    Log::Error("InstantiateAsset: '" + original->Name() + "' of type " + ShortTypeName(typeid(*original)) + " cannot be copied");
    return nullptr;
}

}  // namespace Kiva
