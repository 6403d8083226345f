#pragma once
// UIRoot: the window manager. It sits on the root object of the UI hierarchy
// in the boot scene, owns the ordered layers, opens windows for asset keys,
// attaches their view objects on a later frame, runs queued view-method
// calls, closes windows (with a close animation and a time-out on real time,
// and when the active scene unloads), recycles closed windows into their
// pools and tracks the screen size. Game code reaches it through ZuQuib.
//
// Per frame (Update), in order: adopt orphan views (one parent per frame),
// attach views to windows opened since the last frame, run queued view
// methods, react to a screen-size change, complete due delayed closes,
// recycle closed windows. Each step works on a swapped-out container, so what
// a step's callbacks queue waits for the next frame.
//
// One root is current at a time (Instance). Ownership: the engine owns the
// component, layers, windows and views; the root owns its pooled bookkeeping
// containers and returns them when it releases (application quit or
// destruction). Operations marked "framework" belong to the framework's own
// types. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptBehaviour.h"
#include "framework/base/ComponentPool.h"
#include "framework/base/DictionaryFromPool.h"
#include "framework/base/EventArgs_TObject.h"
#include "framework/base/HashSetFromPool.h"
#include "framework/base/ILoadAssetAsyncAgent.h"
#include "framework/base/KivaEvents.h"
#include "framework/base/KivaObjectPool.h"
#include "framework/base/LRUCache.h"
#include "framework/base/ListFromPool.h"
#include "framework/ui/DelayCloseUIWindowOption.h"
#include "framework/ui/UIToolkitFwd.h"
#include "framework/ui/UIViewConfig.h"

namespace Zu::Vantor::Quib {

class CutOutDummy;
class SafeAreaDummy;
class UIBranchNode;
class UILayer;
class UIViewBase;
class UIWindow;
class UIWindowContainer;

class UIRoot : public Kiva::ScriptBehaviour {
public:
    static constexpr const char* kDefaultWindowPoolName = "UIWindow";
    static constexpr float kDefaultDelayCloseTimeOut = 3.0f;  // seconds of real time
    static constexpr int kDefaultViewObjMaxCache = 8;

    static void RegisterComponent();

    UIRoot();
    ~UIRoot() override;

    // The current root while alive, else the first active root among the
    // loaded objects (initialised and made current); null when none.
    static UIRoot* Instance();
    // The current root, without a search; null when none is current.
    static UIRoot* Current();

    virtual void Init();
    int initPhase() const { return _initPhase; }
    int releasePhase() const { return _releasePhase; }
    bool isAppQuited() const { return _isAppQuited; }

    // Reading with none set creates (and keeps) a resource-folder agent.
    ILoadAssetAsyncAgent* loadAssetAsyncAgent();
    // The root does not own the agent; it must outlive the root's use of it.
    void SetLoadAssetAsyncAgent(ILoadAssetAsyncAgent* agent);
    // The layers in draw order; filled from the direct children when missing.
    std::vector<Kiva::Ref<UILayer>>& uiLayers();
    virtual std::string ToString();

    // Screen --------------------------------------------------------------------
    Kiva::RectTransform* rectXF();
    Kiva::Canvas* canvas();
    Kiva::Camera* uiCamera();
    void SetUICamera(Kiva::Camera* camera);  // framework
    Kiva::Vector2 screenSize() const;
    DeviceOrientation deviceOrient() const;
    Kiva::Rect safeArea() { return DoGetSafeArea(); }
    const std::vector<Kiva::Rect>& cutouts() const;
    KivaEvent_Vector2& onScreenSizeChanged();
    // No editor device simulator exists on this engine.
    bool useDeviceSimulation();
    // Debug overlays of the safe area and of the display cutouts (direct
    // children of the root): the first switch-on creates one, later
    // switches only activate or deactivate it. Reading is true while the
    // overlay exists and its object is active.
    bool showSafeArea();
    void SetShowSafeArea(bool value);
    bool showCutOuts();
    void SetShowCutOuts(bool value);
    Kiva::Vector2 lastScreenSize() const { return _lastScreenSize; }

    // Look-ups ------------------------------------------------------------------
    UILayer* GetUILayer(std::string_view layerName);
    // layerName "*": every layer in order; nullopt: the key's configured layer.
    UIWindow* GetUIWindowInLayer(std::string_view assetKey, int windowIndex, std::optional<std::string_view> layerName);
    std::vector<UIWindow*>* GetUIWindowListInLayer(std::string_view assetKey, std::vector<UIWindow*>* windowList,
                                                   std::optional<std::string_view> layerName);
    bool TryGetUIViewConfig(std::string_view assetKey, UIViewConfig*& viewConfig);
    std::optional<std::string> TranslateToAssetPath(std::string_view assetKey);
    UIViewBase* GetRegisterTemplateUIView(std::string_view assetKey);

    // Opening ---------------------------------------------------------------------
    // A new open window for `assetKey` in the node's container, its view
    // attached by a later pump; null when no window could be made.
    UIWindow* OpenUIWindow(std::string_view assetKey, UIBranchNode* hasWindowContainer, Kiva::Transform* parent = nullptr);
    UIWindow* NewUIWindowForAssetKey(std::string_view assetKey, Kiva::Transform* parentForUIWindow, bool useDefaultIfMiss);
    bool DoOpenUIWindow(UIWindow* uiWindow, UIBranchNode* hasWindowContainer);
    void MarkWindowToInvokeViewMethod(int uiWindowID);
    void onWindowLoadViewAssetDone(UIWindow* window);
    // The open window of an internal id, or null.
    UIWindow* GetOpenedWindow(int internalID) const;
    int openedWindowCount() const;

    // Views -----------------------------------------------------------------------
    std::string RegisterActiveUIViews(UIViewBase* view, std::string_view assetKey, bool force);
    void UnregisterActiveUIViews(UIViewBase* view);
    void AddOrphanUIViewParent(Kiva::Transform* parent);
    UIWindow* DoAddOrphanUIView(UIViewBase* view, UIWindow* orphanWindow);

    // Closing -----------------------------------------------------------------------
    // With the view's close animation when it has one (input off meanwhile).
    void CloseUIWindow(UIWindow* uiWindow);
    void DoCloseUIWindow(UIWindow* uiWindow, bool trimLayer);
    void CloseAllChildUIWindows(UIWindowContainer* windowContainer);
    // Drops the window's pending delayed close; always false.
    bool CancelDelayCloseUIWindow(UIWindow* uiWindow);
    void RemoveAllListenersOfUIWindow(UIWindow* uiWindow);
    int pendingDelayCloseCount() const;
    int recycleWaitingCount() const;
    bool HasPendingDelayClose(int internalID) const;

    // Sorting and depth (framework) ---------------------------------------------------
    void onUILayerSortOrderCapacity(UILayer* layer);
    void onUILayerPlaneCapacity(UILayer* layer);

    // Pools -------------------------------------------------------------------------------
    ComponentPool* GetComponentPool(std::string_view poolName);
    void AddComponentPool(ComponentPool* componentPool);
    bool RemoveComponentPool(std::string_view poolName);
    ComponentPool* NewUIWindowPool(std::string_view poolName, Kiva::SceneObject* uiWindowGo);
    ComponentPool* NewComponentPoolFromInstance(std::string_view poolName, Kiva::Component* templateComponent);
    KivaObjectPool* GetViewObjPool(std::string_view assetKey, bool create);
    void AddViewObjPool(std::string_view assetKey, KivaObjectPool* pool);
    KivaObjectPool* GetKivaObjectPool(std::string_view assetKey);
    KivaObjectPool* NewGameObjectPoolFromInstance(std::string_view assetKey, Kiva::SceneObject* templateObject);
    bool RemoveViewObjPool(std::string_view assetKey);
    bool RemoveViewObjPoolIfNoCache(std::string_view assetKey);
    void RecycleUIViewInstanceToPool(UIViewBase* uiViewBase);
    void RecycleUIWindowInstanceToPool(UIWindow* uiWindow);
    // The keys in order of their last opening, oldest first (null before Init).
    const LRUCache<std::string>* viewObjPoolLRU() const { return _viewObjPoolLRU; }

    // Content-set fields -------------------------------------------------------------------
    std::vector<Kiva::Ref<Kiva::Object>> m_UIViewConfigTables;
    bool m_DestroyViewOnSceneExit = true;
    std::string m_DefaultOpenLayerName = "Normal";
    std::vector<Kiva::Ref<UILayer>> m_UILayers;               // in draw order
    std::vector<Kiva::Ref<ComponentPool>> m_ComponentPools;   // window pools
    std::vector<Kiva::Ref<KivaObjectPool>> m_ObjectPools;     // view pools
    int m_ViewObjMaxCache = kDefaultViewObjMaxCache;
    int m_ViewLRUMaxPool = 0;  // not read
    float m_DelayCloseTimeOut = kDefaultDelayCloseTimeOut;
    bool m_DestroyOnLoad = false;

public:
    // Engine hooks.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

protected:
    virtual Kiva::Rect DoGetSafeArea();

private:
    // Pump steps.
    void PumpOrphanViews();
    void PumpAttachViews();
    void PumpViewMethods();
    void PumpScreenSize();
    void PumpDelayCloses();
    void PumpRecycle();
    void Release();
    void ApplyScreenSize(Kiva::Vector2 size);
    void RecycleClosedWindow(UIWindow* window);
    bool doRemoveViewObjPool(std::string_view assetKey);
    bool HasOpenWindowOfKey(std::string_view assetKey) const;
    void onDiscardingOldestItem(LRUCache<std::string>& sender, EventArgs_TObject<std::string>& e);
    void OnUIWindowAnimateComplete(Kiva::Object* target, const std::string& animateName);
    void onSceneUnloaded(Kiva::SceneHandle scene);
    UILayer* ResolveLayer(std::optional<std::string_view> layerName, std::string_view assetKey);

    static Kiva::Ref<UIRoot>& CurrentRoot();

    int _initPhase = 0;
    int _releasePhase = 0;
    ILoadAssetAsyncAgent* _loadAssetAsyncAgent = nullptr;
    std::unique_ptr<ILoadAssetAsyncAgent> _ownedAgent;  // the default agent made on first read
    DictionaryFromPool<std::string, Kiva::Ref<KivaObjectPool>>* _viewObjPools = nullptr;
    LRUCache<std::string>* _viewObjPoolLRU = nullptr;
    bool _isAppQuited = false;
    ListFromPool<DelayCloseUIWindowOption>* _delayCloseUIWindowOptions = nullptr;
    Kiva::Action<Kiva::Object*, const std::string&> _onUIWindowAnimateComplete;
    DictionaryFromPool<int, Kiva::Ref<UIWindow>>* _openedWindows = nullptr;
    ListFromPool<Kiva::Ref<UIWindow>>* _delayRecycleWindows = nullptr;
    ListFromPool<int>* _delayViewOpenWindows = nullptr;
    HashSetFromPool<int>* _invokeOpenedViewMethodWindows = nullptr;
    ListFromPool<Kiva::Ref<Kiva::Transform>>* _delayAddOrphanParents = nullptr;  // kept as a set
    DictionaryFromPool<std::string, Kiva::Ref<UIViewBase>>* _activeUIViews = nullptr;
    Kiva::Ref<Kiva::RectTransform> _rectXF;
    Kiva::Ref<Kiva::Component> _canvas;
    std::optional<bool> _useDeviceSimulation;
    Kiva::Vector2 _lastScreenSize{0.0f, 0.0f};
    std::unique_ptr<KivaEvent_Vector2> m_OnScreenSize;
    bool _sceneUnloadSubscribed = false;
    Kiva::Ref<SafeAreaDummy> _safeAreaDummy;
    Kiva::Ref<CutOutDummy> _cutoutDummy;
};

}  // namespace Zu::Vantor::Quib
