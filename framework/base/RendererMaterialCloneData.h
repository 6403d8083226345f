#pragma once
// RendererMaterialCloneData: a private copy of a material and the renderers
// that are to show it, so that a group of renderers can be given (and later
// be taken back from) a material of its own without touching the source.
//
// Ownership: the record owns `instance`; it lives until Destroy. The caller
// owns the record. Main thread only.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "framework/base/MaterialCloneRecord.h"

namespace Zu::Vantor {

class RendererMaterialCloneData : public MaterialCloneRecord<RendererMaterialCloneData, Kiva::Renderer> {
public:
    static constexpr const char* kTypeName = "RendererMaterialCloneData";
    std::vector<Kiva::Ref<Kiva::Renderer>> RendererList;

    static std::vector<Kiva::Ref<Kiva::Renderer>>& Targets(RendererMaterialCloneData& d) { return d.RendererList; }
};

}  // namespace Zu::Vantor
