/*
 * Gives views their link to a window, cached access to their components, open and close
 * animations, and actions callable by name. CallOnViewOpen runs the subclass hook once and then
 * tries the opening animation; CallOnViewClose runs the closing hook only if the view was opened.
 * Animations go through a player that animatePlayer() finds and caches, and the play and query
 * calls rely on that cache. A view that starts without a window hands its parent to the root for
 * adoption.
 */
#include "framework/ui/UIViewBase.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIWindow.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib {

void UIViewBase::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIViewBase>("UIViewBase")
        .Field("m_AnimatePlayer", &UIViewBase::m_AnimatePlayer)
        .Field("m_AnimateOpenUI", &UIViewBase::m_AnimateOpenUI)
        .Field("m_AnimateCloseUI", &UIViewBase::m_AnimateCloseUI)
        .Field("keepAliveOnSceneChanged", &UIViewBase::keepAliveOnSceneChanged);
}

UIWindow* UIViewBase::uiWindow() const { return _uiWindow.Get(); }
void UIViewBase::SetWindow(UIWindow* window) { _uiWindow = window; }

Kiva::Canvas* UIViewBase::viewCanvas() {
    // Looked up again whenever the cached canvas is not alive, so one added or replaced later is
    // picked up. It is held as a plain component and cast back on return.
    if (!_viewCanvas.IsAlive()) _viewCanvas = Toolkit::AsComponent(Toolkit::CanvasOn(GetSceneObject()));
    return Toolkit::AsCanvas(_viewCanvas.Get());
}

Kiva::RectTransform* UIViewBase::rectXF() {
    if (!_rectXF.IsAlive()) _rectXF = GetSceneObject()->GetRectTransform();
    return _rectXF.Get();
}

Kiva::GraphicRaycaster* UIViewBase::raycaster() {
    if (!_raycaster.IsAlive()) _raycaster = Toolkit::AsComponent(Toolkit::RaycasterOn(GetSceneObject()));
    return Toolkit::AsRaycaster(_raycaster.Get());
}

// The preferred player when it is one, else a player on the view's own
// object, else the first on its direct children; it then plays for this view.
IAnimatePlayer* UIViewBase::animatePlayer() {
    // Both are checked because the interface pointer cannot tell whether its object still exists;
    // the component reference beside it can.
    if (_animatePlayer && _animatePlayerComponent.IsAlive()) return _animatePlayer;
    _animatePlayer = nullptr;
    _animatePlayerComponent = nullptr;
    Kiva::Component* found = nullptr;
    // The assigned component may be of a type that is no animate player, in which case it is
    // passed over and the search goes on.
    if (auto* preferred = m_AnimatePlayer.Get(); preferred && dynamic_cast<IAnimatePlayer*>(preferred)) found = preferred;
    if (!found) {
        for (const auto& c : GetSceneObject()->components())
            if (!c->IsDestroyed() && dynamic_cast<IAnimatePlayer*>(c.get())) {
                found = c.get();
                break;
            }
    }
    if (!found) {
        for (Kiva::Transform* child : GetTransform()->children()) {
            for (const auto& c : child->GetSceneObject()->components())
                if (!c->IsDestroyed() && dynamic_cast<IAnimatePlayer*>(c.get())) {
                    found = c.get();
                    break;
                }
            if (found) break;
        }
    }
    if (!found) return nullptr;
    _animatePlayer = dynamic_cast<IAnimatePlayer*>(found);
    _animatePlayerComponent = found;
    // Done once per player found, as the cached path above returns before reaching it.
    _animatePlayer->SetMandator(this);
    return _animatePlayer;
}

bool UIViewBase::CanPlayAnimate(const std::string& animateName) {
    IAnimatePlayer* p = animatePlayer();
    return p && p->CanPlay(animateName);
}

// Plays only through a player already cached and does not search for one. Call CanPlayAnimate or
// animatePlayer() first; until then the result is false.
bool UIViewBase::PlayAnimate(const std::string& animateName) {
    if (!_animatePlayer || !_animatePlayerComponent.IsAlive()) return false;
    return _animatePlayer->Play(animateName);
}

bool UIViewBase::IsPlayingAnimate(const std::string& animateName) {
    if (!_animatePlayer || !_animatePlayerComponent.IsAlive()) return false;
    return _animatePlayer->IsPlaying(animateName);
}

void UIViewBase::CloseParentWindow() {
    if (UIWindow* w = uiWindow()) w->CloseMyself();
}

void UIViewBase::OnViewVisible(bool /*visible*/) {}

std::string UIViewBase::ToString() {
    // Falls back to the base name when no class information is available.
    const std::string typeName = Class() ? Class()->name : std::string("UIViewBase");
    return Kiva::FormatIndexed("[{0}]{1}", typeName, TransformExt::GetPathInHierarchy(GetTransform()).value_or(""));
}

// Hooks ----------------------------------------------------------------------------

void UIViewBase::CallOnViewOpen() {
    if (!_onViewOpenCalled) {
        // Set before the hook runs, so a nested call from inside OnViewOpen does not run the hook
        // a second time.
        _onViewOpenCalled = true;
        OnViewOpen();
    }
    TryAnimateOpenUI();
}

// Treats the player's animation at index 0 as the opening one. Returns true if it is already
// playing, without restarting it, and otherwise whether it could be started.
bool UIViewBase::TryAnimateOpenUI() {
    if (!m_AnimateOpenUI) return false;
    IAnimatePlayer* p = animatePlayer();
    if (!p) return false;
    const std::string name = p->GetAnimateNameAt(0);
    if (p->IsPlaying(name)) return true;
    if (p->CanPlay(name)) return p->Play(name);
    return false;
}

void UIViewBase::CallOnViewClose() {
    if (_onViewOpenCalled) OnViewClose();
    // Drops the completion listeners, so those added for this showing are not called by a later
    // animation.
    if (IAnimatePlayer* p = animatePlayer()) p->onPlayComplete().Clear();
}

// Method actions -------------------------------------------------------------------

void UIViewBase::RegisterMethodAction(Kiva::Action<> action, std::string_view methodName) {
    if (!action || methodName.empty()) return;
    // The map is created with the first registration, so a view without actions carries none.
    if (!_methodActions) {
        _methodActions = std::make_unique<std::unordered_map<std::string, Kiva::Action<>>>();
        _methodActions->reserve(4);
    }
    (*_methodActions)[std::string(methodName)] = std::move(action);
}

// Removes only the first entry equal to the action; if it is registered under several names, the
// others stay.
bool UIViewBase::UnRegisterMethodAction(const Kiva::Action<>& action) {
    if (!_methodActions || !action) return false;
    for (auto it = _methodActions->begin(); it != _methodActions->end(); ++it)
        if (it->second == action) {
            _methodActions->erase(it);
            return true;
        }
    return false;
}

bool UIViewBase::UnRegisterMethodAction(std::string_view methodName) {
    if (!_methodActions) return false;
    return _methodActions->erase(std::string(methodName)) > 0;
}

// The engine has no invocation of methods by name: an unregistered name is
// reported instead.
void UIViewBase::InvokeMethodAction(const std::string& methodName) {
    if (_methodActions) {
        auto it = _methodActions->find(methodName);
        if (it != _methodActions->end()) {
            // Called through a copy, because the action may unregister itself or clear the map,
            // which would destroy the stored one while it runs.
            Kiva::Action<> a = it->second;
            a();
            return;
        }
    }
    Kiva::Log::Warning(Kiva::FormatIndexed("{0} has no method action:{1}", ToString(), methodName), this);
}

void UIViewBase::ClearAllMethodActions() {
    if (_methodActions) _methodActions->clear();
}

// Engine hooks -----------------------------------------------------------------------

// A view started without a live window reports its parent to the root, which
// adopts the views under it on a later frame.
void UIViewBase::Start() {
    if (uiWindow()) return;
    UIRoot* root = UIRoot::Instance();
    if (!root) return;
    Kiva::Transform* parent = GetTransform()->parent();
    if (!parent) return;
    if (auto* w = parent->GetSceneObject()->GetComponent<UIWindow>()) {
        // A window whose init phase is not 0 is left to deal with its own view. At phase 0 the
        // window counts as stray too, so the object above it is reported and not the window.
        if (w->initPhase() != 0) return;
        parent = parent->parent();
        if (!parent) return;
    }
    root->AddOrphanUIViewParent(parent);
}

// Lets go of the cached components, the window and the player, so the destroyed view keeps no
// links to them.
void UIViewBase::OnDestroy() {
    _viewCanvas = nullptr;
    _uiWindow = nullptr;
    _animatePlayer = nullptr;
    _animatePlayerComponent = nullptr;
    _rectXF = nullptr;
    _raycaster = nullptr;
}

}  // namespace Zu::Vantor::Quib
