// Closing windows: with the view's close animation (ended by the player's
// report or, at the latest, by the time-out on real time in the pump), at
// once, the child windows of a container, and the windows of the active
// scene when it unloads.
#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/os/Time.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/UIWindowContainer.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib {

// Input goes off on the window and on its view before anything else, so neither takes clicks while
// a close animation runs. With a playable animation the close is only queued:
// OnUIWindowAnimateComplete or the time-out finishes it through DoCloseUIWindow. In every other
// case the window closes within this call. A missing window, or one whose init phase is 0, is
// ignored.
void UIRoot::CloseUIWindow(UIWindow* uiWindow) {
    if (Kiva::IsMissing(uiWindow) || uiWindow->initPhase() == 0) return;
    if (Kiva::GraphicRaycaster* r = uiWindow->raycaster()) Toolkit::SetRaycasterEnabled(r, false);
    UIViewBase* view = uiWindow->viewBehaviour();
    if (view)
        if (Kiva::GraphicRaycaster* r = view->raycaster()) Toolkit::SetRaycasterEnabled(r, false);
    if (view && view->m_AnimateCloseUI) {
        if (IAnimatePlayer* player = view->animatePlayer()) {
            // The animation is looked up by index: with 2 reserved animations, index 1 is asked
            // for.
            const std::string name = player->GetAnimateNameAt(view->numberOfReserveAnimate() - 1);
            if (!name.empty() && view->CanPlayAnimate(name)) {
                // Must come before the Add below, because cancelling also removes the completion
                // handler. It keeps a repeated close from queuing a second entry and adding the
                // handler twice.
                CancelDelayCloseUIWindow(uiWindow);
                player->onPlayComplete().Add(_onUIWindowAnimateComplete);
                // Queued before PlayAnimate, so a player that reports completion at once still
                // finds its entry. With the default time-out, an entry made at real time 10.0
                // falls due at 13.0.
                if (_delayCloseUIWindowOptions)
                    _delayCloseUIWindowOptions->push_back({uiWindow->internalID(), Kiva::Time::realTime(), name, m_DelayCloseTimeOut});
                view->PlayAnimate(name);
                return;
            }
            Kiva::Log::Warning(Kiva::FormatIndexed("{0} PlayAnimateThenClose Fail. Close {1} immediately", ToString(), uiWindow->ToString()),
                               this);
        }
    }
    DoCloseUIWindow(uiWindow, true);
}

// Works back from the player to its view and window, then closes only if a pending entry matches
// both the window id and the animation name. Another animation ending on the same view therefore
// closes nothing.
void UIRoot::OnUIWindowAnimateComplete(Kiva::Object* target, const std::string& animateName) {
    auto* player = dynamic_cast<IAnimatePlayer*>(target);
    if (!player) return;
    auto* view = dynamic_cast<UIViewBase*>(player->mandator());
    if (Kiva::IsMissing(view)) return;
    UIWindow* window = view->uiWindow();
    if (!window || !_delayCloseUIWindowOptions) return;
    const int id = window->internalID();
    for (auto i = _delayCloseUIWindowOptions->size(); i-- > 0;) {
        const auto& option = (*_delayCloseUIWindowOptions)[i];
        if (option.uiWindow != id || option.animateName != animateName) continue;
        RemoveAllListenersOfUIWindow(window);
        // Closing erases the pending entry, so `option` and the index are stale afterwards; the
        // return has to follow directly.
        DoCloseUIWindow(window, true);
        return;
    }
}

// Tears a window down in a fixed order: pending work, child windows, close callbacks, container,
// view object, bookkeeping. The window object itself is not recycled here but queued for a later
// pump step.
void UIRoot::DoCloseUIWindow(UIWindow* uiWindow, bool trimLayer) {
    if (Kiva::IsMissing(uiWindow) || uiWindow->initPhase() == 0) return;
    // Child closes and callbacks below can destroy the window, so this reference is tested again
    // after each such stage.
    Kiva::Ref<UIWindow> window = uiWindow;
    const std::string key = uiWindow->assetKey();
    if (KivaObjectPool* pool = GetViewObjPool(key, false)) pool->RemoveLoadOnComplete(uiWindow->loadViewAssetCallback());
    UIWindowContainer* container = uiWindow->GetWindowContainer();
    if (!container) {
        Kiva::Log::Error(Kiva::FormatIndexed("UIWindow({0})'s WindowContainer is Null", uiWindow->ToString()), this);
        return;
    }
    CancelDelayCloseUIWindow(uiWindow);
    const int id = uiWindow->internalID();
    // An id still waiting for its view is dropped, so the pump does not attach a view to a closed
    // window.
    if (_delayViewOpenWindows) std::erase(*_delayViewOpenWindows, id);

    if (container->hasChildList()) {
        // Iterates over a copy, since each child's close removes it from this container. Children
        // go last to first without trimming; for children A and B the order is B, A, then the
        // window itself with the caller's trimLayer.
        const auto children = container->childWindows();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (UIWindow* child = it->Get()) DoCloseUIWindow(child, false);
    }
    if (!window.IsAlive()) return;
    if (UIBranchNode* parent = uiWindow->parentBranchNode()) parent->CallOnChildWindowClose(uiWindow);

    Kiva::Ref<UIViewBase> view = uiWindow->viewBehaviour();
    // With a canvas the window is hidden before the close callbacks run. Without one, the view is
    // told it is invisible first and the window's own flag changes only after the callbacks.
    const bool hasCanvas = uiWindow->canvas() || (view.IsAlive() && view->viewCanvas());
    if (hasCanvas) {
        uiWindow->SetIsVisible(false);
        if (view.IsAlive()) view->CallOnViewClose();
        uiWindow->callOnWindowClose();
    } else {
        uiWindow->callViewVisible(false);
        if (view.IsAlive()) view->CallOnViewClose();
        uiWindow->callOnWindowClose();
        uiWindow->SetIsVisible(false);
    }
    if (!window.IsAlive()) return;

    if (UIWindowContainer* parentContainer = container->parentContainer()) parentContainer->RemoveWindow(uiWindow, trimLayer);
    uiWindow->SetWindowIndexField(UIWindow::InvalidWindowIndex);

    // The reference is taken before the window lets go of its view object, which is then handed to
    // the key's pool, created if needed. Once the root is releasing, nothing goes back to a pool.
    Kiva::Ref<Kiva::SceneObject> viewObject = uiWindow->viewObject();
    uiWindow->SetViewObject(nullptr);
    if (view.IsAlive()) view->SetOnViewOpenCalled(false);
    if (_releasePhase == 0 && viewObject.IsAlive())
        if (KivaObjectPool* pool = GetViewObjPool(key, true)) pool->ReleaseObject(viewObject.Get());

    if (_openedWindows) _openedWindows->erase(id);
    if (_invokeOpenedViewMethodWindows) _invokeOpenedViewMethodWindows->erase(id);
    // Recycling waits for the pump, so callers further up the stack can still use the window after
    // this returns.
    if (_delayRecycleWindows) _delayRecycleWindows->emplace_back(uiWindow);
}

void UIRoot::CloseAllChildUIWindows(UIWindowContainer* windowContainer) {
    if (!windowContainer || !windowContainer->hasChildList()) return;
    const auto children = windowContainer->childWindows();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (UIWindow* w = it->Get()) DoCloseUIWindow(w, false);
}

// Searches from the newest entry and removes the first match only. Listeners are touched only when
// an entry was found.
bool UIRoot::CancelDelayCloseUIWindow(UIWindow* uiWindow) {
    if (Kiva::IsMissing(uiWindow) || !_delayCloseUIWindowOptions) return false;
    const int id = uiWindow->internalID();
    for (auto i = _delayCloseUIWindowOptions->size(); i-- > 0;) {
        if ((*_delayCloseUIWindowOptions)[i].uiWindow != id) continue;
        RemoveAllListenersOfUIWindow(uiWindow);
        _delayCloseUIWindowOptions->erase(_delayCloseUIWindowOptions->begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    return false;
}

// Detaches just this root's completion handler and the window's own load callback; other
// subscribers of the player stay.
void UIRoot::RemoveAllListenersOfUIWindow(UIWindow* uiWindow) {
    if (Kiva::IsMissing(uiWindow)) return;
    if (UIViewBase* view = uiWindow->viewBehaviour())
        if (IAnimatePlayer* player = view->animatePlayer()) player->onPlayComplete().Remove(_onUIWindowAnimateComplete);
    if (KivaObjectPool* pool = GetViewObjPool(uiWindow->assetKey(), false)) pool->RemoveLoadOnComplete(uiWindow->loadViewAssetCallback());
}

int UIRoot::pendingDelayCloseCount() const { return _delayCloseUIWindowOptions ? static_cast<int>(_delayCloseUIWindowOptions->size()) : 0; }
int UIRoot::recycleWaitingCount() const { return _delayRecycleWindows ? static_cast<int>(_delayRecycleWindows->size()) : 0; }

bool UIRoot::HasPendingDelayClose(int internalID) const {
    if (!_delayCloseUIWindowOptions) return false;
    return std::any_of(_delayCloseUIWindowOptions->begin(), _delayCloseUIWindowOptions->end(),
                       [internalID](const DelayCloseUIWindowOption& o) { return o.uiWindow == internalID; });
}

// Only the active scene's unloading closes windows; windows whose view keeps
// alive across scene changes stay. The next pump closes them, with trimming.
void UIRoot::onSceneUnloaded(Kiva::SceneHandle scene) {
    if (_initPhase == 0 || !m_DestroyViewOnSceneExit || m_UILayers.empty()) return;
    if (!(scene == Kiva::SceneManager::GetActiveScene()) || !scene.IsValid()) return;
    const float now = Kiva::Time::realTime();
    // Layers are stored in draw order, so walking backwards queues the windows of the topmost
    // layer first.
    for (auto i = m_UILayers.size(); i-- > 0;) {
        UILayer* layer = m_UILayers[i].Get();
        if (!layer) continue;
        UIWindowContainer* c = layer->GetWindowContainer();
        if (!c->hasChildList()) continue;
        const auto windows = c->childWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            UIWindow* w = it->Get();
            if (!w) continue;
            if (UIViewBase* v = w->viewBehaviour(); v && v->keepAliveOnSceneChanged) continue;
            // A time-out of 0 makes the entry due at once: queued at 12.0, it is due at 12.0, with
            // no animation to wait for.
            if (_delayCloseUIWindowOptions) _delayCloseUIWindowOptions->push_back({w->internalID(), now, std::string(), 0.0f});
        }
    }
}

}  // namespace Zu::Vantor::Quib
