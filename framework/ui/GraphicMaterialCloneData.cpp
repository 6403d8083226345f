/*
 * Copies a material and switches a list of graphics between the copy and its source. The caller
 * fills graphicList after Create, then applies or restores.
 */
#include "framework/ui/GraphicMaterialCloneData.h"

#include "engine/core/Log.h"
#include "framework/base/KivaObjectUtil.h"

namespace Zu::Vantor::Quib {

std::unique_ptr<GraphicMaterialCloneData> GraphicMaterialCloneData::Create(Kiva::Material* original) {
    if (Kiva::IsMissing(original)) {
        Kiva::Log::Error("GraphicMaterialCloneData.Create: the material to copy is missing");
        return nullptr;
    }
    auto data = std::make_unique<GraphicMaterialCloneData>();
    data->original = original;
    data->instance = Kiva::Material::Instantiate(original);
    return data;
}

void GraphicMaterialCloneData::Destroy(std::unique_ptr<GraphicMaterialCloneData>& data) {
    if (!data) return;
    // The graphics are not given their original back here; call RestoreOriginalMaterial first if
    // they are to outlive the copy.
    KivaObjectUtil::DestroyObject(data->instance.Get());
    data.reset();
}

void GraphicMaterialCloneData::ApplyInstanceMaterial() {
    Kiva::Material* copy = instance.Get();
    // Graphics destroyed since they were listed read as null and are skipped.
    for (std::size_t i = 0; i < graphicList.size(); ++i)
        if (Kiva::Graphic* g = graphicList[i].Get()) g->SetMaterial(copy);
}

void GraphicMaterialCloneData::RestoreOriginalMaterial() {
    Kiva::Material* source = original.Get();
    for (std::size_t i = 0; i < graphicList.size(); ++i)
        if (Kiva::Graphic* g = graphicList[i].Get()) g->SetMaterial(source);
}

}  // namespace Zu::Vantor::Quib
