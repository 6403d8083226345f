/*
 * Gives a layer or window its links up the tree, its container of child windows and its open and
 * close events, and passes sorting orders downward. The look-ups build on each other: uiLayer
 * climbs the chain of parentBranchNode, uiRoot asks the layer, and both fall back to a search of
 * the parent objects and cache the result. Init connects the container and moves the phase from 0
 * to 1. Release clears the listeners, the container and the cached links, so a node that is moved
 * and initialised again resolves them afresh.
 */
#include "framework/ui/UIBranchNode.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/UIWindowContainer.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib {

// Constructor and destructor are defined here because the header only forward-declares
// UIWindowContainer, and destroying the unique_ptr needs the complete type.
UIBranchNode::UIBranchNode() = default;
UIBranchNode::~UIBranchNode() = default;

std::string UIBranchNode::TypeName() const { return Class() ? Class()->name : std::string("UIBranchNode"); }

Kiva::Transform* UIBranchNode::XF() {
    if (_XF == nullptr) _XF = GetTransform();
    return _XF.Get();
}

Kiva::RectTransform* UIBranchNode::rectXF() { return dynamic_cast<Kiva::RectTransform*>(XF()); }

Kiva::Canvas* UIBranchNode::canvas() {
    if (!_canvas.IsAlive()) _canvas = Toolkit::AsComponent(Toolkit::CanvasOn(GetSceneObject()));
    return Toolkit::AsCanvas(_canvas.Get());
}

Kiva::Camera* UIBranchNode::uiCamera() {
    UIRoot* root = uiRoot();
    if (!root) return nullptr;
    if (Kiva::Camera* c = root->uiCamera()) return c;
    UILayer* layer = uiLayer();
    return layer ? layer->uiCamera() : nullptr;
}

UIBranchNode* UIBranchNode::parentBranchNode() {
    if (_parentBranchNode.IsAlive()) return _parentBranchNode.Get();
    _parentBranchNode = nullptr;
    Kiva::Transform* xf = GetTransform();
    for (Kiva::Transform* p = xf ? xf->parent() : nullptr; p; p = p->parent()) {
        if (auto* node = p->GetSceneObject()->GetComponent<UIBranchNode>()) {
            _parentBranchNode = node;
            return node;
        }
    }
    return nullptr;
}

UILayer* UIBranchNode::uiLayer() {
    if (_uiLayer.IsAlive()) return _uiLayer.Get();
    // The walk starts at the node itself, so a layer is its own uiLayer.
    for (UIBranchNode* node = this; node; node = node->parentBranchNode()) {
        if (auto* layer = dynamic_cast<UILayer*>(node)) {
            _uiLayer = layer;
            return layer;
        }
    }
    UILayer* found = GetSceneObject()->GetComponentInParent<UILayer>(true);
    _uiLayer = found;
    return found;
}

UIRoot* UIBranchNode::uiRoot() {
    if (_uiRoot.IsAlive()) return _uiRoot.Get();
    UILayer* layer = uiLayer();
    // A layer gets itself back from uiLayer(). Without the second test it would ask itself for the
    // root and recurse without end, so a layer goes straight to the parent search.
    if (layer && layer != this) {
        if (UIRoot* r = layer->uiRoot()) {
            _uiRoot = r;
            return r;
        }
    }
    UIRoot* found = GetSceneObject()->GetComponentInParent<UIRoot>(true);
    _uiRoot = found;
    return found;
}

void UIBranchNode::SetCachedUILayer(UILayer* layer) { _uiLayer = layer; }
void UIBranchNode::SetCachedUIRoot(UIRoot* root) { _uiRoot = root; }
UILayer* UIBranchNode::cachedUILayer() const { return _uiLayer.Get(); }
UIRoot* UIBranchNode::cachedUIRoot() const { return _uiRoot.Get(); }

KivaEvent_UIWindow& UIBranchNode::onChildWindowOpen() {
    // Created on first access. As long as nobody has asked for the event there can be no listener,
    // and CallOnChildWindowOpen skips it.
    if (!m_OnChildWindowOpen) m_OnChildWindowOpen = std::make_unique<KivaEvent_UIWindow>();
    return *m_OnChildWindowOpen;
}

KivaEvent_UIWindow& UIBranchNode::onChildWindowClose() {
    if (!m_OnChildWindowClose) m_OnChildWindowClose = std::make_unique<KivaEvent_UIWindow>();
    return *m_OnChildWindowClose;
}

void UIBranchNode::CallOnChildWindowOpen(UIWindow* window) {
    if (m_OnChildWindowOpen) m_OnChildWindowOpen->Invoke(window);
}

void UIBranchNode::CallOnChildWindowClose(UIWindow* window) {
    if (m_OnChildWindowClose) m_OnChildWindowClose->Invoke(window);
}

UIWindowContainer* UIBranchNode::GetWindowContainer() {
    if (!_windowContainer) _windowContainer = std::make_unique<UIWindowContainer>();
    return _windowContainer.get();
}

// The canvas that roots this node's drawing: the root's canvas when the root
// has one; else the outermost canvas met walking up through the branch nodes
// (a node's own canvas wins over its view's); else any canvas on or below
// this node's transform.
bool UIBranchNode::IsRootCanvas(Kiva::Canvas* c) {
    if (!c) return false;
    UIRoot* root = uiRoot();
    if (root && root->canvas()) return c == root->canvas();
    Kiva::Canvas* remembered = nullptr;
    for (UIBranchNode* node = this; node; node = node->parentBranchNode()) {
        if (auto* w = dynamic_cast<UIWindow*>(node))
            if (Kiva::Canvas* vc = w->viewCanvas()) remembered = vc;
        if (Kiva::Canvas* own = node->canvas()) remembered = own;
    }
    if (remembered) return c == remembered;
    Kiva::Component* cc = Toolkit::AsComponent(c);
    return cc && TransformExt::IsAncestor(cc->GetTransform(), XF());
}

void UIBranchNode::SetSortOrderBase(int value) {
    // An unchanged base stops here, so sending it again does not run through the canvas and the
    // child windows.
    if (value == _sortOrderBase) return;
    _sortOrderBase = value;
    onSortOrderBaseChanged(value);
}

void UIBranchNode::onSortOrderBaseChanged(int sortingOrder) {
    if (Kiva::Canvas* c = canvas()) Toolkit::SetSortingOrder(c, sortingOrder);
    // The field is tested instead of calling GetWindowContainer(), which would create a container
    // merely to notify no children.
    if (_windowContainer) _windowContainer->notifyChildrenSortOrderBaseChanged(sortingOrder);
}

void UIBranchNode::Init() {
    if (_initPhase != 0) return;
    // The container is set up before the phase changes, so a non-zero phase implies a connected
    // container. A second Init without a Release in between does nothing.
    GetWindowContainer()->Init(this);
    _initPhase = 1;
}

void UIBranchNode::Release() {
    // The listeners are cleared but the event objects stay, so references handed out by
    // onChildWindowOpen and onChildWindowClose remain valid until the node is deleted.
    if (m_OnChildWindowOpen) m_OnChildWindowOpen->Clear();
    if (m_OnChildWindowClose) m_OnChildWindowClose->Clear();
    // Released while the links up the tree are still cached; they are dropped afterwards.
    if (_windowContainer) _windowContainer->Release();
    _parentBranchNode = nullptr;
    _uiLayer = nullptr;
    _uiRoot = nullptr;
    _initPhase = 0;
}

void UIBranchNode::OnDestroy() {
    // Release keeps these two because they refer to the node's own object, which stays the same
    // when the node is reused. Release is virtual, so a derived class's version runs here too.
    _canvas = nullptr;
    _XF = nullptr;
    Release();
}

}  // namespace Zu::Vantor::Quib
