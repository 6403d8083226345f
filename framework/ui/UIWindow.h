#pragma once
// UIWindow: one open panel of the window tree. It carries at most one view
// object (whose UIViewBase is the panel's code), its identity (asset key,
// window template, a per-opening internal id), its index among its
// siblings, its visibility, keyed user data and view-method names queued
// until the view is attached.
//
// States (driven by UIRoot and the pools):
//   pooled (inactive, initPhase 0, id 0, index -10000)
//   -> Init(key, template): initPhase 2, new internalID
//   -> open: appended to a container, waiting for its view
//   -> shown: SetViewObjThenOpen attached the view
//   -> closed: hidden, view detached, out of its container, queued for recycling
//   -> Release() and back to its pool.
//
// Ownership: the engine owns the component and the view object; the window
// owns its user-data records (pooled). Operations marked "framework" belong
// to the window manager. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/IAsyncOperation.h"
#include "framework/base/ListFromPool.h"
#include "framework/ui/ICapacityUsers.h"
#include "framework/ui/UIBranchNode.h"
#include "framework/ui/UIWindowUserData.h"

namespace Zu::Vantor::Quib {

class UIViewBase;

class UIWindow : public UIBranchNode {
public:
    static constexpr int InvalidWindowIndex = -10000;
    static constexpr int kDefaultSortCapacity = 2;
    static constexpr float kDefaultPlaneCapacity = 10.0f;

    static void RegisterComponent();

    UIWindow();
    ~UIWindow() override;

    const std::string& assetKey() const { return _assetKey; }
    const std::string& windowTemplate() const { return _windowTemplate; }
    void SetWindowTemplate(std::string_view name) { _windowTemplate = std::string(name); }  // framework
    int internalID() const { return _internalID; }
    Kiva::SceneObject* viewObject() const { return _viewObject.Get(); }
    UIViewBase* viewBehaviour() const;
    std::string GetFixName() const override { return _assetKey; }
    // The view's canvas, or null.
    Kiva::Canvas* viewCanvas();
    // The graphic raycaster on the window's own object, or null.
    Kiva::GraphicRaycaster* raycaster();

    int windowIndex() const { return _windowIndex; }
    // Asks the parent container to move the window; negative counts from the
    // end (-1: on top of its siblings). Without a parent container: ignored.
    void SetWindowIndex(int value);
    // Framework: the index field itself, no notification.
    void SetWindowIndexField(int value) { _windowIndex = value; }
    // Framework: reports `index` unless it was the last one reported.
    void callWindowIndex(int index);
    UILayer* GetUILayer();

    // Own flag and that of every window above, up to the first non-window node.
    bool isVisible();
    // true: activate the object, then report; false: report, then deactivate.
    void SetIsVisible(bool value);

    int sortCapacity() const { return _sortCapacity; }
    // Negative refused ("SortCapacity:{0} is Less than 0."); 0 accepted.
    void SetSortCapacity(int value);
    float planeCapacity() const { return _planeCapacity; }
    void SetPlaneCapacity(float value);
    void onSortOrderBaseChanged(int sortingOrder) override;
    // Capacities grow to what a component inside the view uses.
    void onUseSortCapacity(ISortCapacityUser* user);
    void onUsePlaneCapacity(IPlaneCapacityUser* user);

    // User data --------------------------------------------------------------
    // The last record of `key`; with `create`, a new pooled record when none.
    UIWindowUserData* GetUserData(std::string_view key, bool create = false);
    void RemoveUserData(std::string_view key);
    void RemoveAllUserDatas();
    int userDataCount() const { return m_UserDatas ? static_cast<int>(m_UserDatas->size()) : 0; }

    // View methods queued until the view is attached --------------------------
    void InvokeViewMethodAfterOpen(const std::string& methodName);
    bool IsInvokingViewMethodAfterOpen(std::string_view methodName) const;
    void CancelInvokingViewMethodAfterOpen(std::string_view methodName);
    void FlushInvokingAllViewMethodsAfterOpen();  // framework

    // Closes through the root (with the view's close animation).
    void CloseMyself();

    KivaEvent_UIWindow_Int& onWindowIndex();
    KivaEvent_UIWindow_Bool& onViewVisible();
    KivaEvent_UIWindow_Int& onWindowSortOrder();

    // Framework ----------------------------------------------------------------
    void callOnWindowOpen() { OnWindowOpen(); }
    void callOnWindowClose() { OnWindowClose(); }
    // The node's own Init stays callable beside the window's.
    using UIBranchNode::Init;
    void Init(std::string_view path, std::string_view templateName);
    void Release() override;
    void callViewVisible(bool visible);
    void SetViewObjThenOpen(Kiva::SceneObject* viewObj);
    void SetViewObject(Kiva::SceneObject* value);
    void ResetToTemplate(UIWindow* templateWindow);
    Kiva::SceneObject* userViewTemplate() const { return _userViewTemplate.Get(); }
    void SetUserViewTemplate(Kiva::SceneObject* go) { _userViewTemplate = go; }
    UIViewBase* nativeView() const;
    void SetNativeView(UIViewBase* view);
    const AsyncOperationCallback& loadViewAssetCallback() const { return _onLoadViewAssetAsyncDone; }
    std::optional<bool> lastReportedVisible() const { return viewVisibleCalled; }
    // The internal-id counter; the root resets it when it initialises.
    static int& GenInternalID();

    std::string ToString();

    // Scene-set starting values (window templates).
    int _sortCapacity = kDefaultSortCapacity;
    float _planeCapacity = kDefaultPlaneCapacity;

protected:
    void Start() override;
    void OnDestroy() override;
    // Hooks for derived window types; nothing here.
    virtual void OnWindowOpen() {}
    virtual void OnWindowIndex(int /*index*/) {}
    virtual void OnViewVisible(bool /*visible*/) {}
    virtual void OnWindowClose() {}

private:
    void onLoadViewAssetAsyncDone(IAsyncOperation* op);

    std::string _assetKey;
    std::string _windowTemplate;
    int _internalID = 0;
    std::optional<int> _windowIndexCalled;
    int _windowIndex = InvalidWindowIndex;
    Kiva::Ref<Kiva::SceneObject> _userViewTemplate;
    Kiva::Ref<UIViewBase> _nativeView;
    Kiva::Ref<Kiva::SceneObject> _viewObject;
    Kiva::Ref<UIViewBase> _viewBehaviour;
    Kiva::Ref<Kiva::Component> _raycaster;
    ListFromPool<std::string>* _invokeViewMethodAfterOpen_list = nullptr;
    bool _viewVisible = true;
    std::optional<bool> viewVisibleCalled;
    AsyncOperationCallback _onLoadViewAssetAsyncDone;
    std::unique_ptr<std::vector<UIWindowUserData*>> m_UserDatas;
    std::unique_ptr<KivaEvent_UIWindow_Int> m_OnWindowIndex;
    std::unique_ptr<KivaEvent_UIWindow_Bool> m_OnViewVisible;
    std::unique_ptr<KivaEvent_UIWindow_Int> m_OnWindowSortOrder;
};

}  // namespace Zu::Vantor::Quib
