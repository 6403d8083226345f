#pragma once
// SortGraphicRenderQueue: gives the UI graphics of its object (and active
// children) private copies of their materials, one copy per distinct
// material, and sets the copies' render queue once its view sits in an
// initialised window. It touches no sorting layer or order, and the window's
// visibility does nothing to it.
//
// A graphic without an assigned material (drawn with the renderer's
// built-in default, which has no material object to copy) keeps drawing as
// before. The copies are never destroyed or swapped back by this component:
// they stay on the graphics until the engine drops them. Main thread only.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "framework/ui/GraphicMaterialCloneData.h"
#include "framework/ui/SortUnderUIWindow.h"

namespace Zu::Vantor::Quib {

class SortGraphicRenderQueue : public rendererUnderUIWindow {
public:
    static void RegisterComponent();
    static constexpr int kMaxRenderQueue = 5000;

    // Every graphic of this object and its active children when unset.
    std::vector<Kiva::Ref<Kiva::Graphic>>& graphics();
    int matRenderQueue() const { return _matRenderQueue; }
    void SetMatRenderQueue(int value);
    // Refuses (logs) queues outside 0..5000; else sets every copy's queue.
    // matRenderQueue stays as it is: the next dirty update applies it again.
    void UpdateRenderQueue(int queue);
    // The newest record of `original`, or null.
    GraphicMaterialCloneData* GetMaterialCloneData(const Kiva::Material* original);
    GraphicMaterialCloneData* AddMaterialCloneData(Kiva::Material* original);

    std::vector<Kiva::Ref<Kiva::Graphic>> m_Graphics;
    // Expected to be set on the template; the default is refused when applied.
    int _matRenderQueue = -1;

    void Awake() override;
    void OnDestroy() override;

protected:
    void onDirtyUpdate() override;
    void onWindowViewVisible(UIWindow* /*window*/, bool /*visible*/) override {}

private:
    std::unique_ptr<MaterialCloneList<GraphicMaterialCloneData>> _MaterialCloneDataList;
    bool _filled = false;
};

}  // namespace Zu::Vantor::Quib
