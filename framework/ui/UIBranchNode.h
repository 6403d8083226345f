#pragma once
// UIBranchNode: a node of the window tree that owns a window container — a
// layer (UILayer) or a window (UIWindow). Nested windows live in their parent
// window's container.
//
//   UIRoot ── UILayer "Normal" ── container ── UIWindow "MainPanel" ── container ── ...
//
// The links up the tree (parentBranchNode, uiLayer, uiRoot) are looked up
// from the transform hierarchy on first read and cached while the target
// lives. The container is made on first use and never replaced.
//
// Ownership: the engine owns the component; the node owns its container.
// Operations marked "framework" are called by the window manager and the
// containers only. Main thread only.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ScriptBehaviour.h"
#include "framework/ui/IHasFixName.h"
#include "framework/ui/QuibEvents.h"
#include "framework/ui/UIToolkitFwd.h"

namespace Zu::Vantor::Quib {

class UILayer;
class UIRoot;
class UIWindow;
class UIWindowContainer;

class UIBranchNode : public Kiva::ScriptBehaviour, public IHasFixName {
public:
    ~UIBranchNode() override;

    // 0 before initialisation, 1 initialised, 2 an initialised window.
    int initPhase() const { return _initPhase; }
    Kiva::Transform* XF();
    // XF when it is a rectangle transform, else null.
    Kiva::RectTransform* rectXF();
    // The canvas on the node's own object, or null.
    Kiva::Canvas* canvas();
    // The first canvas sorting order of the node's range.
    int sortOrderBase() const { return _sortOrderBase; }

    // Null without a root; the root's camera when it has one, else the layer's.
    Kiva::Camera* uiCamera();
    // The nearest branch node strictly above this node's object, or null.
    UIBranchNode* parentBranchNode();
    UILayer* uiLayer();
    UIRoot* uiRoot();

    // Raised when a window opens or closes in this node's container.
    KivaEvent_UIWindow& onChildWindowOpen();
    KivaEvent_UIWindow& onChildWindowClose();

    // Never null.
    UIWindowContainer* GetWindowContainer();

    // Framework ------------------------------------------------------------
    void CallOnChildWindowOpen(UIWindow* window);
    void CallOnChildWindowClose(UIWindow* window);
    // Whether `c` is the canvas that roots this node's drawing.
    bool IsRootCanvas(Kiva::Canvas* c);
    // A changed value is stored and onSortOrderBaseChanged runs.
    void SetSortOrderBase(int value);
    virtual void onSortOrderBaseChanged(int sortingOrder);
    virtual void Init();
    virtual void Release();
    void SetCachedParentBranchNode(UIBranchNode* node) { _parentBranchNode = node; }
    void SetCachedUILayer(UILayer* layer);
    void SetCachedUIRoot(UIRoot* root);
    // The cached links as they are, without a look-up.
    UILayer* cachedUILayer() const;
    UIRoot* cachedUIRoot() const;

protected:
    UIBranchNode();
    void OnDestroy() override;
    // The type name used in texts ("[UIWindow]...").
    std::string TypeName() const;

    std::unique_ptr<UIWindowContainer> _windowContainer;
    int _initPhase = 0;
    Kiva::Ref<Kiva::Transform> _XF;
    Kiva::Ref<UIBranchNode> _parentBranchNode;
    Kiva::Ref<UILayer> _uiLayer;
    Kiva::Ref<UIRoot> _uiRoot;
    Kiva::Ref<Kiva::Component> _canvas;
    int _sortOrderBase = 0;
    std::unique_ptr<KivaEvent_UIWindow> m_OnChildWindowOpen;
    std::unique_ptr<KivaEvent_UIWindow> m_OnChildWindowClose;
};

}  // namespace Zu::Vantor::Quib
