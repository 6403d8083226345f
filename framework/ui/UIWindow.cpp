/*
 * Runs one window from pool to screen and back. Init gives it an identity, SetViewObjThenOpen
 * attaches the view and opens it, and Release strips both for the next use. Visibility, index and
 * sort order are pushed to hooks, events, the view or child windows, with the last reported
 * visibility and index remembered so that repeats are dropped. View methods requested early wait
 * in a queue until a flush finds a view. The window reaches its layer, root and siblings through
 * its container and branch node, so many operations quietly do nothing when no root or parent is
 * found.
 */
#include "framework/ui/UIWindow.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/base/ObjectPool.h"
#include "framework/base/StringExt.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindowContainer.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib {

namespace {
ObjectPool<UIWindowUserData>& UserDataPool() { return ObjectPool<UIWindowUserData>::Instance(); }
}  // namespace

void UIWindow::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIWindow>("UIWindow")
        .Field("_sortCapacity", &UIWindow::_sortCapacity)
        .Field("_planeCapacity", &UIWindow::_planeCapacity);
}

// Returned by reference so that the counter can be reset from outside. Init increments before use:
// from 0 the first window gets 1, and 0 stays the id of a pooled window.
int& UIWindow::GenInternalID() {
    static int counter = 0;
    return counter;
}

// Bound once per object, so loadViewAssetCallback() hands out the same delegate for every load.
UIWindow::UIWindow() : _onLoadViewAssetAsyncDone(AsyncOperationCallback::Bind<&UIWindow::onLoadViewAssetAsyncDone>(this)) {}

UIWindow::~UIWindow() {
    // The vector holds plain pointers, so destroying it would not give the records back; each one
    // has to be released to the pool by hand.
    if (m_UserDatas)
        for (UIWindowUserData* d : *m_UserDatas) UserDataPool().ReleaseObject(d);
    if (_invokeViewMethodAfterOpen_list) _invokeViewMethodAfterOpen_list->Dispose();
}

UIViewBase* UIWindow::viewBehaviour() const { return _viewBehaviour.Get(); }
UIViewBase* UIWindow::nativeView() const { return _nativeView.Get(); }
void UIWindow::SetNativeView(UIViewBase* view) { _nativeView = view; }

Kiva::Canvas* UIWindow::viewCanvas() {
    UIViewBase* v = viewBehaviour();
    return v ? v->viewCanvas() : nullptr;
}

Kiva::GraphicRaycaster* UIWindow::raycaster() {
    // The found component is cached and looked up again once it has died. A window without a
    // raycaster repeats the lookup on each call.
    if (!_raycaster.IsAlive()) _raycaster = Toolkit::AsComponent(Toolkit::RaycasterOn(GetSceneObject()));
    return Toolkit::AsRaycaster(_raycaster.Get());
}

// Index -------------------------------------------------------------------------------

void UIWindow::SetWindowIndex(int value) {
    if (UIWindowContainer* parent = GetWindowContainer()->parentContainer()) parent->ChangeWindowIndex(this, value);
}

void UIWindow::callWindowIndex(int index) {
    // Reports 2, 2, 3 reach the hook as 2, 3. The value is stored before the hook runs, so a hook
    // that leads back here with the same index ends at this test. Release clears it, so the next
    // opening reports even an unchanged index.
    if (_windowIndexCalled && *_windowIndexCalled == index) return;
    _windowIndexCalled = index;
    OnWindowIndex(index);
    if (m_OnWindowIndex) m_OnWindowIndex->Invoke(this, index);
}

UILayer* UIWindow::GetUILayer() { return GetWindowContainer()->uiLayer(); }

// Visibility ----------------------------------------------------------------------------

bool UIWindow::isVisible() {
    if (!_viewVisible) return false;
    // Only the flags are read, not the active state of the scene objects: a window whose own flag
    // is true still answers false under a hidden parent window.
    for (UIBranchNode* node = parentBranchNode(); node; node = node->parentBranchNode()) {
        auto* w = dynamic_cast<UIWindow*>(node);
        if (!w) break;
        if (!w->_viewVisible) return false;
    }
    return true;
}

void UIWindow::SetIsVisible(bool value) {
    _viewVisible = value;
    // In both branches the hooks run while the object is active, which is why activation comes
    // first when showing and last when hiding.
    if (value) {
        GetSceneObject()->SetActive(true);
        callViewVisible(true);
    } else {
        callViewVisible(false);
        GetSceneObject()->SetActive(false);
    }
}

// Hiding reaches the child windows (last first) and the view before the
// window's own hook; showing reaches the window and the view before the
// child windows (first first).
void UIWindow::callViewVisible(bool visible) {
    // Stops repeated reports, and also ends the recursion at a child that was already told the
    // same. The walk changes only viewVisibleCalled; each child keeps its own _viewVisible flag.
    if (viewVisibleCalled && *viewVisibleCalled == visible) return;
    viewVisibleCalled = visible;
    UIWindowContainer* container = GetWindowContainer();
    if (!visible) {
        if (container->hasChildList()) {
            // Hooks may close windows, so the loop runs over a local list and checks each
            // reference for null before using it.
            const auto children = container->childWindows();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (UIWindow* w = it->Get()) w->callViewVisible(false);
        }
        if (UIViewBase* v = viewBehaviour()) v->OnViewVisible(false);
    }
    OnViewVisible(visible);
    if (m_OnViewVisible) m_OnViewVisible->Invoke(this, visible);
    if (visible) {
        if (UIViewBase* v = viewBehaviour()) v->OnViewVisible(true);
        if (container->hasChildList()) {
            const auto children = container->childWindows();
            for (const auto& ref : children)
                if (UIWindow* w = ref.Get()) w->callViewVisible(true);
        }
    }
}

// Capacities ----------------------------------------------------------------------------

void UIWindow::SetSortCapacity(int value) {
    if (value == _sortCapacity) return;
    if (value < 0) {
        Kiva::Log::Error(Kiva::FormatIndexed("SortCapacity:{0} is Less than 0.", value), this);
        return;
    }
    _sortCapacity = value;
    // The parent has to hear of the new value because the room a window takes affects how its
    // siblings are stacked.
    GetWindowContainer()->notifyParentSortCapacity();
}

void UIWindow::SetPlaneCapacity(float value) {
    // A tolerance compare, so rounding noise in the float does not trigger a parent notification.
    if (Approximately(value, _planeCapacity)) return;
    if (value < 0.0f) {
        Kiva::Log::Error(Kiva::FormatIndexed("PlaneCapacity:{0} is Less than 0.", value), this);
        return;
    }
    _planeCapacity = value;
    GetWindowContainer()->notifyParentPlaneCapacity();
}

void UIWindow::onUseSortCapacity(ISortCapacityUser* user) {
    // Capacity only grows here: with 2 in place, a user needing 5 raises it to 5, while a user
    // needing 1 leaves it at 2. Going through the setter also notifies the parent.
    if (user && user->GetUsedSortCapacity() > _sortCapacity) SetSortCapacity(user->GetUsedSortCapacity());
}

void UIWindow::onUsePlaneCapacity(IPlaneCapacityUser* user) {
    if (user && user->GetUsedPlaneCapacity() > _planeCapacity) SetPlaneCapacity(user->GetUsedPlaneCapacity());
}

void UIWindow::onSortOrderBaseChanged(int sortingOrder) {
    if (Kiva::Canvas* c = canvas()) Toolkit::SetSortingOrder(c, sortingOrder);
    // Children start above the range this window reserves: a base of 100 with a capacity of 2
    // gives them 102.
    if (_windowContainer) _windowContainer->notifyChildrenSortOrderBaseChanged(sortingOrder + _sortCapacity);
    // A nested canvas that does not override sorting is left alone; only one that sorts for itself
    // receives the number.
    if (Kiva::Canvas* vc = viewCanvas(); vc && (Toolkit::OverrideSorting(vc) || IsRootCanvas(vc))) Toolkit::SetSortingOrder(vc, sortingOrder);
    if (m_OnWindowSortOrder) m_OnWindowSortOrder->Invoke(this, sortingOrder);
}

// User data -------------------------------------------------------------------------------

UIWindowUserData* UIWindow::GetUserData(std::string_view key, bool create) {
    // Searched from the end, so the newest of several records with one key wins. The window keeps
    // ownership of the returned record, which goes back to the pool on removal or Release; callers
    // must not hold it beyond that.
    if (m_UserDatas)
        for (auto it = m_UserDatas->rbegin(); it != m_UserDatas->rend(); ++it)
            if (*it && (*it)->key == key) return *it;
    if (!create) return nullptr;
    UIWindowUserData* d = UserDataPool().GetObject();
    d->key = std::string(key);
    if (!m_UserDatas) {
        m_UserDatas = std::make_unique<std::vector<UIWindowUserData*>>();
        m_UserDatas->reserve(4);
    }
    m_UserDatas->push_back(d);
    return d;
}

void UIWindow::RemoveUserData(std::string_view key) {
    if (!m_UserDatas) return;
    // The test comes before the decrement, so the unsigned index runs 2, 1, 0 for three records
    // and the body is skipped for none. Only the last match goes; an older record with the same
    // key then becomes the one found.
    for (auto i = m_UserDatas->size(); i-- > 0;) {
        UIWindowUserData* d = (*m_UserDatas)[i];
        if (d && d->key == key) {
            m_UserDatas->erase(m_UserDatas->begin() + static_cast<std::ptrdiff_t>(i));
            UserDataPool().ReleaseObject(d);
            return;
        }
    }
}

void UIWindow::RemoveAllUserDatas() {
    if (!m_UserDatas) return;
    for (auto i = m_UserDatas->size(); i-- > 0;) UserDataPool().ReleaseObject((*m_UserDatas)[i]);
    m_UserDatas->clear();
}

// Queued view methods ------------------------------------------------------------------------

void UIWindow::InvokeViewMethodAfterOpen(const std::string& methodName) {
    if (!_invokeViewMethodAfterOpen_list) _invokeViewMethodAfterOpen_list = ListFromPool<std::string>::InstancePool().GetObject();
    // Duplicates are kept, so a name queued twice is invoked twice. The mark passes the internal
    // id, which changes with each opening, rather than a pointer to this pooled window.
    _invokeViewMethodAfterOpen_list->push_back(methodName);
    if (UIRoot* root = uiRoot()) root->MarkWindowToInvokeViewMethod(_internalID);
}

bool UIWindow::IsInvokingViewMethodAfterOpen(std::string_view methodName) const {
    if (!_invokeViewMethodAfterOpen_list) return false;
    return std::find(_invokeViewMethodAfterOpen_list->begin(), _invokeViewMethodAfterOpen_list->end(), methodName) !=
           _invokeViewMethodAfterOpen_list->end();
}

void UIWindow::CancelInvokingViewMethodAfterOpen(std::string_view methodName) {
    if (!_invokeViewMethodAfterOpen_list) return;
    auto& l = *_invokeViewMethodAfterOpen_list;
    // Cancels one request, the latest; an earlier request for the same name stays queued.
    for (auto i = l.size(); i-- > 0;)
        if (l[i] == methodName) {
            l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void UIWindow::FlushInvokingAllViewMethodsAfterOpen() {
    if (!_invokeViewMethodAfterOpen_list || _invokeViewMethodAfterOpen_list->empty()) return;
    UIViewBase* view = viewBehaviour();
    // Without a view the queue stays as it is, ready for a later flush.
    if (!view) return;
    ListFromPool<std::string>* old = _invokeViewMethodAfterOpen_list;
    // The list is swapped before any method runs, because a method may queue further names and
    // growing the list under the loop would invalidate it. Such names land in the new list and
    // wait for the next flush.
    _invokeViewMethodAfterOpen_list = ListFromPool<std::string>::InstancePool().GetObject();
    Kiva::Ref<UIViewBase> viewRef = view;
    for (const std::string& name : *old) {
        // A method may destroy the view. The names left over are then dropped with the old list.
        if (!viewRef.IsAlive()) break;
        viewRef->InvokeMethodAction(name);
    }
    old->Dispose();
}

void UIWindow::CloseMyself() {
    if (Kiva::IsMissing(this)) return;
    UILayer* layer = GetUILayer();
    UIRoot* root = layer ? layer->uiRoot() : nullptr;
    if (root) root->CloseUIWindow(this);
}

KivaEvent_UIWindow_Int& UIWindow::onWindowIndex() {
    // Created on first access. The places that invoke the events test for null, so a window nobody
    // listens to allocates none.
    if (!m_OnWindowIndex) m_OnWindowIndex = std::make_unique<KivaEvent_UIWindow_Int>();
    return *m_OnWindowIndex;
}

KivaEvent_UIWindow_Bool& UIWindow::onViewVisible() {
    if (!m_OnViewVisible) m_OnViewVisible = std::make_unique<KivaEvent_UIWindow_Bool>();
    return *m_OnViewVisible;
}

KivaEvent_UIWindow_Int& UIWindow::onWindowSortOrder() {
    if (!m_OnWindowSortOrder) m_OnWindowSortOrder = std::make_unique<KivaEvent_UIWindow_Int>();
    return *m_OnWindowSortOrder;
}

// Lifecycle ----------------------------------------------------------------------------------

void UIWindow::Init(std::string_view path, std::string_view templateName) {
    // A window already initialised keeps its key and id; it must pass through Release before it
    // can take new ones.
    if (_initPhase != 0) return;
    UIBranchNode::Init();
    // Without a template name, the trimmed name of the object itself serves as the template.
    _windowTemplate = templateName.empty() ? StringExt::TrimKivaObjName(Name()) : std::string(templateName);
    _assetKey = std::string(path);
    _viewVisible = true;
    _initPhase = 2;
    _internalID = ++GenInternalID();
}

void UIWindow::Release() {
    // Comes first, while the root can still be reached to unregister the view. HasIdentity also
    // catches a reference whose object has been destroyed, which SetViewObject then clears.
    if (_viewObject.HasIdentity()) SetViewObject(nullptr);
    _viewBehaviour = nullptr;
    _assetKey.clear();
    _windowIndexCalled.reset();
    // Forgetting the last report lets the next opening report its visibility again. The template
    // name and the capacities are not touched here; ResetToTemplate sets the capacities.
    viewVisibleCalled.reset();
    _viewVisible = true;
    _userViewTemplate = nullptr;
    _nativeView = nullptr;
    _internalID = 0;
    _windowIndex = InvalidWindowIndex;
    if (m_OnWindowIndex) m_OnWindowIndex->Clear();
    if (m_OnViewVisible) m_OnViewVisible->Clear();
    RemoveAllUserDatas();
    if (_invokeViewMethodAfterOpen_list) _invokeViewMethodAfterOpen_list->clear();
    UIBranchNode::Release();
}

// Attaching a view -----------------------------------------------------------------------------

void UIWindow::SetViewObject(Kiva::SceneObject* value) {
    // A destroyed object reads as null, so passing null would look like no change. The identity
    // test lets that case through, and the stale reference gets cleared.
    if (_viewObject.Get() == value && (value || !_viewObject.HasIdentity())) return;
    if (UIViewBase* old = _viewBehaviour.Get(); old && _viewObject.IsAlive()) {
        // The old view is unregistered and loses its window before the fields are overwritten;
        // afterwards nothing here would still point to it.
        if (UIRoot* root = uiRoot()) root->UnregisterActiveUIViews(old);
        old->SetWindow(nullptr);
    }
    _viewObject = value;
    _viewBehaviour = value ? value->GetComponent<UIViewBase>() : nullptr;
    if (!value) return;

    Kiva::Canvas* c = nullptr;
    if (UIViewBase* view = _viewBehaviour.Get()) {
        if (UIWindow* other = view->uiWindow(); other && other != this) {
            // The error does not stop the attachment: the view is bound to this window all the
            // same.
            Kiva::Log::Error(Kiva::FormatIndexed("Unexpected ViewBase:{0} With Old Parent Window:{1}", view->ToString(), other->ToString()),
                             this);
        }
        view->SetAssetKey(_assetKey);
        view->SetWindow(this);
        c = view->viewCanvas();
        if (UIRoot* root = uiRoot()) root->RegisterActiveUIViews(view, _assetKey, false);
    } else {
        c = Toolkit::CanvasOn(value);
    }
    UILayer* layer = GetWindowContainer()->uiLayer();
    if (!c || !layer) return;
    if (!IsRootCanvas(c)) {
        // A nested canvas takes over the layer's override setting unless it already overrides. If
        // the layer does not override, the method ends here and leaves sorting layer and order
        // untouched. A root canvas skips this and gets the layer's camera, if there is one.
        if (!Toolkit::OverrideSorting(c)) Toolkit::SetOverrideSorting(c, layer->overrideSorting());
        if (!layer->overrideSorting()) return;
    } else if (Kiva::Camera* cam = layer->uiCamera()) {
        Toolkit::SetWorldCamera(c, cam);
        Toolkit::SetScreenSpaceCamera(c);
    }
    Toolkit::SetSortingLayerID(c, layer->sortLayerID());
    // Uses the base the window already holds, so a view that arrives after the window was placed
    // still lands at the right order.
    Toolkit::SetSortingOrder(c, _sortOrderBase);
}

void UIWindow::SetViewObjThenOpen(Kiva::SceneObject* viewObj) {
    // The view must be attached before it is opened, since its open code may ask for its window or
    // asset key. Visibility comes last and reads the flag at that moment, so a window hidden while
    // loading, or by the open code, ends up hidden.
    SetViewObject(viewObj);
    if (UIViewBase* view = viewBehaviour()) {
        if (Kiva::GraphicRaycaster* r = view->raycaster()) Toolkit::SetRaycasterEnabled(r, true);
        view->CallOnViewOpen();
    }
    SetIsVisible(_viewVisible);
}

void UIWindow::ResetToTemplate(UIWindow* templateWindow) {
    if (Kiva::IsMissing(templateWindow)) return;
    // Written straight to the fields, so unlike the setters this neither checks the values nor
    // notifies a parent.
    _sortCapacity = templateWindow->_sortCapacity;
    _planeCapacity = templateWindow->_planeCapacity;
    if (m_UserDatas && !m_UserDatas->empty()) RemoveAllUserDatas();
    if (templateWindow->m_UserDatas) {
        for (UIWindowUserData* src : *templateWindow->m_UserDatas) {
            if (!src) continue;
            // Each record is copied into a new pooled one. Sharing the template's pointers would
            // release the same record twice.
            UIWindowUserData* d = UserDataPool().GetObject();
            d->key = src->key;
            d->CopyValues(src);
            if (!m_UserDatas) {
                m_UserDatas = std::make_unique<std::vector<UIWindowUserData*>>();
                m_UserDatas->reserve(templateWindow->m_UserDatas->size());
            }
            m_UserDatas->push_back(d);
        }
    }
    if (templateWindow->_windowContainer) GetWindowContainer()->CopyCapacitiesFrom(*templateWindow->_windowContainer);
}

// Engine hooks ---------------------------------------------------------------------------------------

// A window placed in a scene rather than opened by the manager: without an
// active view it goes back to the pools; with one it waits for the root's
// adoption of orphan views.
void UIWindow::Start() {
    if (_initPhase != 0) return;
    UIRoot* root = uiRoot();
    // A window placed in a scene may sit outside the root's tree, so the global instance is the
    // fallback.
    if (!root) root = UIRoot::Instance();
    if (!root) return;
    UIViewBase* view = TransformExt::GetComponentOfDirectChildren<UIViewBase>(GetTransform());
    if (view && !view->GetSceneObject()->IsActiveSelf()) {
        // The inactive view is recycled before its window, because it is a child of the window and
        // goes to a pool of its own.
        root->RecycleUIViewInstanceToPool(view);
        view = nullptr;
    }
    if (!view) root->RecycleUIWindowInstanceToPool(this);
}

void UIWindow::OnDestroy() {
    _viewBehaviour = nullptr;
    _viewObject = nullptr;
    _raycaster = nullptr;
    UIBranchNode::OnDestroy();
}

void UIWindow::onLoadViewAssetAsyncDone(IAsyncOperation* /*op*/) {
    // The operation is ignored: the root gets only the window. Without a root the completion has
    // no effect.
    if (UIRoot* root = uiRoot()) root->onWindowLoadViewAssetDone(this);
}

std::string UIWindow::ToString() {
    return Kiva::FormatIndexed("[{0}]{1}({2})", TypeName(), _assetKey, TransformExt::GetPathInHierarchy(XF()).value_or(""));
}

}  // namespace Zu::Vantor::Quib
