/*
 * Drives the loading screen from creation to removal. LoadingManager instantiates the canvas,
 * finds the LoadingView inside it and forwards progress to that view. The view switches between
 * two states, a progress bar with cycling text and a pair of login buttons, and a non-zero
 * progress value leads from the buttons back to the bar. Closing destroys the canvas and then
 * tells listeners.
 */
#include "game/core/LoadingManager.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/MessageName.h"
#include "game/core/Messenger.h"
#include "game/core/widgets/UIButton.h"
#include "game/core/widgets/UiWidthSlider.h"

namespace Tavo::Game {

// LoadingView -------------------------------------------------------------------

void LoadingView::ShowBar(bool show) {
    if (uiSlider) uiSlider->GetSceneObject()->SetActive(show);
}

// The order matters: the routine's first step shows the bar, so hiding it must come before
// StartRoutine. The final SetProgress(0, false) only resets the slider, since zero does not touch
// visibility.
void LoadingView::Awake() {
    HideLoginBtns();
    ShowBar(false);
    StartRoutine(TextRoutine());
    SetProgress(0, false);
}

Kiva::Routine LoadingView::TextRoutine() {
    ShowBar(true);  // the first step runs at once: the bar shows at 0 from the start
    for (;;) {
        co_await Kiva::WaitRealSeconds(kTextStepSeconds);
        // The index wraps at the array size, 0, 1, 2, 3, 0, so the first change, after 0.3 s,
        // shows "Loading.".
        loadingTextIndex = (loadingTextIndex + 1) % static_cast<int>(loadingTexts.size());
        if (loadingText) loadingText->SetText(loadingTexts[static_cast<std::size_t>(loadingTextIndex)]);
    }
}

void LoadingView::SetProgress(float value, bool isAnimal) {
    if (uiSlider) uiSlider->SetProcess(value, isAnimal ? kAnimatedSeconds : 0.0f);
    // Buttons are hidden only when the bar was inactive; later progress calls skip this step.
    if (value != 0.0f && uiSlider && !uiSlider->GetSceneObject()->IsActiveSelf()) {
        ShowBar(true);
        HideLoginBtns();
    }
}

void LoadingView::ShowLoginBtns(std::function<void(UIButton*)> gLogin, std::function<void(UIButton*)> tLogin) {
    googleLoginAction = std::move(gLogin);
    loginAction = std::move(tLogin);
    const auto wire = [this](UIButton* b, const std::function<void(UIButton*)>& action) {
        if (!b) return;
        b->ShowBtn();
        // Clearing first means that a repeated ShowLoginBtns replaces the earlier action instead
        // of running both on one click.
        b->RemoveAllListeners();
        b->AddListener(UIButton::Listener(this, [action](UIButton* btn) {
                           if (action) action(btn);
                       }, b));
    };
    wire(GoogleLoginBtn.Get(), googleLoginAction);
    wire(LoginBtn.Get(), loginAction);
}

void LoadingView::HideLoginBtns() {
    if (GoogleLoginBtn) GoogleLoginBtn->HideBtn();
    if (LoginBtn) LoginBtn->HideBtn();
}

// LoadingManager ------------------------------------------------------------------

void LoadingManager::InitLoading() {
    // The template is kept after the first successful load, so a later call instantiates it again
    // without loading.
    if (!loadingStart_) {
        auto* loaded = Kiva::Resources::Load<Kiva::SceneObject>(kCanvasPath);
        if (loaded && Kiva::ObjectTemplate::IsTemplate(loaded)) loadingStart_ = loaded;
    }
    if (!loadingStart_) {
        Kiva::Log::Error(std::string("LoadingManager: the loading canvas ") + kCanvasPath + " is missing from the built-in resources");
        return;
    }
    Kiva::SceneObject* instance = Kiva::Instantiate(loadingStart_.Get(), GetSceneObject()->GetTransform());
    loadingObj_ = instance;
    if (instance) currentLoadingView_ = instance->GetComponentInChildren<LoadingView>(true);
}

void LoadingManager::SetProgress(int count, bool isAnimal) {
    // The count is converted but not scaled: 50 reaches the slider as 50.0f.
    if (currentLoadingView_) currentLoadingView_->SetProgress(static_cast<float>(count), isAnimal);
}

void LoadingManager::CloseLoading() {
    if (loadingObj_) Kiva::Object::Destroy(loadingObj_.Get());
    // The reference is cleared before the broadcast, so listeners already see loadingObj() as
    // null. The message goes out even when no canvas existed.
    loadingObj_ = nullptr;
    Messenger::Broadcast(MessageName::LOADINGFINISH);
}

}  // namespace Tavo::Game
