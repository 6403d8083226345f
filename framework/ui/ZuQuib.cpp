/*
 * Opens, finds, reuses and closes panels in a layer and child windows inside another window. The
 * calls are static-style entry points over the current UIRoot and return null or do nothing
 * without one. An asset key goes to the root's OpenUIWindow, while a scene object goes through
 * OpenFromTemplate, which builds the window itself and then hands it to DoOpenUIWindow. Panels are
 * looked up by layer through the root, children in their parent window's own container.
 */
#include "framework/ui/ZuQuib.h"

#include <string>

#include "engine/core/Log.h"
#include "framework/base/GameObjectUtil.h"
#include "framework/base/StringExt.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/UIWindowContainer.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib {

// The first non-empty name wins: the caller's layer, then the layer configured for the asset key,
// then the root's default. An empty layer name therefore counts as no choice.
UILayer* ZuQuib::GetUILayerForPanel(UIRoot* uiRoot, Layer layer, std::string_view assetKey) {
    if (!uiRoot) return nullptr;
    std::string name = layer ? std::string(*layer) : std::string();
    if (name.empty()) {
        UIViewConfig* config = nullptr;
        if (uiRoot->TryGetUIViewConfig(assetKey, config) && config) name = config->LayerName;
    }
    if (name.empty()) name = uiRoot->m_DefaultOpenLayerName;
    return uiRoot->GetUILayer(name);
}

UIWindow* ZuQuib::OpenPanelUIWindow(std::string_view assetKey, Layer layer) {
    UIRoot* root = UIRoot::Instance();
    if (!root) return nullptr;
    UILayer* uiLayer = GetUILayerForPanel(root, layer, assetKey);
    if (!uiLayer) {
        Kiva::Log::Error("Miss UILayer with Name:" + std::string(layer.value_or("")) + " to Open Panel UIWindow:" + std::string(assetKey));
        return nullptr;
    }
    return root->OpenUIWindow(assetKey, uiLayer, nullptr);
}

// Accepts either end of the pair: a window object whose view is a direct child, or a view object
// whose window, if there is one, sits on its direct parent. Both outputs are cleared first, so
// they hold no old values on failure.
bool ZuQuib::TryGetUIWindowOrUIView(Kiva::SceneObject* templateObject, UIWindow*& uiWindow, UIViewBase*& uiViewBase) {
    uiWindow = nullptr;
    uiViewBase = nullptr;
    if (Kiva::IsMissing(templateObject)) return false;
    if (auto* w = templateObject->GetComponent<UIWindow>()) {
        uiWindow = w;
        uiViewBase = TransformExt::GetComponentOfDirectChildren<UIViewBase>(templateObject->GetTransform());
    } else if (auto* v = templateObject->GetComponent<UIViewBase>()) {
        uiViewBase = v;
        if (Kiva::Transform* p = templateObject->GetTransform()->parent()) uiWindow = p->GetSceneObject()->GetComponent<UIWindow>();
    }
    return uiWindow || uiViewBase;
}

UIWindow* ZuQuib::OpenFromTemplate(Kiva::SceneObject* templateObject, Layer layer, UIWindow* panelUIWindow, Kiva::Transform* parentNode,
                                   bool childForm) {
    UIRoot* root = UIRoot::Instance();
    if (!root) return nullptr;
    UIWindow* templateWindow = nullptr;
    UIViewBase* view = nullptr;
    if (!TryGetUIWindowOrUIView(templateObject, templateWindow, view) || !view) return nullptr;
    // The key comes from the view, which is why a template without one is refused above. A view
    // with no asset key uses its trimmed object name instead.
    const std::string key = view->assetKey().empty() ? StringExt::TrimKivaObjName(view->Name()) : view->assetKey();
    UIBranchNode* node = nullptr;
    if (childForm) {
        if (Kiva::IsMissing(panelUIWindow)) return nullptr;
        node = panelUIWindow;
    } else {
        UILayer* uiLayer = GetUILayerForPanel(root, layer, key);
        if (!uiLayer) {
            Kiva::Log::Error("Miss UILayer with Name:" + std::string(layer.value_or("")) + " to Open Panel UIWindow:" + key);
            return nullptr;
        }
        node = uiLayer;
    }
    UIWindow* window = nullptr;
    // A template that has a window is cloned whole, beside the original; a bare view gets a new
    // window made for its key and serves as that window's view template.
    if (templateWindow) {
        Kiva::Transform* parent = templateWindow->GetTransform()->parent();
        Kiva::SceneObject* copy = GameObjectUtil::CloneGameObjectKeepLocal(templateWindow->GetSceneObject(), parent);
        if (!copy) return nullptr;
        if (!copy->IsActiveSelf()) copy->SetActive(true);
        window = copy->GetComponent<UIWindow>();
        if (!window) return nullptr;
        window->Init(key, "");
        // Looked up in the copy, so the new window drives its own view and not the template's.
        window->SetNativeView(TransformExt::GetComponentOfDirectChildren<UIViewBase>(copy->GetTransform()));
    } else {
        Kiva::Transform* parent = childForm ? parentNode : node->XF();
        window = root->NewUIWindowForAssetKey(key, parent, true);
        if (!window) return nullptr;
        window->SetUserViewTemplate(view->GetSceneObject());
    }
    // A window that the root fails to open is reported as null, so callers need not check it
    // further.
    return root->DoOpenUIWindow(window, node) ? window : nullptr;
}

UIWindow* ZuQuib::OpenPanelUIWindow(Kiva::SceneObject* templateObject, Layer layer) {
    return OpenFromTemplate(templateObject, layer, nullptr, nullptr, false);
}

// With no layer, the key's configured layer is searched first, then every layer.
UIWindow* ZuQuib::GetPanelUIWindow(std::string_view assetKey, int index, Layer layer) {
    UIRoot* root = UIRoot::Instance();
    if (!root) return nullptr;
    UIWindow* w = root->GetUIWindowInLayer(assetKey, index, layer);
    // The wider search runs only when the caller named no layer; a named layer that lacks the
    // panel gives null.
    if (Kiva::IsMissing(w) && !layer) w = root->GetUIWindowInLayer(assetKey, index, std::string_view("*"));
    return Kiva::IsMissing(w) ? nullptr : w;
}

std::vector<UIWindow*>* ZuQuib::GetPanelUIWindowList(std::string_view assetKey, std::vector<UIWindow*>* windowList, Layer layer) {
    UIRoot* root = UIRoot::Instance();
    return root ? root->GetUIWindowListInLayer(assetKey, windowList, layer) : nullptr;
}

void ZuQuib::ClosePanelUIWindow(std::string_view assetKey, int index, Layer layer) {
    UIRoot* root = UIRoot::Instance();
    if (!root) return;
    if (UIWindow* w = GetPanelUIWindow(assetKey, index, layer)) root->CloseUIWindow(w);
}

// Reusing an open panel: a pending animated close is cancelled and the input
// that close switched off is switched on again, so the panel can be touched.
UIWindow* ZuQuib::GetOrOpenPanelUIWindow(std::string_view assetKey, Layer layer) {
    UIRoot* root = UIRoot::Instance();
    if (!root) return nullptr;
    if (UIWindow* w = GetPanelUIWindow(assetKey, -1, layer)) {
        // The steps below run window code that may destroy the panel, so the handle is tested
        // before the open animation, and the result is null if the panel is gone.
        Kiva::Ref<UIWindow> ref = w;
        root->CancelDelayCloseUIWindow(w);
        if (Kiva::GraphicRaycaster* r = w->raycaster()) Toolkit::SetRaycasterEnabled(r, true);
        if (UIViewBase* v = w->viewBehaviour())
            if (Kiva::GraphicRaycaster* r = v->raycaster()) Toolkit::SetRaycasterEnabled(r, true);
        w->SetWindowIndex(-1);
        if (ref.IsAlive())
            if (UIViewBase* v = w->viewBehaviour()) v->TryAnimateOpenUI();
        return ref.Get();
    }
    // Reached only when no panel with this key was found, so the normal opening path, with its
    // layer choice, applies.
    return OpenPanelUIWindow(assetKey, layer);
}

UIWindow* ZuQuib::OpenChildUIWindow(std::string_view assetKey, UIWindow* panelUIWindow, Kiva::Transform* parentNode) {
    UIRoot* root = UIRoot::Instance();
    if (!root || Kiva::IsMissing(panelUIWindow)) return nullptr;
    return root->OpenUIWindow(assetKey, panelUIWindow, parentNode);
}

UIWindow* ZuQuib::OpenChildUIWindow(Kiva::SceneObject* templateObject, UIWindow* panelUIWindow, Kiva::Transform* parentNode) {
    return OpenFromTemplate(templateObject, std::nullopt, panelUIWindow, parentNode, true);
}

// The key is compared with the children's names in the parent's container, so windows nested
// deeper are not found. Index 0 is the first live match and -1 the last.
UIWindow* ZuQuib::GetChildUIWindow(std::string_view assetKey, UIWindow* panelUIWindow, int index) {
    if (!UIRoot::Instance() || Kiva::IsMissing(panelUIWindow)) return nullptr;
    UIWindow* w = panelUIWindow->GetWindowContainer()->GetWindow(assetKey, index);
    return Kiva::IsMissing(w) ? nullptr : w;
}

void ZuQuib::CloseChildUIWindow(std::string_view assetKey, UIWindow* panelUIWindow, int index) {
    UIRoot* root = UIRoot::Instance();
    if (!root) return;
    // The lookup covers a missing parent and an unknown key, so closing a child that is not open
    // does nothing.
    if (UIWindow* w = GetChildUIWindow(assetKey, panelUIWindow, index)) root->CloseUIWindow(w);
}

}  // namespace Zu::Vantor::Quib
