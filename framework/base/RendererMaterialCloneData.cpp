/*
 * Gives a group of renderers a cloned material and can hand them back the source. Create makes the
 * clone, the caller fills RendererList, and the apply and restore passes then point each live
 * renderer at one material or the other, skipping renderers that are gone.
 */
#include "framework/base/RendererMaterialCloneData.h"

#include "engine/core/Log.h"
#include "framework/base/KivaObjectUtil.h"

namespace Zu::Vantor {

std::unique_ptr<RendererMaterialCloneData> RendererMaterialCloneData::Create(Kiva::Material* original) {
    if (Kiva::IsMissing(original)) {
        Kiva::Log::Error("RendererMaterialCloneData.Create: the material to copy is missing");
        return nullptr;
    }
    auto data = std::make_unique<RendererMaterialCloneData>();
    data->original = original;
    data->instance = Kiva::Material::Instantiate(original);
    return data;
}

// Renderers are not switched back here, so call RestoreOriginalMaterial first if they are to
// outlive the clone.
void RendererMaterialCloneData::Destroy(std::unique_ptr<RendererMaterialCloneData>& data) {
    if (!data) return;
    KivaObjectUtil::DestroyObject(data->instance.Get());
    data.reset();
}

void RendererMaterialCloneData::ApplyInstanceMaterial() {
    Kiva::Material* copy = instance.Get();
    for (std::size_t i = 0; i < RendererList.size(); ++i)
        if (Kiva::Renderer* r = RendererList[i].Get()) r->SetMaterial(copy);
}

void RendererMaterialCloneData::RestoreOriginalMaterial() {
    Kiva::Material* source = original.Get();
    for (std::size_t i = 0; i < RendererList.size(); ++i)
        if (Kiva::Renderer* r = RendererList[i].Get()) r->SetMaterial(source);
}

}  // namespace Zu::Vantor
