/*
 * Runs the window system: it opens windows into layers, attaches their views in later frames, and
 * closes and recycles them. Opening records a window under its internal id and queues that id;
 * Update then drains the queues in a fixed order, looking each id up again so that windows closed
 * meanwhile drop out. The queues and maps are pooled, mostly drawn in Init and handed back in
 * Release, hence the null tests before use. _initPhase and _releasePhase keep setup and teardown
 * from running twice and stop the pumps once release begins.
 */
#include "framework/ui/UIRoot.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/os/Screen.h"
#include "engine/os/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/assets/LoadResourceAsyncAgent.h"
#include "framework/base/GameObjectUtil.h"
#include "framework/base/ObjectPool.h"
#include "framework/base/StringExt.h"
#include "framework/base/TransformExt.h"
#include "framework/base/TransformUtil.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/UIWindowContainer.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib {

namespace {
template <class C>
C* Draw() {
    return C::InstancePool().GetObject();
}
// Takes the pointer by reference and nulls it, so a second Return on the same member does nothing.
// The destructor relies on this when Release has already run.
template <class C>
void Return(C*& c) {
    if (c) c->Dispose();
    c = nullptr;
}
}  // namespace

void UIRoot::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIRoot>("UIRoot")
        .Field("m_UIViewConfigTables", &UIRoot::m_UIViewConfigTables)
        .Field("m_DestroyViewOnSceneExit", &UIRoot::m_DestroyViewOnSceneExit)
        .Field("m_DefaultOpenLayerName", &UIRoot::m_DefaultOpenLayerName)
        .Field("m_UILayers", &UIRoot::m_UILayers)
        .Field("m_ComponentPools", &UIRoot::m_ComponentPools)
        .Field("m_ObjectPools", &UIRoot::m_ObjectPools)
        .Field("m_ViewObjMaxCache", &UIRoot::m_ViewObjMaxCache)
        .Field("m_ViewLRUMaxPool", &UIRoot::m_ViewLRUMaxPool)
        .Field("m_DelayCloseTimeOut", &UIRoot::m_DelayCloseTimeOut)
        .Field("m_DestroyOnLoad", &UIRoot::m_DestroyOnLoad);
}

UIRoot::UIRoot()
    : _onUIWindowAnimateComplete(Kiva::Action<Kiva::Object*, const std::string&>::Bind<&UIRoot::OnUIWindowAnimateComplete>(this)) {}

UIRoot::~UIRoot() {
    // A root destroyed without its release (engine shutdown) still gives its
    // pooled containers back.
    Return(_viewObjPools);
    if (_viewObjPoolLRU) {
        // The cache is handed back by hand and not through Return. Its event is emptied first, so
        // that clearing the items cannot call into a root that is being destroyed.
        _viewObjPoolLRU->DiscardingOldestItem.Clear();
        _viewObjPoolLRU->Clear();
        ObjectPool<LRUCache<std::string>>::Instance().ReleaseObject(_viewObjPoolLRU);
        _viewObjPoolLRU = nullptr;
    }
    Return(_delayCloseUIWindowOptions);
    Return(_openedWindows);
    Return(_delayRecycleWindows);
    Return(_delayViewOpenWindows);
    Return(_invokeOpenedViewMethodWindows);
    Return(_delayAddOrphanParents);
    Return(_activeUIViews);
    // The scene event outlives the root, so a subscription left behind would call a destroyed
    // object. The flag tells whether Release has already removed it.
    if (_sceneUnloadSubscribed) Kiva::SceneManager::sceneUnloaded().Remove(Kiva::Action<Kiva::SceneHandle>::Bind<&UIRoot::onSceneUnloaded>(this));
}

// One slot shared by the whole process. It holds a ref, so it reads as null once the root in it is
// destroyed.
Kiva::Ref<UIRoot>& UIRoot::CurrentRoot() {
    static Kiva::Ref<UIRoot> current;
    return current;
}

// Only reads the slot, with no search and no setup, which makes it the one to use during shutdown.
UIRoot* UIRoot::Current() { return CurrentRoot().Get(); }

UIRoot* UIRoot::Instance() {
    if (UIRoot* r = CurrentRoot().Get()) return r;
    UIRoot* found = Kiva::SceneObject::FindFirstComponent<UIRoot>(false);
    if (!found) return nullptr;
    // Stored before Init runs, so code called from Init that asks for the instance gets this root
    // and does not start a second search. Init may therefore run ahead of Awake.
    CurrentRoot() = found;
    found->Init();
    return found;
}

std::string UIRoot::ToString() {
    Kiva::Transform* xf = GetTransform();
    if (!xf) return Name();
    return TransformExt::GetPathInHierarchy(xf).value_or(Name());
}

// Agent and layers -----------------------------------------------------------------------

ILoadAssetAsyncAgent* UIRoot::loadAssetAsyncAgent() {
    // Setting a null agent brings back the default on the next call. The default is made at most
    // once and belongs to the root, while an agent set from outside is merely pointed to.
    if (!_loadAssetAsyncAgent) {
        if (!_ownedAgent) _ownedAgent = std::make_unique<LoadResourceAsyncAgent>();
        _loadAssetAsyncAgent = _ownedAgent.get();
    }
    return _loadAssetAsyncAgent;
}

void UIRoot::SetLoadAssetAsyncAgent(ILoadAssetAsyncAgent* agent) { _loadAssetAsyncAgent = agent; }

std::vector<Kiva::Ref<UILayer>>& UIRoot::uiLayers() {
    // Layers listed in the scene win; the direct children are scanned only while the list is
    // empty. List order matters, because sort order and plane distance are passed on from one
    // layer to the next.
    if (m_UILayers.empty())
        for (Kiva::Transform* child : GetTransform()->children())
            if (auto* layer = child->GetSceneObject()->GetComponent<UILayer>()) m_UILayers.emplace_back(layer);
    return m_UILayers;
}

// Screen -----------------------------------------------------------------------------------

Kiva::RectTransform* UIRoot::rectXF() {
    if (!_rectXF.IsAlive()) _rectXF = GetSceneObject()->GetRectTransform();
    return _rectXF.Get();
}

Kiva::Canvas* UIRoot::canvas() {
    if (!_canvas.IsAlive()) _canvas = Toolkit::AsComponent(Toolkit::CanvasOn(GetSceneObject()));
    return Toolkit::AsCanvas(_canvas.Get());
}

Kiva::Camera* UIRoot::uiCamera() {
    Kiva::Canvas* c = canvas();
    return c ? Toolkit::WorldCamera(c) : nullptr;
}

void UIRoot::SetUICamera(Kiva::Camera* camera) {
    if (Kiva::Canvas* c = canvas()) Toolkit::SetWorldCamera(c, camera);
}

Kiva::Vector2 UIRoot::screenSize() const {
    return Kiva::Vector2(static_cast<float>(Kiva::Screen::width()), static_cast<float>(Kiva::Screen::height()));
}

DeviceOrientation UIRoot::deviceOrient() const {
    // A square screen counts as portrait: 1000 x 1000 fails the strict comparison.
    return Kiva::Screen::width() > Kiva::Screen::height() ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
}

const std::vector<Kiva::Rect>& UIRoot::cutouts() const { return Kiva::Screen::cutouts(); }
Kiva::Rect UIRoot::DoGetSafeArea() { return Kiva::Screen::safeArea(); }

KivaEvent_Vector2& UIRoot::onScreenSizeChanged() {
    if (!m_OnScreenSize) m_OnScreenSize = std::make_unique<KivaEvent_Vector2>();
    return *m_OnScreenSize;
}

bool UIRoot::useDeviceSimulation() {
    if (!_useDeviceSimulation) _useDeviceSimulation = false;
    return *_useDeviceSimulation;
}

// A root without a canvas sizes its own rectangle to the screen.
void UIRoot::ApplyScreenSize(Kiva::Vector2 size) {
    if (!canvas()) {
        if (Kiva::RectTransform* r = rectXF()) {
            r->SetLocalPosition(Kiva::Vector3(0.0f));
            TransformExt::SetRectSize(r, size);
        }
    }
    // Recorded with or without a canvas, because PumpScreenSize compares against it to detect a
    // change.
    _lastScreenSize = size;
}

// Lifecycle --------------------------------------------------------------------------------

void UIRoot::Awake() {
    UIRoot* other = CurrentRoot().Get();
    // A new root takes over from one that was kept across scene loads. The old root's camera is
    // switched off separately, since it may sit outside that root's hierarchy. An old root marked
    // to go with its scene is left alone.
    if (other && other != this && !other->m_DestroyOnLoad) {
        Kiva::Camera* cam = other->uiCamera();
        other->GetSceneObject()->SetActive(false);
        if (cam) cam->GetSceneObject()->SetActive(false);
    }
    CurrentRoot() = this;
    // Instance may have initialised this root already, in which case the phase is no longer 0.
    if (_initPhase == 0) Init();
}

void UIRoot::Init() {
    if (_initPhase != 0) return;
    // The phase rises as setup advances: 1 on entry, so that a nested call returns at once, 2 when
    // the layers are ready, and 3 when the recycle object is in place.
    _initPhase = 1;
    if (!m_DestroyOnLoad) {
        // The whole tree is kept through its topmost ancestor. The camera may live in another
        // tree, which is then kept as well, or the root would reach the next scene without its
        // camera.
        Kiva::Transform* top = TransformExt::GetTopAncestor(GetTransform());
        Kiva::KeepAcrossSceneLoads(top->GetSceneObject());
        if (Kiva::Camera* cam = uiCamera()) {
            Kiva::Transform* camTop = TransformExt::GetTopAncestor(cam->GetTransform());
            if (camTop != top) Kiva::KeepAcrossSceneLoads(camTop->GetSceneObject());
        }
    }
    ApplyScreenSize(screenSize());
    // The id counter restarts together with the containers drawn below, some of which are keyed by
    // these ids.
    UIWindow::GenInternalID() = 0;

    // These must exist before windows and views report in. AddOrphanUIViewParent, for one, drops
    // its input while its queue is null.
    _openedWindows = Draw<DictionaryFromPool<int, Kiva::Ref<UIWindow>>>();
    _delayRecycleWindows = Draw<ListFromPool<Kiva::Ref<UIWindow>>>();
    _delayCloseUIWindowOptions = Draw<ListFromPool<DelayCloseUIWindowOption>>();
    _delayViewOpenWindows = Draw<ListFromPool<int>>();
    _invokeOpenedViewMethodWindows = Draw<HashSetFromPool<int>>();
    _delayAddOrphanParents = Draw<ListFromPool<Kiva::Ref<Kiva::Transform>>>();
    _viewObjPoolLRU = ObjectPool<LRUCache<std::string>>::Instance().GetObject();

    auto& layers = uiLayers();
    // Runs backwards so that erasing a dead entry does not shift those still to visit. With a
    // live, a dead and a live layer it handles index 2, erases index 1 and then handles index 0.
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
        UILayer* layer = layers[static_cast<std::size_t>(i)].Get();
        if (!layer) {
            layers.erase(layers.begin() + i);
            continue;
        }
        layer->SetCachedUIRoot(this);
        layer->Init();
    }
    // A second pass, so that every layer has its root and is initialised before any of them starts
    // pooling leftovers.
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i)
        if (UILayer* layer = layers[static_cast<std::size_t>(i)].Get()) layer->RecycleChildrenInstances();

    _initPhase = 2;
    Kiva::SceneObject* recycle = Kiva::SceneObject::Create("RecycleWindow", true);
    recycle->SetActive(false);
    recycle->GetTransform()->SetParent(GetTransform(), false);

    _initPhase = 3;
    _viewObjPoolLRU->DiscardingOldestItem.Add(
        Kiva::Action<LRUCache<std::string>&, EventArgs_TObject<std::string>&>::Bind<&UIRoot::onDiscardingOldestItem>(this));
    Kiva::SceneManager::sceneUnloaded().Add(Kiva::Action<Kiva::SceneHandle>::Bind<&UIRoot::onSceneUnloaded>(this));
    _sceneUnloadSubscribed = true;
}

void UIRoot::Release() {
    // Needs a root that was initialised and not yet released. Raising the release phase first
    // makes a nested call return and stops the pumps between their steps.
    if (_initPhase == 0 || _releasePhase != 0) return;
    _releasePhase = 1;
    Kiva::SceneManager::sceneUnloaded().Remove(Kiva::Action<Kiva::SceneHandle>::Bind<&UIRoot::onSceneUnloaded>(this));
    _sceneUnloadSubscribed = false;

    // Windows close first, while the maps, queues and pools still exist. The member is read
    // directly, as uiLayers() would scan the children when the list is empty. The test comes
    // before the decrement, so two layers give indices 1 and 0, and an empty list gives none.
    for (auto i = m_UILayers.size(); i-- > 0;)
        if (UILayer* layer = m_UILayers[i].Get()) CloseAllChildUIWindows(layer->GetWindowContainer());
    for (auto i = m_ComponentPools.size(); i-- > 0;)
        if (ComponentPool* p = m_ComponentPools[i].Get()) p->ClearCache();
    m_ComponentPools.clear();
    if (_viewObjPools) {
        for (auto& [key, pool] : *_viewObjPools)
            if (KivaObjectPool* p = pool.Get()) p->ClearCache();
        _viewObjPools->clear();
        Return(_viewObjPools);
    }
    if (_viewObjPoolLRU) {
        // The handler goes before the Clear, so emptying the cache does not reach back for view
        // pools that were dropped just above.
        _viewObjPoolLRU->DiscardingOldestItem.Remove(
            Kiva::Action<LRUCache<std::string>&, EventArgs_TObject<std::string>&>::Bind<&UIRoot::onDiscardingOldestItem>(this));
        _viewObjPoolLRU->Clear();
        ObjectPool<LRUCache<std::string>>::Instance().ReleaseObject(_viewObjPoolLRU);
        _viewObjPoolLRU = nullptr;
    }
    Return(_delayCloseUIWindowOptions);
    Return(_delayViewOpenWindows);
    Return(_invokeOpenedViewMethodWindows);
    Return(_delayAddOrphanParents);
    Return(_activeUIViews);
    Return(_openedWindows);
    Return(_delayRecycleWindows);
    // Only the listeners are dropped. The event object stays, so a reference obtained from
    // onScreenSizeChanged() remains valid while the root lives.
    if (m_OnScreenSize) m_OnScreenSize->Clear();

    _releasePhase = 2;
    // A newer root may have taken the slot in its Awake, and it must not be pushed out by the old
    // one's release.
    if (CurrentRoot().Get() == this) CurrentRoot() = nullptr;
    _initPhase = 0;
}

void UIRoot::OnApplicationQuit() {
    if (_isAppQuited) return;
    // Set before Release, because closing the windows there can run view close hooks, and
    // UIPanelViewBase skips its callback when it sees this flag.
    _isAppQuited = true;
    Release();
}

void UIRoot::OnDestroy() {
    if (!_isAppQuited) Release();
    // Also empties the slot when it still refers to a root that is already gone. A different live
    // root is left in place.
    if (CurrentRoot().Get() == this || !CurrentRoot().IsAlive()) CurrentRoot() = nullptr;
}

// Per-frame pump -----------------------------------------------------------------------------

void UIRoot::Update() {
    if (_initPhase == 0 || _releasePhase >= 1) return;
    // Each step can run window or view code that releases or even destroys this root, so the ref
    // and the phase are tested after each one. The order matters: orphan views open first and
    // queue their ids in time for the attach step of the same frame, view methods need an attached
    // view, and recycling follows the closes.
    Kiva::Ref<UIRoot> self = this;
    PumpOrphanViews();
    if (!self.IsAlive() || _releasePhase) return;
    PumpAttachViews();
    if (!self.IsAlive() || _releasePhase) return;
    PumpViewMethods();
    if (!self.IsAlive() || _releasePhase) return;
    PumpScreenSize();
    if (!self.IsAlive() || _releasePhase) return;
    PumpDelayCloses();
    if (!self.IsAlive() || _releasePhase) return;
    PumpRecycle();
}

// One parent per frame, the first in hierarchy order.
void UIRoot::PumpOrphanViews() {
    if (!_delayAddOrphanParents || _delayAddOrphanParents->empty()) return;
    // Works on a copy, which leaves the other parents queued for later frames. Dead refs are
    // removed before sorting because the comparison uses the transforms themselves.
    std::vector<Kiva::Ref<Kiva::Transform>> parents(_delayAddOrphanParents->begin(), _delayAddOrphanParents->end());
    std::erase_if(parents, [](const Kiva::Ref<Kiva::Transform>& t) { return !t.IsAlive(); });
    if (parents.empty()) {
        _delayAddOrphanParents->clear();
        return;
    }
    std::stable_sort(parents.begin(), parents.end(), [](const auto& a, const auto& b) {
        return TransformUtil::CompareHierarchy(a.Get(), b.Get()) < 0;
    });
    Kiva::Transform* parent = parents.front().Get();
    // Taken off the queue before its views are handled, so a view that reports the same parent
    // again during the loop is queued anew and not lost.
    std::erase_if(*_delayAddOrphanParents, [parent](const Kiva::Ref<Kiva::Transform>& t) { return t.Get() == parent || !t.IsAlive(); });

    std::vector<Kiva::Ref<UIViewBase>> views;
    // Children are collected before any is added, because adding a view moves it under a new
    // window and so changes the child list. Besides bare views this finds a view directly inside a
    // window that was placed in the scene and not yet initialised. Refs are kept, since adding one
    // view may destroy another.
    for (Kiva::Transform* child : parent->children()) {
        Kiva::SceneObject* go = child->GetSceneObject();
        if (auto* v = go->GetComponent<UIViewBase>()) {
            views.emplace_back(v);
        } else if (auto* w = go->GetComponent<UIWindow>(); w && w->initPhase() == 0) {
            if (auto* inner = TransformExt::GetComponentOfDirectChildren<UIViewBase>(child)) views.emplace_back(inner);
        }
    }
    for (const auto& ref : views) {
        UIViewBase* v = ref.Get();
        if (!v) continue;
        Kiva::Transform* vp = v->GetTransform()->parent();
        // A view whose parent object carries a window passes that window along, so it is reused;
        // otherwise null asks for a new one.
        DoAddOrphanUIView(v, vp ? vp->GetSceneObject()->GetComponent<UIWindow>() : nullptr);
        if (_releasePhase) return;
    }
}

void UIRoot::PumpAttachViews() {
    if (!_delayViewOpenWindows || _delayViewOpenWindows->empty()) return;
    // The queue is swapped for a fresh one, so ids added while views open wait for the next frame
    // and do not disturb this loop.
    ListFromPool<int>* old = _delayViewOpenWindows;
    _delayViewOpenWindows = Draw<ListFromPool<int>>();
    for (int id : *old) {
        if (_releasePhase) break;
        UIWindow* window = GetOpenedWindow(id);
        // Drops ids of windows that have closed since, and of windows that already have a view, as
        // the same id can be queued more than once.
        if (!window || window->initPhase() == 0 || window->viewObject()) continue;
        Kiva::SceneObject* obj = nullptr;
        // The sources are tried in order: a template set on the window, a view already sitting in
        // it, a pooled instance, an asset load, and last a copy of a registered view. For an asset
        // not loaded yet, the first pass starts the load and moves on; a later pass finds the pool
        // able to give an instance.
        if (Kiva::SceneObject* tmpl = window->userViewTemplate()) {
            obj = GameObjectUtil::CloneGameObjectKeepLocal(tmpl, window->GetTransform());
            if (obj && !obj->IsActiveSelf()) obj->SetActive(true);
        } else if (UIViewBase* native = window->nativeView()) {
            native->SetWindow(window);
            obj = native->GetSceneObject();
        } else {
            KivaObjectPool* pool = GetViewObjPool(window->assetKey(), true);
            if (pool && pool->CanGetObject()) {
                obj = pool->GetInstance(window->GetTransform());
            } else if (pool && pool->CanLoadAsset()) {
                pool->LoadAssetAsync(window->loadViewAssetCallback());
                continue;  // the load's completion queues the window again
            } else if (UIViewBase* registered = GetRegisterTemplateUIView(window->assetKey())) {
                obj = GameObjectUtil::CloneGameObjectKeepLocal(registered->GetSceneObject(), window->GetTransform());
                if (obj && !obj->IsActiveSelf()) obj->SetActive(true);
            }
        }
        // The id is not queued again here, so the window stays open without a view unless
        // something else queues it.
        if (!obj) {
            Kiva::Log::Error(Kiva::FormatIndexed("Miss UIViewBase Asset For AssetKey:{0}", window->assetKey()), window);
            continue;
        }
        window->SetViewObjThenOpen(obj);
    }
    // The detached list is no longer a member, so Release cannot return it. That is why the loop
    // leaves by break and still reaches this line.
    old->Dispose();
}

void UIRoot::PumpViewMethods() {
    if (!_invokeOpenedViewMethodWindows || _invokeOpenedViewMethodWindows->empty()) return;
    // Same swap as in PumpAttachViews. Windows that have no view yet go into the new set and are
    // tried again next frame, while closed ones drop out.
    HashSetFromPool<int>* old = _invokeOpenedViewMethodWindows;
    _invokeOpenedViewMethodWindows = Draw<HashSetFromPool<int>>();
    for (int id : *old) {
        if (_releasePhase) break;
        UIWindow* window = GetOpenedWindow(id);
        if (!window) continue;
        if (window->viewObject())
            window->FlushInvokingAllViewMethodsAfterOpen();
        else if (_invokeOpenedViewMethodWindows)
            _invokeOpenedViewMethodWindows->insert(id);
    }
    old->Dispose();
}

void UIRoot::PumpScreenSize() {
    const Kiva::Vector2 size = screenSize();
    const Kiva::Vector2 d = size - _lastScreenSize;
    // Compares squared length, so no root is needed. Sizes are whole pixels: going from 1080 to
    // 1081 gives 1, far above the limit, and an unchanged size gives 0.
    if (d.x * d.x + d.y * d.y < 1e-10f) return;
    // Applied before the event, so listeners find the root's own rectangle already at the new
    // size.
    ApplyScreenSize(size);
    if (m_OnScreenSize) m_OnScreenSize->Invoke(size);
}

void UIRoot::PumpDelayCloses() {
    if (!_delayCloseUIWindowOptions || _delayCloseUIWindowOptions->empty()) return;
    // One time stamp serves the whole pass, so all entries are judged against the same moment.
    const float now = Kiva::Time::realTime();
    ListFromPool<DelayCloseUIWindowOption>* old = _delayCloseUIWindowOptions;
    _delayCloseUIWindowOptions = Draw<ListFromPool<DelayCloseUIWindowOption>>();
    for (const DelayCloseUIWindowOption& option : *old) {
        if (_releasePhase) break;
        UIWindow* window = GetOpenedWindow(option.uiWindow);
        if (!window) continue;
        // With a trigger stamp of 10 and a timeout of 3, an entry seen at 12.9 is put back for the
        // next frame, and one seen at 13 closes its window.
        if (now - option.triggerStamp >= option.delayTimeOut) {
            RemoveAllListenersOfUIWindow(window);
            DoCloseUIWindow(window, true);
        } else if (_delayCloseUIWindowOptions) {
            _delayCloseUIWindowOptions->push_back(option);
        }
    }
    old->Dispose();
}

void UIRoot::PumpRecycle() {
    if (!_delayRecycleWindows || _delayRecycleWindows->empty() || _releasePhase) return;
    ListFromPool<Kiva::Ref<UIWindow>>* old = _delayRecycleWindows;
    _delayRecycleWindows = Draw<ListFromPool<Kiva::Ref<UIWindow>>>();
    for (const auto& ref : *old) {
        UIWindow* window = ref.Get();
        if (!window) continue;
        const int id = window->internalID();
        const bool waitingView = _delayViewOpenWindows && std::find(_delayViewOpenWindows->begin(), _delayViewOpenWindows->end(), id) !=
                                                              _delayViewOpenWindows->end();
        // The attach queue and the delayed closes know windows by id. A window still named in
        // either is held back for another frame, so that it is not recycled while work for it is
        // pending.
        if (waitingView || HasPendingDelayClose(id)) {
            _delayRecycleWindows->push_back(ref);
            continue;
        }
        RecycleClosedWindow(window);
        if (_releasePhase) break;
    }
    old->Dispose();
}

// Look-ups ---------------------------------------------------------------------------------

UILayer* UIRoot::GetUILayer(std::string_view layerName) {
    // If two layers share a name, the first in list order is returned.
    for (const auto& ref : uiLayers())
        if (UILayer* l = ref.Get(); l && l->GetFixName() == layerName) return l;
    return nullptr;
}

UILayer* UIRoot::ResolveLayer(std::optional<std::string_view> layerName, std::string_view assetKey) {
    std::string name;
    // No layer name means the layer from the view's config. An explicit empty name does not fall
    // back to the config and resolves to null.
    if (layerName) {
        name = std::string(*layerName);
    } else {
        UIViewConfig* config = nullptr;
        if (TryGetUIViewConfig(assetKey, config) && config) name = config->LayerName;
    }
    if (name.empty()) return nullptr;
    return GetUILayer(name);
}

UIWindow* UIRoot::GetUIWindowInLayer(std::string_view assetKey, int windowIndex, std::optional<std::string_view> layerName) {
    // A star searches the layers in list order and stops at the first live window; any other value
    // searches a single layer.
    if (layerName && *layerName == "*") {
        UIWindow* answer = nullptr;
        for (const auto& ref : uiLayers()) {
            UILayer* l = ref.Get();
            if (!l) continue;
            answer = l->GetWindowContainer()->GetWindow(assetKey, windowIndex);
            if (!Kiva::IsMissing(answer)) return answer;
        }
        return answer;
    }
    UILayer* layer = ResolveLayer(layerName, assetKey);
    return layer ? layer->GetWindowContainer()->GetWindow(assetKey, windowIndex) : nullptr;
}

std::vector<UIWindow*>* UIRoot::GetUIWindowListInLayer(std::string_view assetKey, std::vector<UIWindow*>* windowList,
                                                       std::optional<std::string_view> layerName) {
    // Without a list from the caller the result points to this one, kept per thread. The next such
    // call clears and refills it, so copy the entries to keep them. A list passed in is not
    // cleared here.
    static thread_local std::vector<UIWindow*> scratch;  // the list made when none is given
    if (!windowList) {
        scratch.clear();
        windowList = &scratch;
    }
    if (layerName && *layerName == "*") {
        for (const auto& ref : uiLayers())
            if (UILayer* l = ref.Get()) l->GetWindowContainer()->GetWindowList(assetKey, *windowList);
        return windowList;
    }
    UILayer* layer = ResolveLayer(layerName, assetKey);
    // An unresolved layer gives null even when the caller passed a list, whereas the star search
    // always returns the list, which may be empty.
    if (!layer) return nullptr;
    layer->GetWindowContainer()->GetWindowList(assetKey, *windowList);
    return windowList;
}

bool UIRoot::TryGetUIViewConfig(std::string_view assetKey, UIViewConfig*& viewConfig) {
    viewConfig = nullptr;
    if (m_UIViewConfigTables.empty() || assetKey.empty()) return false;
    const std::string key(assetKey);
    // Tables are read from last to first, so a later table overrides an earlier one: if both of
    // two tables know the key, the second one's config is returned. Entries that are missing or
    // are no config table are skipped.
    for (auto i = m_UIViewConfigTables.size(); i-- > 0;) {
        auto* table = dynamic_cast<IViewConfigTable*>(m_UIViewConfigTables[i].Get());
        if (!table) continue;
        if (UIViewConfig* c = table->GetUIViewConfig(key)) {
            viewConfig = c;
            return true;
        }
    }
    return false;
}

std::optional<std::string> UIRoot::TranslateToAssetPath(std::string_view assetKey) {
    if (assetKey.empty()) return std::nullopt;
    if (m_UIViewConfigTables.empty()) return std::string(assetKey);
    const std::string key(assetKey);
    // Separates two kinds of failure: if tables were asked and none knew the key, the result is an
    // empty string, and if no entry was a usable table, it is nullopt. With no tables configured
    // at all, the key itself served as the path above.
    std::optional<std::string> last;
    for (auto i = m_UIViewConfigTables.size(); i-- > 0;) {
        auto* table = dynamic_cast<IViewConfigTable*>(m_UIViewConfigTables[i].Get());
        if (!table) continue;
        std::string path = table->TranslateToAssetPath(key);
        if (!path.empty()) return path;
        last = std::move(path);
    }
    return last;
}

UIViewBase* UIRoot::GetRegisterTemplateUIView(std::string_view assetKey) {
    if (!_activeUIViews) return nullptr;
    auto it = _activeUIViews->find(std::string(assetKey));
    if (it == _activeUIViews->end()) return nullptr;
    // A view destroyed without unregistering is cleaned out here, when its key is next looked up.
    if (!it->second.IsAlive()) {
        _activeUIViews->erase(it);
        return nullptr;
    }
    return it->second.Get();
}

// Opening --------------------------------------------------------------------------------------

UIWindow* UIRoot::OpenUIWindow(std::string_view assetKey, UIBranchNode* hasWindowContainer, Kiva::Transform* parent) {
    // The parent decides only where the window sits in the hierarchy. The container passed to
    // DoOpenUIWindow decides which windows it is listed with.
    if (!parent && hasWindowContainer) parent = hasWindowContainer->XF();
    UIWindow* window = NewUIWindowForAssetKey(assetKey, parent, true);
    return DoOpenUIWindow(window, hasWindowContainer) ? window : nullptr;
}

UIWindow* UIRoot::NewUIWindowForAssetKey(std::string_view assetKey, Kiva::Transform* parentForUIWindow, bool useDefaultIfMiss) {
    std::string poolName;
    UIViewConfig* config = nullptr;
    // A config names the pool to draw from. Without one, the empty name goes on only when the
    // caller accepts the default; otherwise no window is made.
    if (TryGetUIViewConfig(assetKey, config) && config)
        poolName = config->WindowTemplate;
    else if (!useDefaultIfMiss)
        return nullptr;
    ComponentPool* pool = GetComponentPool(poolName);
    // The pool's own name replaces the requested one, so the window is initialised with the name
    // of the pool it really came from. The default pool is created only when no name was asked
    // for; a named pool that cannot be found is reported as an error below.
    if (pool)
        poolName = pool->poolName;
    else if (poolName.empty())
        pool = NewUIWindowPool(kDefaultWindowPoolName, nullptr);
    if (!pool) {
        Kiva::Log::Error(Kiva::FormatIndexed("Miss UIWindowPool:{0} For AssetKey:{1}", poolName, assetKey), this);
        return nullptr;
    }
    auto* window = pool->GetObject<UIWindow>(parentForUIWindow);
    if (!window) {
        Kiva::Log::Error(Kiva::FormatIndexed("Get Instance Fail from UIWindowPool:{0}", poolName), this);
        return nullptr;
    }
    window->Init(assetKey, poolName);
    return window;
}

bool UIRoot::DoOpenUIWindow(UIWindow* uiWindow, UIBranchNode* hasWindowContainer) {
    // The window must have been through Init, since its internal id and asset key are used below.
    if (Kiva::IsMissing(uiWindow) || Kiva::IsMissing(hasWindowContainer) || uiWindow->initPhase() == 0) return false;
    // The window joins its container and the id map before the callbacks, so code they run can
    // already find it through GetOpenedWindow.
    hasWindowContainer->GetWindowContainer()->AppendWindow(uiWindow);
    if (Kiva::GraphicRaycaster* r = uiWindow->raycaster()) Toolkit::SetRaycasterEnabled(r, true);
    if (_openedWindows) (*_openedWindows)[uiWindow->internalID()] = uiWindow;
    hasWindowContainer->CallOnChildWindowOpen(uiWindow);
    uiWindow->callOnWindowOpen();
    uiWindow->callWindowIndex(uiWindow->windowIndex());
    // The view is not attached here but in the next PumpAttachViews, so the open callbacks above
    // run before that step.
    if (_delayViewOpenWindows) _delayViewOpenWindows->push_back(uiWindow->internalID());
    // Counts as a use of the key, which keeps recently opened views in the cache longer than older
    // ones.
    if (_viewObjPoolLRU) _viewObjPoolLRU->Add(uiWindow->assetKey());
    return true;
}

void UIRoot::MarkWindowToInvokeViewMethod(int uiWindowID) {
    // The ids form a set, so marking a window several times before the pump leads to one flush.
    if (_invokeOpenedViewMethodWindows) _invokeOpenedViewMethodWindows->insert(uiWindowID);
}

void UIRoot::onWindowLoadViewAssetDone(UIWindow* window) {
    if (Kiva::IsMissing(window)) return;
    if (!GetViewObjPool(window->assetKey(), true)) {
        Kiva::Log::Error(Kiva::FormatIndexed("[UIWindow] No Prefab Asset in Runtime Pool:{0}", window->assetKey()), this);
        return;
    }
    // Queued and not attached on the spot, so a load that finishes after the window has closed is
    // filtered out by the id look-up in the pump.
    if (_delayViewOpenWindows) _delayViewOpenWindows->push_back(window->internalID());
}

UIWindow* UIRoot::GetOpenedWindow(int internalID) const {
    if (!_openedWindows) return nullptr;
    auto it = _openedWindows->find(internalID);
    return it == _openedWindows->end() ? nullptr : it->second.Get();
}

int UIRoot::openedWindowCount() const { return _openedWindows ? static_cast<int>(_openedWindows->size()) : 0; }

// Views ------------------------------------------------------------------------------------------

std::string UIRoot::RegisterActiveUIViews(UIViewBase* view, std::string_view assetKey, bool force) {
    if (Kiva::IsMissing(view)) return {};
    std::string key(assetKey);
    // The key is picked in order: the one given, the view's own asset key, then the trimmed object
    // name.
    if (key.empty()) key = view->assetKey().empty() ? StringExt::TrimKivaObjName(view->Name()) : view->assetKey();
    if (!_activeUIViews) _activeUIViews = Draw<DictionaryFromPool<std::string, Kiva::Ref<UIViewBase>>>();
    auto it = _activeUIViews->find(key);
    // A live view keeps its key unless force is set, while a dead one is replaced. The key is
    // returned either way, so it does not tell whether this view was the one registered.
    if (it != _activeUIViews->end() && it->second.IsAlive() && !force) return key;
    (*_activeUIViews)[key] = view;
    return key;
}

void UIRoot::UnregisterActiveUIViews(UIViewBase* view) {
    if (!_activeUIViews || Kiva::IsMissing(view) || view->assetKey().empty()) return;
    auto it = _activeUIViews->find(view->assetKey());
    // Another view may have taken over the key by force, so the entry is erased only if it still
    // holds this view.
    if (it != _activeUIViews->end() && it->second.Get() == view) _activeUIViews->erase(it);
}

void UIRoot::AddOrphanUIViewParent(Kiva::Transform* parent) {
    if (Kiva::IsMissing(parent) || _initPhase == 0 || !_delayAddOrphanParents) return;
    // Each parent is queued once, however many of its views report it.
    for (const auto& t : *_delayAddOrphanParents)
        if (t.Get() == parent) return;
    _delayAddOrphanParents->emplace_back(parent);
}

UIWindow* UIRoot::DoAddOrphanUIView(UIViewBase* view, UIWindow* orphanWindow) {
    // A view that already has a window is not an orphan, and a window that is already initialised
    // must not be set up a second time.
    if (Kiva::IsMissing(view) || view->uiWindow()) return nullptr;
    if (orphanWindow && orphanWindow->initPhase() != 0) return nullptr;
    Kiva::Transform* from = orphanWindow ? orphanWindow->GetTransform() : view->GetTransform();
    UIBranchNode* node = nullptr;
    // Finds the nearest branch node above, starting from the parent, so a node on the window or
    // view itself is not taken as its own container.
    for (Kiva::Transform* p = from->parent(); p && !node; p = p->parent()) node = p->GetSceneObject()->GetComponent<UIBranchNode>();
    if (!node) return nullptr;
    const std::string key = view->assetKey().empty() ? StringExt::TrimKivaObjName(view->Name()) : view->assetKey();
    UIWindow* window = orphanWindow;
    if (!window) {
        // The new window takes the view's place under the view's parent, and the view is then
        // moved inside it.
        window = NewUIWindowForAssetKey(key, view->GetTransform()->parent(), true);
        if (!window) {
            Kiva::Log::Error(Kiva::FormatIndexed("New UIWindow For AssetKey:{0} Failed.", key), this);
            return nullptr;
        }
        view->GetTransform()->SetParent(window->GetTransform(), false);
    } else {
        // A window already placed around the view is initialised where it stands and not drawn
        // from a pool.
        window->Init(key, "");
    }
    // Set before the opening, so that the attach step finds this view and does not load an asset
    // for the key.
    window->SetNativeView(view);
    DoOpenUIWindow(window, node);
    return window;
}

// Sorting and depth across layers ---------------------------------------------------------------------

void UIRoot::onUILayerSortOrderCapacity(UILayer* layer) {
    if (m_UILayers.empty() || !layer) return;
    auto& layers = m_UILayers;
    auto it = std::find_if(layers.begin(), layers.end(), [layer](const Kiva::Ref<UILayer>& l) { return l.Get() == layer; });
    if (it == layers.end()) return;
    UILayer* previous = layer;
    int running = layer->sortOrderBase();
    // Each following layer starts where the one before it ends. With a base of 0 and capacities of
    // 100 and 50, the next two layers get 100 and 150, so their ranges do not overlap.
    for (++it; it != layers.end(); ++it) {
        UILayer* next = it->Get();
        if (!next) continue;
        // Sort orders are compared only within one sorting layer, so the chain ends at the first
        // layer that uses another.
        if (next->sortLayerID() != layer->sortLayerID()) return;
        running += previous->GetWindowContainer()->sortCapacity();
        next->SetSortOrderBase(running);
        previous = next;
    }
}

void UIRoot::onUILayerPlaneCapacity(UILayer* layer) {
    if (m_UILayers.empty() || !layer) return;
    auto& layers = m_UILayers;
    auto it = std::find_if(layers.begin(), layers.end(), [layer](const Kiva::Ref<UILayer>& l) { return l.Get() == layer; });
    if (it == layers.end()) return;
    UILayer* previous = layer;
    float running = layer->planeDistance();
    for (++it; it != layers.end(); ++it) {
        UILayer* next = it->Get();
        if (!next) continue;
        // Distances shrink along the list, which brings later layers nearer to the camera: from
        // 100 with capacities of 10 and 5, the next two get 90 and 85. Unlike the sort orders,
        // this runs across different sorting layers.
        running -= previous->GetWindowContainer()->planeCapacity();
        next->SetPlaneDistance(running);
        previous = next;
    }
}

}  // namespace Zu::Vantor::Quib
