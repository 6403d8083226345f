#pragma once
// GraphicMaterialCloneData: a private copy of a material and the UI graphics
// that are to show it, so that a group of graphics can be given (and later
// be taken back from) a material of its own without touching the source.
// The UI counterpart of RendererMaterialCloneData.
//
// Ownership: the record owns `instance`; it lives until Destroy. The caller
// owns the record. Main thread only.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "framework/base/MaterialCloneRecord.h"

namespace Zu::Vantor::Quib {

class GraphicMaterialCloneData : public MaterialCloneRecord<GraphicMaterialCloneData, Kiva::Graphic> {
public:
    static constexpr const char* kTypeName = "GraphicMaterialCloneData";
    std::vector<Kiva::Ref<Kiva::Graphic>> graphicList;

    static std::vector<Kiva::Ref<Kiva::Graphic>>& Targets(GraphicMaterialCloneData& d) { return d.graphicList; }
};

}  // namespace Zu::Vantor::Quib
