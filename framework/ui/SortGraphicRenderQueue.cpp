#include "framework/ui/SortGraphicRenderQueue.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"

namespace Zu::Vantor::Quib {

void SortGraphicRenderQueue::RegisterComponent() {
    Kiva::ComponentRegistry::Register<SortGraphicRenderQueue>("SortGraphicRenderQueue")
        .Field("m_ForceUpdate", static_cast<bool SortGraphicRenderQueue::*>(&SortGraphicRenderQueue::m_ForceUpdate))
        .Field("m_Graphics", &SortGraphicRenderQueue::m_Graphics)
        .Field("_matRenderQueue", &SortGraphicRenderQueue::_matRenderQueue);
}

std::vector<Kiva::Ref<Kiva::Graphic>>& SortGraphicRenderQueue::graphics() {
    if (m_Graphics.empty() && !_filled) {
        _filled = true;
        std::vector<Kiva::Graphic*> found;
        GetComponentsInChildren(found);
        for (Kiva::Graphic* g : found) m_Graphics.emplace_back(g);
    }
    return m_Graphics;
}

void SortGraphicRenderQueue::SetMatRenderQueue(int value) {
    if (value == _matRenderQueue) return;
    _matRenderQueue = value;
    SetIsDirty(true);
}

GraphicMaterialCloneData* SortGraphicRenderQueue::GetMaterialCloneData(const Kiva::Material* original) {
    if (!_MaterialCloneDataList) return nullptr;
    for (auto i = _MaterialCloneDataList->size(); i-- > 0;)
        if (GraphicMaterialCloneData* d = (*_MaterialCloneDataList)[i].get(); d && d->original.Get() == original) return d;
    return nullptr;
}

GraphicMaterialCloneData* SortGraphicRenderQueue::AddMaterialCloneData(Kiva::Material* original) {
    if (!_MaterialCloneDataList) _MaterialCloneDataList = std::make_unique<std::vector<std::unique_ptr<GraphicMaterialCloneData>>>();
    auto data = GraphicMaterialCloneData::Create(original);
    if (!data) return nullptr;
    _MaterialCloneDataList->push_back(std::move(data));
    return _MaterialCloneDataList->back().get();
}

void SortGraphicRenderQueue::Awake() {
    _MaterialCloneDataList = std::make_unique<std::vector<std::unique_ptr<GraphicMaterialCloneData>>>();
    for (const Kiva::Ref<Kiva::Graphic>& ref : graphics()) {
        Kiva::Graphic* g = ref.Get();
        // The material as assigned: a modified material (masking and the
        // like) is derived from it per draw and must not become the base.
        Kiva::Material* source = g ? g->material() : nullptr;
        if (!source) continue;
        GraphicMaterialCloneData* data = GetMaterialCloneData(source);
        if (!data) data = AddMaterialCloneData(source);
        if (data) data->graphicList.emplace_back(g);
    }
    for (auto& d : *_MaterialCloneDataList) d->ApplyInstanceMaterial();
}

void SortGraphicRenderQueue::UpdateRenderQueue(int queue) {
    if (queue < 0 || queue > kMaxRenderQueue) {
        Kiva::Log::Error(Kiva::FormatIndexed("UpdateRenderQueue:{0} Fail, Invalid Queue Value:{1}", GetSceneObject()->Name(), queue), this);
        return;
    }
    if (_MaterialCloneDataList)
        for (auto& d : *_MaterialCloneDataList)
            if (Kiva::Material* m = d->instance.Get()) m->SetRenderQueue(queue);
}

void SortGraphicRenderQueue::onDirtyUpdate() {
    UIWindow* window = parentUIWindow();
    if (window && window->initPhase() != 0) UpdateRenderQueue(_matRenderQueue);
}

void SortGraphicRenderQueue::OnDestroy() {
    _MaterialCloneDataList.reset();  // the copies stay on the graphics
    rendererUnderUIWindow::OnDestroy();
}

}  // namespace Zu::Vantor::Quib
