/*
 * Gives UI graphics copied materials and sets the render queue on the copies. Awake collects the
 * graphics and builds the copies; later a dirty update applies the stored queue to them, provided
 * the parent window is initialised. SetMatRenderQueue changes the stored value and waits for that
 * update, while UpdateRenderQueue acts on the copies at once.
 */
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

// The flag is kept apart from the list, so an object without graphics need not be searched again
// on each call.
std::vector<Kiva::Ref<Kiva::Graphic>>& SortGraphicRenderQueue::graphics() {
    return FillOnceFromChildren(m_Graphics, _filled);
}

// An unchanged value returns early and causes no dirty update.
void SortGraphicRenderQueue::SetMatRenderQueue(int value) {
    if (value == _matRenderQueue) return;
    _matRenderQueue = value;
    SetIsDirty(true);
}

GraphicMaterialCloneData* SortGraphicRenderQueue::GetMaterialCloneData(const Kiva::Material* original) {
    return FindMaterialClone(_MaterialCloneDataList.get(), original);
}

GraphicMaterialCloneData* SortGraphicRenderQueue::AddMaterialCloneData(Kiva::Material* original) {
    return AddMaterialClone(_MaterialCloneDataList, original);
}

void SortGraphicRenderQueue::Awake() {
    // The material as assigned: a modified material (masking and the like)
    // is derived from it per draw and must not become the base.
    BuildMaterialClones(_MaterialCloneDataList, graphics(), [](Kiva::Graphic& g) { return g.material(); });
}

void SortGraphicRenderQueue::UpdateRenderQueue(int queue) {
    // Both ends are valid: 0 and 5000 pass, while -1 and 5001 are logged and leave the copies as
    // they were.
    if (queue < 0 || queue > kMaxRenderQueue) {
        Kiva::Log::Error(Kiva::FormatIndexed("UpdateRenderQueue:{0} Fail, Invalid Queue Value:{1}", GetSceneObject()->Name(), queue), this);
        return;
    }
    SetMaterialCloneQueues(_MaterialCloneDataList.get(), queue);
}

void SortGraphicRenderQueue::onDirtyUpdate() {
    UIWindow* window = parentUIWindow();
    // While the window is missing or in phase 0 nothing is applied, so the queue takes effect only
    // with a dirty update that comes after initialisation.
    if (window && window->initPhase() != 0) UpdateRenderQueue(_matRenderQueue);
}

void SortGraphicRenderQueue::OnDestroy() {
    // This frees the records only. The list is null from here on, and lookups are handed that
    // null.
    _MaterialCloneDataList.reset();  // the copies stay on the graphics
    rendererUnderUIWindow::OnDestroy();
}

}  // namespace Zu::Vantor::Quib
