#pragma once
// The loading screen: LoadingManager (a component singleton on the
// persistent "Boot" object) instantiates the built-in canvas template
// "NotAB/UI/Prefab/LoadingCanvas" under itself; its LoadingView shows a
// progress bar and a "Loading" text cycling every 0.3 s of real time until
// the host closes it (which broadcasts "LOADINGFINISH").
#include <array>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/ScriptBehaviour.h"
#include "framework/base/MonoSingleton.h"

class UIButton;
class UiWidthSlider;
namespace Kiva {
class SceneObject;
class Text;
}  // namespace Kiva

namespace Tavo::Game {

class LoadingView : public Kiva::ScriptBehaviour {
public:
    static constexpr float kTextStepSeconds = 0.3f;  // real time
    static constexpr float kAnimatedSeconds = 0.5f;

    void Awake() override;
    void SetProgress(float value, bool isAnimal);
    void ShowLoginBtns(std::function<void(UIButton*)> gLogin, std::function<void(UIButton*)> tLogin);
    void HideLoginBtns();

    Kiva::Ref<UiWidthSlider> uiSlider;
    Kiva::Ref<UIButton> GoogleLoginBtn;
    Kiva::Ref<UIButton> LoginBtn;
    Kiva::Ref<Kiva::Text> loadingText;
    std::array<std::string, 4> loadingTexts{"Loading", "Loading.", "Loading..", "Loading..."};
    int loadingTextIndex = 0;

private:
    Kiva::Routine TextRoutine();
    void ShowBar(bool show);
    std::function<void(UIButton*)> googleLoginAction, loginAction;
};

class LoadingManager : public MonoSingleton<LoadingManager> {
public:
    static constexpr const char* kCanvasPath = "NotAB/UI/Prefab/LoadingCanvas";

    void InitLoading();
    void SetProgress(int count, bool isAnimal);
    void CloseLoading();

    LoadingView* currentLoadingView() const { return currentLoadingView_.Get(); }
    Kiva::SceneObject* loadingObj() const { return loadingObj_.Get(); }

private:
    Kiva::Ref<Kiva::SceneObject> loadingStart_;
    Kiva::Ref<Kiva::SceneObject> loadingObj_;
    Kiva::Ref<LoadingView> currentLoadingView_;
};

}  // namespace Tavo::Game
