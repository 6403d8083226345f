/*
 * Keeps renderers, nested canvases and material copies in step with the window that hosts them.
 * Update goes from the cached view to its window; a different window, or the same one under a new
 * internal id, goes to SetParentUIWindow, which moves the event subscriptions and replays the
 * window's current visibility and base order. From then on the window's events are applied as they
 * arrive. Changes made on the component to its offset, amount or queue only set the dirty flag,
 * and the next Update applies them through onDirtyUpdate.
 */
#include "framework/ui/SortUnderUIWindow.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/RenderUtil.h"
#include "framework/ui/SortLayerUtil.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"

namespace Zu::Vantor::Quib {

// Window tracking ---------------------------------------------------------------

rendererUnderUIWindow::rendererUnderUIWindow() = default;

UIViewBase* rendererUnderUIWindow::parentUIView() {
    // While no view has been found the search is repeated on each call, so a component that is
    // placed under a view later still attaches.
    if (!_parentUIView) _parentUIView = GetSceneObject()->GetComponentInParent<UIViewBase>(true);
    return _parentUIView.Get();
}

void rendererUnderUIWindow::SetParentUIWindow(UIWindow* window) {
    UIWindow* old = _parentUIWindow.Get();
    // A window recycled and opened again is a new opening (a new internal id):
    // the listeners are subscribed again, not only when the window differs.
    const int id = window ? window->internalID() : 0;
    if (old == window && id == _parentWindowId) return;
    // The window is stored before the hook runs, because the hook replays the base order through
    // onWindowSortOrder. The sortOrderUnderUIWindow version compares the sender with
    // parentUIWindow() and would drop the replay as another window's event if the old pointer were
    // still there.
    _parentUIWindow = window;
    _parentWindowId = id;
    OnParentWindowChanged(old, window);
    // Update tests the flag right after calling this, so a newly found window also gets its
    // onDirtyUpdate in the same frame.
    _isDirty = true;
}

void rendererUnderUIWindow::OnParentWindowChanged(UIWindow* oldWindow, UIWindow* newWindow) {
    // When one window is opened again, oldWindow and newWindow are the same object. Removing first
    // keeps the handlers from being subscribed twice.
    if (oldWindow) {
        oldWindow->onViewVisible().Remove(_onWindowViewVisible);
        oldWindow->onWindowSortOrder().Remove(_onWindowSortOrder);
    }
    if (!newWindow) return;
    // The delegates are bound once and kept, so that Remove is given the same delegates that Add
    // received.
    if (!_onWindowViewVisible) {
        _onWindowViewVisible = Kiva::Action<UIWindow*, bool>::Bind<&rendererUnderUIWindow::onWindowViewVisible>(this);
        _onWindowSortOrder = Kiva::Action<UIWindow*, int>::Bind<&rendererUnderUIWindow::onWindowSortOrder>(this);
    }
    newWindow->onViewVisible().Add(_onWindowViewVisible);
    newWindow->onWindowSortOrder().Add(_onWindowSortOrder);
    // The current state is pushed by hand, so a component that joins a window already visible and
    // sorted need not wait for the next event. These are virtual calls and reach the derived
    // class.
    onWindowViewVisible(newWindow, newWindow->isVisible());
    onWindowSortOrder(newWindow, newWindow->sortOrderBase());
}

void rendererUnderUIWindow::Update() {
    UIViewBase* view = parentUIView();
    if (!view) return;
    UIWindow* window = view->uiWindow();
    if (!window || window->initPhase() == 0) return;
    if (window != _parentUIWindow.Get() || window->internalID() != _parentWindowId) SetParentUIWindow(window);
    if (m_ForceUpdate || _isDirty) {
        // Cleared before the hook, so that a SetIsDirty made during onDirtyUpdate survives until
        // the next frame.
        _isDirty = false;
        onDirtyUpdate();
    }
}

void rendererUnderUIWindow::OnTransformParentChanged() {
    // The new parent may belong to another view, so the cached one is dropped along with the
    // window. The next Update searches from the new place in the hierarchy.
    _parentUIView = nullptr;
    SetParentUIWindow(nullptr);
}

void rendererUnderUIWindow::OnDestroy() {
    _parentUIView = nullptr;
    SetParentUIWindow(nullptr);
}

// Sorting orders ------------------------------------------------------------------

void sortOrderUnderUIWindow::SetSortOrderOffset(int value) {
    _sortOrderOffset = value;
    SetIsDirty(true);
}

void sortOrderUnderUIWindow::SetSortOrderAmount(int value) {
    if (value < 0) return;
    _sortOrderAmount = value;
    SetIsDirty(true);
}

// A known name is applied at once. An unknown one is stored but leaves the layer in use as it is,
// and is tried again when the parent window changes.
void sortOrderUnderUIWindow::SetForceSortLayerName(const std::string& name) {
    _forceSortLayerName = name;
    int id = 0;
    if (SortLayerUtil::ConvertNameToID(name, id)) doUpdateSortLayerID(id);
}

void sortOrderUnderUIWindow::UpdateSortOrder(int sortOrderBase, UIWindow* uiWindow) {
    // With a base of 100 and an offset of 5 the order is 105. The window is notified last, when
    // the new order has already been applied.
    _sortOrder = sortOrderBase + _sortOrderOffset;
    doUpdateSortOrder(_sortOrder);
    UIWindow* window = uiWindow ? uiWindow : parentUIWindow();
    if (window) window->onUseSortCapacity(this);
}

// Counted from the window's base order, not from this component's own: an offset of 5 and an
// amount of 3 use 8. Without a window nothing is used.
int sortOrderUnderUIWindow::GetUsedSortCapacity() const { return parentUIWindow() ? _sortOrderOffset + _sortOrderAmount : 0; }

void sortOrderUnderUIWindow::onDirtyUpdate() {
    UIWindow* window = parentUIWindow();
    if (window && window->initPhase() != 0) UpdateSortOrder(window->sortOrderBase(), window);
}

void sortOrderUnderUIWindow::OnParentWindowChanged(UIWindow* oldWindow, UIWindow* newWindow) {
    rendererUnderUIWindow::OnParentWindowChanged(oldWindow, newWindow);
    if (!newWindow) return;
    // A forced name takes precedence over the window's layer. If it does not convert, there is no
    // fall-back to that layer and the current one stays.
    if (!_forceSortLayerName.empty()) {
        int id = 0;
        if (SortLayerUtil::ConvertNameToID(_forceSortLayerName, id)) doUpdateSortLayerID(id);
    } else if (UILayer* layer = newWindow->GetUILayer()) {
        doUpdateSortLayerID(layer->sortLayerID());
    }
}

void sortOrderUnderUIWindow::onWindowSortOrder(UIWindow* window, int sortOrderBase) {
    if (window != parentUIWindow()) return;  // another window's event
    UpdateSortOrder(sortOrderBase, window);
}

// Renderers -----------------------------------------------------------------------

void SortRendererOrder::RegisterComponent() {
    // A pointer to an inherited member has the base class in its type. The casts turn it into a
    // pointer to a member of SortRendererOrder, the class being registered.
    Kiva::ComponentRegistry::Register<SortRendererOrder>("SortRendererOrder")
        .Field("m_ForceUpdate", static_cast<bool SortRendererOrder::*>(&SortRendererOrder::m_ForceUpdate))
        .Field("_sortOrderOffset", static_cast<int SortRendererOrder::*>(&SortRendererOrder::_sortOrderOffset))
        .Field("_sortOrderAmount", static_cast<int SortRendererOrder::*>(&SortRendererOrder::_sortOrderAmount))
        .Field("_forceSortLayerName", static_cast<std::string SortRendererOrder::*>(&SortRendererOrder::_forceSortLayerName))
        .Field("m_Renderers", &SortRendererOrder::m_Renderers)
        .Field("m_OrderOffsets", &SortRendererOrder::m_OrderOffsets);
}

std::vector<Kiva::Ref<Kiva::Renderer>>& SortRendererOrder::renderers() {
    return FillOnceFromChildren(m_Renderers, _filled);
}

void SortRendererOrder::doUpdateSortLayerID(int ID) { RenderUtil::SetSortingLayerID(renderers(), ID); }

void SortRendererOrder::doUpdateSortOrder(int order) {
    auto& list = renderers();
    // Offsets are matched by index and a missing one counts as 0: order 105 with offsets 0 and 2
    // gives three renderers 105, 107 and 105. An empty reference is skipped without shifting the
    // indices of the rest.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Kiva::Renderer* r = list[i].Get()) r->SetSortingOrder(order + (i < m_OrderOffsets.size() ? m_OrderOffsets[i] : 0));
}

void SortRendererOrder::onWindowViewVisible(UIWindow*, bool visible) { RenderUtil::SetRenderEnable(renderers(), visible); }

void SortRendererOrder::OnDestroy() {
    // The base call only unsubscribes here: with no new window it returns before replaying any
    // state, so the renderers keep their last look. _filled is not reset, so a list collected from
    // the children is not collected again.
    rendererUnderUIWindow::OnDestroy();
    m_Renderers.clear();
}

// Nested canvases -------------------------------------------------------------------

void SortCanvasOrder::RegisterComponent() {
    Kiva::ComponentRegistry::Register<SortCanvasOrder>("SortCanvasOrder")
        .Field("m_ForceUpdate", static_cast<bool SortCanvasOrder::*>(&SortCanvasOrder::m_ForceUpdate))
        .Field("_sortOrderOffset", static_cast<int SortCanvasOrder::*>(&SortCanvasOrder::_sortOrderOffset))
        .Field("_sortOrderAmount", static_cast<int SortCanvasOrder::*>(&SortCanvasOrder::_sortOrderAmount))
        .Field("_forceSortLayerName", static_cast<std::string SortCanvasOrder::*>(&SortCanvasOrder::_forceSortLayerName))
        .Field("_canvas", &SortCanvasOrder::_canvas);
}

Kiva::Canvas* SortCanvasOrder::canvas() {
    if (!_canvas) _canvas = GetSceneObject()->GetComponent<Kiva::Canvas>();
    return _canvas.Get();
}

void SortCanvasOrder::doUpdateSortLayerID(int ID) {
    if (Kiva::Canvas* c = canvas()) {
        // While a window is being attached, the order is first set before this call turns override
        // sorting on. The dirty pass later in the same Update then sets the order again.
        c->SetOverrideSorting(true);
        c->SetSortingLayerID(ID);
    }
}

void SortCanvasOrder::doUpdateSortOrder(int order) {
    if (Kiva::Canvas* c = canvas()) c->SetSortingOrder(order);
}

void SortCanvasOrder::onWindowViewVisible(UIWindow*, bool visible) {
    if (Kiva::Canvas* c = canvas()) c->SetEnabled(visible);
}

void SortCanvasOrder::OnDestroy() {
    rendererUnderUIWindow::OnDestroy();
    _canvas = nullptr;
}

// Render queues ----------------------------------------------------------------------

void SortRendererQueue::RegisterComponent() {
    Kiva::ComponentRegistry::Register<SortRendererQueue>("SortRendererQueue")
        .Field("m_ForceUpdate", static_cast<bool SortRendererQueue::*>(&SortRendererQueue::m_ForceUpdate))
        .Field("m_Renderers", &SortRendererQueue::m_Renderers)
        .Field("_matRenderQueue", &SortRendererQueue::_matRenderQueue);
}

std::vector<Kiva::Ref<Kiva::Renderer>>& SortRendererQueue::renderers() {
    return FillOnceFromChildren(m_Renderers, _filled);
}

void SortRendererQueue::SetMatRenderQueue(int value) {
    if (value == _matRenderQueue) return;
    // The range is not tested here: an out-of-range value is stored, then refused by
    // UpdateRenderQueue in the dirty pass.
    _matRenderQueue = value;
    SetIsDirty(true);
}

RendererMaterialCloneData* SortRendererQueue::GetMaterialCloneData(const Kiva::Material* original) {
    return FindMaterialClone(_MaterialCloneDataList.get(), original);
}

RendererMaterialCloneData* SortRendererQueue::AddMaterialCloneData(Kiva::Material* original) {
    return AddMaterialClone(_MaterialCloneDataList, original);
}

void SortRendererQueue::Awake() {
    // Calling renderers() also collects the children when the list was left empty.
    // onWindowViewVisible depends on this, since it reads the stored list directly.
    BuildMaterialClones(_MaterialCloneDataList, renderers(), [](Kiva::Renderer& r) { return r.sharedMaterial(); });
}

void SortRendererQueue::UpdateRenderQueue(int queue) {
    // Both ends are allowed: 0 and 5000 pass, while 5001 and the default -1 are logged and leave
    // the copies and the stored queue unchanged.
    if (queue < 0 || queue > kMaxRenderQueue) {
        Kiva::Log::Error(Kiva::FormatIndexed("UpdateRenderQueue:{0} Fail, Invalid Queue Value:{1}", GetSceneObject()->Name(), queue), this);
        return;
    }
    SetMaterialCloneQueues(_MaterialCloneDataList.get(), queue);
    // Stored so that a value passed in directly is the one later dirty passes apply, instead of
    // the previous queue.
    _matRenderQueue = queue;
}

void SortRendererQueue::onDirtyUpdate() {
    UIWindow* window = parentUIWindow();
    if (window && window->initPhase() != 0) UpdateRenderQueue(_matRenderQueue);
}

void SortRendererQueue::OnParentWindowChanged(UIWindow* oldWindow, UIWindow* newWindow) {
    rendererUnderUIWindow::OnParentWindowChanged(oldWindow, newWindow);
    if (!newWindow) return;
    if (UILayer* layer = newWindow->GetUILayer()) RenderUtil::SetSortingLayerID(renderers(), layer->sortLayerID());
}

// The renderers share the plain base order, with no offset; their order among themselves is left
// to the render queue.
void SortRendererQueue::onWindowSortOrder(UIWindow*, int sortOrderBase) { RenderUtil::SetSortingOrder(renderers(), sortOrderBase); }

// The stored list only: visibility never fills it.
void SortRendererQueue::onWindowViewVisible(UIWindow*, bool visible) { RenderUtil::SetRenderEnable(m_Renderers, visible); }

void SortRendererQueue::OnDestroy() {
    _MaterialCloneDataList.reset();  // the copies stay on the renderers
    rendererUnderUIWindow::OnDestroy();
}

}  // namespace Zu::Vantor::Quib
