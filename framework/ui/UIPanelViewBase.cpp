/*
 * Forwards a panel's opening and closing to the actions stored in its window's user data, which
 * lets the opener react without knowing the panel's type.
 */
#include "framework/ui/UIPanelViewBase.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIWindow.h"

namespace Tavo::Game {

using Zu::Vantor::Quib::UIRoot;
using Zu::Vantor::Quib::UIWindow;
using Zu::Vantor::Quib::UIWindowUserData;

void UIPanelViewBase::OnViewOpen() {
    UIWindow* w = uiWindow();
    if (!w) return;
    UIWindowUserData* d = w->GetUserData("_", true);
    if (d->OnShowed) {
        auto action = d->OnShowed;  // the action may replace itself
        action();
    }
}

void UIPanelViewBase::OnViewClose() {
    // Uses Current and not Instance, because Instance could search the scene for a root and
    // initialise it during shutdown.
    if (UIRoot* root = UIRoot::Current(); root && root->isAppQuited()) return;
    UIWindow* w = uiWindow();
    if (!w) return;
    UIWindowUserData* d = w->GetUserData("_", true);
    if (d->OnHideed) {
        auto action = d->OnHideed;
        action();
    }
}

void UIPanelView::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIPanelView>("UIPanelView").Base<Zu::Vantor::Quib::UIViewBase>();
}

}  // namespace Tavo::Game
