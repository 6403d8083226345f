#pragma once
// UIViewBase: the scene component on a panel's root object that holds the
// panel's behaviour. The window manager attaches it to a window and calls its
// hooks; per opening:
//   attached -> OnViewOpen (once) and the open animation -> OnViewVisible(true)
//   -> visibility changes -> OnViewVisible(false), OnViewClose (only when
//   OnViewOpen ran), its player's completion listeners removed -> detached.
//
// Animations go through an IAnimatePlayer found on the view's object or its
// direct children: clip 0 opens, clip 1 closes (clip 0 when only the close
// animation is on).
//
// Ownership: the engine owns the component; between openings the object
// lives in its key's view pool. Operations marked "framework" belong to the
// window manager. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ScriptBehaviour.h"
#include "framework/ui/IAnimatePlayer.h"
#include "framework/ui/UIToolkitFwd.h"

namespace Zu::Vantor::Quib {

class UIWindow;

class UIViewBase : public Kiva::ScriptBehaviour {
public:
    // Registers the base's content fields; derived views call .Base<UIViewBase>().
    static void RegisterComponent();

    UIWindow* uiWindow() const;
    const std::string& assetKey() const { return _assetKey; }
    Kiva::Canvas* viewCanvas();
    Kiva::RectTransform* rectXF();
    Kiva::GraphicRaycaster* raycaster();
    IAnimatePlayer* animatePlayer();
    int numberOfReserveAnimate() const { return (m_AnimateOpenUI ? 1 : 0) + (m_AnimateCloseUI ? 1 : 0); }

    virtual bool CanPlayAnimate(const std::string& animateName);
    virtual bool PlayAnimate(const std::string& animateName);
    virtual bool IsPlayingAnimate(const std::string& animateName);

    // An animated close of the view's window through the root.
    void CloseParentWindow();

    // Does nothing by default.
    virtual void OnViewVisible(bool visible);
    virtual std::string ToString();

    // Framework ----------------------------------------------------------------
    void CallOnViewOpen();
    bool TryAnimateOpenUI();
    void CallOnViewClose();
    void CallOnViewVisible(bool visible) { OnViewVisible(visible); }
    void InvokeMethodAction(const std::string& methodName);
    void ClearAllMethodActions();
    bool UnRegisterMethodAction(const Kiva::Action<>& action);
    bool UnRegisterMethodAction(std::string_view methodName);
    void SetWindow(UIWindow* window);
    void SetAssetKey(std::string_view key) { _assetKey = std::string(key); }
    bool onViewOpenCalled() const { return _onViewOpenCalled; }
    void SetOnViewOpenCalled(bool value) { _onViewOpenCalled = value; }

    // Content-set fields.
    Kiva::Ref<Kiva::Component> m_AnimatePlayer;  // preferred player
    bool m_AnimateOpenUI = true;
    bool m_AnimateCloseUI = true;
    // The window survives the unloading of the active scene.
    bool keepAliveOnSceneChanged = false;

protected:
    virtual void OnViewOpen() = 0;
    virtual void OnViewClose() = 0;
    void Start() override;
    void OnDestroy() override;

    // Stores `action` under `methodName`, replacing an earlier one. Nothing
    // for an empty action or name (actions carry no method names here).
    void RegisterMethodAction(Kiva::Action<> action, std::string_view methodName);

    IAnimatePlayer* _animatePlayer = nullptr;
    Kiva::Ref<Kiva::Component> _animatePlayerComponent;  // keeps _animatePlayer's liveness

private:
    Kiva::Ref<UIWindow> _uiWindow;
    std::string _assetKey;
    Kiva::Ref<Kiva::Component> _viewCanvas;
    Kiva::Ref<Kiva::RectTransform> _rectXF;
    Kiva::Ref<Kiva::Component> _raycaster;
    std::unique_ptr<std::unordered_map<std::string, Kiva::Action<>>> _methodActions;
    bool _onViewOpenCalled = false;
};

}  // namespace Zu::Vantor::Quib
