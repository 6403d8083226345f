#pragma once
// Components inside a view that make what the view's own canvas does not
// draw follow the window's allocation of sorting orders:
//
//   rendererUnderUIWindow   finds the window hosting its view (once per
//                           frame), listens to its visibility and sort-order
//                           events, and runs onDirtyUpdate when dirty
//   sortOrderUnderUIWindow  applies the window's sorting layer and its base
//                           order + offset, and reports the orders it uses
//   SortRendererOrder       ... to world renderers (with per-renderer offsets)
//   SortCanvasOrder         ... to a nested canvas (override sorting)
//   SortRendererQueue       gives world renderers private material copies
//                           whose render queue it sets, and the window's
//                           layer and base order itself
//
// Built on rendererUnderUIWindow elsewhere: SortGraphicRenderQueue (render
// queues of UI graphics' material copies) and PlaceRenderer (depth in front
// of the window's plane).
//
// A component is inert until its view sits in an initialised window; moving
// it under another parent or destroying it unsubscribes, and the next frame
// finds the window again. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIBehaviour.h"
#include "framework/base/RendererMaterialCloneData.h"
#include "framework/ui/ICapacityUsers.h"

namespace Zu::Vantor::Quib {

class UIViewBase;
class UIWindow;

class rendererUnderUIWindow : public Kiva::UIBehaviour {
public:
    rendererUnderUIWindow();

    UIViewBase* parentUIView();
    UIWindow* parentUIWindow() const { return _parentUIWindow.Get(); }
    bool isDirty() const { return _isDirty; }

    bool m_ForceUpdate = false;

    // Lifecycle hooks (public so the engine sees them).
    void OnDestroy() override;
    void OnTransformParentChanged() override;
    void Update() override;

protected:
    // The editor-set target list, or, when it was left empty, every `T` of
    // this object and its active children, collected once on first use.
    template <class T>
    std::vector<Kiva::Ref<T>>& FillOnceFromChildren(std::vector<Kiva::Ref<T>>& list, bool& filled) {
        if (list.empty() && !filled) {
            filled = true;
            std::vector<T*> found;
            GetComponentsInChildren(found);
            for (T* c : found) list.emplace_back(c);
        }
        return list;
    }
    void SetIsDirty(bool value) { _isDirty = value; }
    void SetParentUIWindow(UIWindow* window);
    void ForgetParentView() { _parentUIView = nullptr; }

    virtual void onDirtyUpdate() = 0;
    virtual void OnParentWindowChanged(UIWindow* oldWindow, UIWindow* newWindow);
    virtual void onWindowViewVisible(UIWindow* window, bool visible) = 0;
    virtual void onWindowSortOrder(UIWindow* /*window*/, int /*sortOrderBase*/) {}

private:
    Kiva::Action<UIWindow*, bool> _onWindowViewVisible;
    Kiva::Action<UIWindow*, int> _onWindowSortOrder;
    Kiva::Ref<UIViewBase> _parentUIView;
    Kiva::Ref<UIWindow> _parentUIWindow;
    int _parentWindowId = 0;  // the window's internal id when it was taken
    bool _isDirty = false;
};

class sortOrderUnderUIWindow : public rendererUnderUIWindow, public ISortCapacityUser {
public:
    int sortOrder() const { return _sortOrder; }
    int sortOrderOffset() const { return _sortOrderOffset; }
    void SetSortOrderOffset(int value);
    int sortOrderAmount() const { return _sortOrderAmount; }
    // Negative values are ignored.
    void SetSortOrderAmount(int value);
    const std::string& forceSortLayerName() const { return _forceSortLayerName; }
    void SetForceSortLayerName(const std::string& name);

    void UpdateSortOrder(int sortOrderBase, UIWindow* uiWindow);
    int GetUsedSortCapacity() const override;

    void OnCanvasHierarchyChanged() override { SetIsDirty(true); }

    // Scene-set values.
    int _sortOrderOffset = 1;
    int _sortOrderAmount = 0;
    std::string _forceSortLayerName;

protected:
    virtual void doUpdateSortLayerID(int ID) = 0;
    virtual void doUpdateSortOrder(int order) = 0;
    void onDirtyUpdate() override;
    void OnParentWindowChanged(UIWindow* oldWindow, UIWindow* newWindow) override;
    void onWindowSortOrder(UIWindow* window, int sortOrderBase) override;

private:
    int _sortOrder = 0;
};

class SortRendererOrder : public sortOrderUnderUIWindow {
public:
    static void RegisterComponent();
    // Every renderer of this object and its active children when unset.
    std::vector<Kiva::Ref<Kiva::Renderer>>& renderers();

    std::vector<Kiva::Ref<Kiva::Renderer>> m_Renderers;
    std::vector<int> m_OrderOffsets;

    void OnDestroy() override;

protected:
    void doUpdateSortLayerID(int ID) override;
    void doUpdateSortOrder(int order) override;
    void onWindowViewVisible(UIWindow* window, bool visible) override;

private:
    bool _filled = false;
};

class SortCanvasOrder : public sortOrderUnderUIWindow {
public:
    static void RegisterComponent();
    // The set canvas, else the one on this object.
    Kiva::Canvas* canvas();

    Kiva::Ref<Kiva::Canvas> _canvas;

    void OnDestroy() override;

protected:
    void doUpdateSortLayerID(int ID) override;
    void doUpdateSortOrder(int order) override;
    void onWindowViewVisible(UIWindow* window, bool visible) override;
};

class SortRendererQueue : public rendererUnderUIWindow {
public:
    static void RegisterComponent();
    static constexpr int kMaxRenderQueue = 5000;

    // Every renderer of this object and its active children when unset.
    std::vector<Kiva::Ref<Kiva::Renderer>>& renderers();
    int matRenderQueue() const { return _matRenderQueue; }
    void SetMatRenderQueue(int value);
    // Refuses (logs) queues outside 0..5000; else sets every copy's queue.
    void UpdateRenderQueue(int queue);
    // The newest record of `original`, or null.
    RendererMaterialCloneData* GetMaterialCloneData(const Kiva::Material* original);
    RendererMaterialCloneData* AddMaterialCloneData(Kiva::Material* original);

    std::vector<Kiva::Ref<Kiva::Renderer>> m_Renderers;
    // Expected to be set on the template; the default is refused when applied.
    int _matRenderQueue = -1;

    void Awake() override;
    void OnDestroy() override;

protected:
    void onDirtyUpdate() override;
    void OnParentWindowChanged(UIWindow* oldWindow, UIWindow* newWindow) override;
    void onWindowViewVisible(UIWindow* window, bool visible) override;
    void onWindowSortOrder(UIWindow* window, int sortOrderBase) override;

private:
    std::unique_ptr<MaterialCloneList<RendererMaterialCloneData>> _MaterialCloneDataList;
    bool _filled = false;
};

}  // namespace Zu::Vantor::Quib
