#pragma once
// UIMaskWithFollowerView: the highlight mask's view. It covers the screen
// with the mask picture that its mask object (UIMaskWithFollowerRT, made
// from `prefabRT`) renders off-screen, and frames one object with its
// highlight button:
//
//   target --(mask's chosen follower)--> mask's follower object
//          --(highlight button's follower)--> highlight button
//
// The background button's raw image shows the mask texture. A click on the
// background raises onMaskClick(false), one on the highlight
// onMaskClick(true).
//
// Per opening: OnViewOpen makes the mask instance (unless an earlier
// SetFollowTarget did), sizes its texture to the screen and follows the
// screen size, and listens to both buttons; OnViewClose stops listening,
// destroys the mask instance and removes every onMaskClick listener.
//
// Ownership: the engine owns the view and the mask instance; the view owns
// the onMaskClick event. Main thread only.
#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/KivaEvents.h"
#include "framework/ui/UIViewBase.h"

namespace Kiva {
class Button;
class Component;
}  // namespace Kiva

namespace Zu::Vantor::Quib {

class UIMaskWithFollowerRT;

class UIMaskWithFollowerView : public UIViewBase {
public:
    static void RegisterComponent();

    UIMaskWithFollowerView();

    // The mask instance's component, made from prefabRT on first use; null
    // without a template, or when the template has no UIMaskWithFollowerRT
    // (the instance is then destroyed again).
    UIMaskWithFollowerRT* maskRT();
    // Created on first use; its listeners live until the view closes.
    KivaEvent_Bool& onMaskClick();
    // Frames `target` (making the mask instance when needed).
    void SetFollowTarget(Kiva::Component* target);

    // Content-set fields.
    Kiva::Ref<Kiva::SceneObject> prefabRT;  // the mask template
    Kiva::Ref<Kiva::Button> m_Background;   // its target graphic: a raw image showing the mask
    Kiva::Ref<Kiva::Button> m_Highlight;    // its object carries a follower

protected:
    void OnViewOpen() override;
    void OnViewClose() override;

private:
    void OnScreenSizeChanged(Kiva::Vector2 size);
    void OnBackgroundClick();
    void OnHighlightClick();

    Kiva::Ref<UIMaskWithFollowerRT> _maskRT;
    Kiva::Action<Kiva::Vector2> _onScreenSizeChanged;
    Kiva::Action<> _onBackgroundClick;
    Kiva::Action<> _onHighlightClick;
    std::unique_ptr<KivaEvent_Bool> _onMaskClick;
};

}  // namespace Zu::Vantor::Quib
