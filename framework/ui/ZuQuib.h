#pragma once
// ZuQuib: the facade through which game code opens, finds and closes its
// panels, by asset key (a panel name), optionally in a named layer.
//
//   UIWindow* w = ZuQuib::GetOrOpenPanelUIWindow("MainPanel");
//   w->GetUserData("_", true)->OnShowed = [] { ... };   // seen by the view's open hook
//   ZuQuib::ClosePanelUIWindow("MainPanel");
//
// In finding, listing and closing, the key "*" means any key and the layer
// "*" every layer; a negative index counts from the end (-1 the last window
// of the key). A missing layer (nullopt) means the key's configured layer,
// then the root's default layer "Normal" when opening, and every layer as a
// second try when finding. Every operation uses UIRoot::Instance() and
// returns null or does nothing without a root. Main thread only.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Zu::Vantor::Quib {

class UILayer;
class UIRoot;
class UIViewBase;
class UIWindow;

class ZuQuib {
public:
    struct LayerName {
        static constexpr const char* Bottom = "Bottom";
        static constexpr const char* Normal = "Normal";
        static constexpr const char* Top = "Top";
        static constexpr const char* Tutorial = "Tutorial";
        static constexpr const char* Tip = "Tip";
    };
    using Layer = std::optional<std::string_view>;

    // Always a new window.
    static UIWindow* OpenPanelUIWindow(std::string_view assetKey, Layer layer = std::nullopt);
    // A new window for a template object (a window object or a view object).
    static UIWindow* OpenPanelUIWindow(Kiva::SceneObject* templateObject, Layer layer = std::nullopt);
    static UIWindow* GetPanelUIWindow(std::string_view assetKey, int index = -1, Layer layer = std::nullopt);
    static std::vector<UIWindow*>* GetPanelUIWindowList(std::string_view assetKey, std::vector<UIWindow*>* windowList,
                                                        Layer layer = std::nullopt);
    static void ClosePanelUIWindow(std::string_view assetKey, int index = -1, Layer layer = std::nullopt);
    // The last open window of the key brought back to the top (its pending
    // close cancelled, its input back on, its open animation replayed), or a new one.
    static UIWindow* GetOrOpenPanelUIWindow(std::string_view assetKey, Layer layer = std::nullopt);

    // The same on a panel window's own container.
    static UIWindow* OpenChildUIWindow(std::string_view assetKey, UIWindow* panelUIWindow, Kiva::Transform* parentNode);
    static UIWindow* OpenChildUIWindow(Kiva::SceneObject* templateObject, UIWindow* panelUIWindow, Kiva::Transform* parentNode);
    static UIWindow* GetChildUIWindow(std::string_view assetKey, UIWindow* panelUIWindow, int index = -1);
    static void CloseChildUIWindow(std::string_view assetKey, UIWindow* panelUIWindow, int index = -1);

    static UILayer* GetUILayerForPanel(UIRoot* uiRoot, Layer layer, std::string_view assetKey);
    static bool TryGetUIWindowOrUIView(Kiva::SceneObject* templateObject, UIWindow*& uiWindow, UIViewBase*& uiViewBase);

private:
    static UIWindow* OpenFromTemplate(Kiva::SceneObject* templateObject, Layer layer, UIWindow* panelUIWindow,
                                      Kiva::Transform* parentNode, bool childForm);
};

}  // namespace Zu::Vantor::Quib
