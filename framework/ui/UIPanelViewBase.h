#pragma once
// UIPanelViewBase: the base of every game panel. Its open hook runs the
// OnShowed action of its window's record "_", its close hook the OnHideed
// action (not while the application quits). A panel that overrides a hook
// calls the base hook first unless it means to skip the callback.
//
// It lives with the window framework (it needs nothing of the game) but in
// the game's namespace, where the panels are. Main thread only.
#include "framework/ui/UIViewBase.h"

namespace Tavo::Game {

class UIPanelViewBase : public Zu::Vantor::Quib::UIViewBase {
protected:
    void OnViewOpen() override;
    void OnViewClose() override;
};

// A panel with nothing of its own: the view of panels whose screens are not
// built yet, and of plain masks. Registered as "UIPanelView".
class UIPanelView final : public UIPanelViewBase {
public:
    static void RegisterComponent();
};

}  // namespace Tavo::Game
