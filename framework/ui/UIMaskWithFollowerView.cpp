/*
 * Shows a mask picture rendered by a separate instance and turns clicks on two buttons into one
 * event with a bool. maskRT makes the instance on demand, so a target may be set before the view
 * opens. Opening hooks up the screen size and the buttons, and each size change first lets the
 * mask renew its texture and then hands that texture to the background image. Closing drops the
 * instance, so the next opening starts with a fresh one.
 */
#include "framework/ui/UIMaskWithFollowerView.h"

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "framework/base/GameObjectUtil.h"
#include "framework/ui/IUIFollower.h"
#include "framework/ui/UIMaskWithFollowerRT.h"
#include "framework/ui/UIRoot.h"

namespace Zu::Vantor::Quib {

void UIMaskWithFollowerView::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UIMaskWithFollowerView>("UIMaskWithFollowerView")
        .Base<UIViewBase>()
        .Field("prefabRT", &UIMaskWithFollowerView::prefabRT)
        .Field("m_Background", &UIMaskWithFollowerView::m_Background)
        .Field("m_Highlight", &UIMaskWithFollowerView::m_Highlight);
}

// The three delegates are bound once and kept, so closing removes the same values that opening
// added.
UIMaskWithFollowerView::UIMaskWithFollowerView()
    : _onScreenSizeChanged(Kiva::Action<Kiva::Vector2>::Bind<&UIMaskWithFollowerView::OnScreenSizeChanged>(this)),
      _onBackgroundClick(Kiva::Action<>::Bind<&UIMaskWithFollowerView::OnBackgroundClick>(this)),
      _onHighlightClick(Kiva::Action<>::Bind<&UIMaskWithFollowerView::OnHighlightClick>(this)) {}

UIMaskWithFollowerRT* UIMaskWithFollowerView::maskRT() {
    // Two cases leave here: a live instance is returned as it is, and a missing template gives
    // null.
    if (_maskRT != nullptr || prefabRT == nullptr) return _maskRT.Get();
    Kiva::SceneObject* instance = Kiva::Instantiate(prefabRT.Get());
    if (!instance) return nullptr;
    auto* mask = instance->GetComponent<UIMaskWithFollowerRT>();
    if (!mask) {
        GameObjectUtil::DestroyGameObject(instance);
        return nullptr;
    }
    _maskRT = mask;
    // The highlight frames the mask's follower object, which frames the target.
    if (m_Highlight != nullptr && mask->m_Follower != nullptr) {
        // Runs once for each instance, because every new instance brings its own follower object.
        // Only the first follower on the highlight's object is given the target.
        std::vector<IUIFollower*> followers;
        m_Highlight->GetSceneObject()->GetComponents<IUIFollower>(followers);
        if (!followers.empty()) followers.front()->SetFollowTarget(mask->m_Follower->GetRectTransform());
    }
    return mask;
}

KivaEvent_Bool& UIMaskWithFollowerView::onMaskClick() {
    if (!_onMaskClick) _onMaskClick = std::make_unique<KivaEvent_Bool>();
    return *_onMaskClick;
}

void UIMaskWithFollowerView::SetFollowTarget(Kiva::Component* target) {
    if (UIMaskWithFollowerRT* mask = maskRT()) mask->SetFollowTarget(target);
}

void UIMaskWithFollowerView::OnViewOpen() {
    if (!maskRT()) return;
    if (UIRoot* root = UIRoot::Instance()) {
        root->onScreenSizeChanged().Add(_onScreenSizeChanged);
        // The event reports changes only, so the current size is pushed once by hand. Otherwise
        // the mask would have no texture until the screen is resized.
        OnScreenSizeChanged(root->screenSize());
    }
    if (m_Background != nullptr) m_Background->onClick().Add(_onBackgroundClick);
    if (m_Highlight != nullptr) m_Highlight->onClick().Add(_onHighlightClick);
}

void UIMaskWithFollowerView::OnViewClose() {
    if (UIRoot* root = UIRoot::Instance()) root->onScreenSizeChanged().Remove(_onScreenSizeChanged);
    if (_maskRT != nullptr) GameObjectUtil::DestroyGameObject(_maskRT->GetSceneObject());
    _maskRT = nullptr;
    if (m_Background != nullptr) m_Background->onClick().Remove(_onBackgroundClick);
    if (m_Highlight != nullptr) m_Highlight->onClick().Remove(_onHighlightClick);
    if (_onMaskClick) _onMaskClick->Clear();
}

void UIMaskWithFollowerView::OnScreenSizeChanged(Kiva::Vector2 size) {
    UIMaskWithFollowerRT* mask = _maskRT.Get();
    if (!mask) return;
    mask->UpdateRenderTexture(UIRoot::Instance(), size);
    if (m_Background == nullptr) return;
    // Must come after UpdateRenderTexture, which may have released the texture the image was
    // showing and acquired another.
    if (auto* raw = dynamic_cast<Kiva::RawImage*>(m_Background->targetGraphic())) raw->SetRenderTexture(mask->renderTexture());
}

void UIMaskWithFollowerView::OnBackgroundClick() {
    // The event object exists only after someone has asked for it, so a null pointer means there
    // is no listener to tell.
    if (_onMaskClick) _onMaskClick->Invoke(false);
}

void UIMaskWithFollowerView::OnHighlightClick() {
    if (_onMaskClick) _onMaskClick->Invoke(true);
}

}  // namespace Zu::Vantor::Quib
