/*
 * Binds component names to C++ classes and lists the members that can be set by name. The names
 * are plain strings, separate from the C++ identifiers: renaming a class or member here still
 * compiles with the old string, which is what keeps existing data matching.
 */
#include "game/core/CoreComponents.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Auralet.h"
#include "game/core/CameraAdapters.h"
#include "game/core/EntryPoint.h"
#include "game/core/GameInfoDef.h"
#include "game/core/LoadingManager.h"
#include "game/core/TamberlinkSDK.h"
#include "game/core/widgets/UIButton.h"
#include "game/core/widgets/UiWidthSlider.h"

namespace Tavo::Game {

void RegisterCoreComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so even a nested call would return at once.
    done = true;
    Kiva::ComponentRegistry::Register<EntryPoint>("EntryPoint").Field("progress", &EntryPoint::progress);
    Kiva::ComponentRegistry::Register<MaxFrameRatio>("MaxFrameRatio")
        .Field("cust", &MaxFrameRatio::cust)
        .Field("frameTarget", &MaxFrameRatio::frameTarget);
    Kiva::ComponentRegistry::Register<LoadingView>("LoadingView")
        .Field("uiSlider", &LoadingView::uiSlider)
        .Field("GoogleLoginBtn", &LoadingView::GoogleLoginBtn)
        .Field("LoginBtn", &LoadingView::LoginBtn)
        .Field("loadingText", &LoadingView::loadingText);
    Kiva::ComponentRegistry::Register<UiWidthSlider>("UiWidthSlider")
        .Field("Process", &UiWidthSlider::Process)
        .Field("SliderImage", &UiWidthSlider::SliderImage)
        .Field("width", &UiWidthSlider::width);
    Kiva::ComponentRegistry::Register<UIButton>("UIButton")
        .Field("scaleDuration", &UIButton::scaleDuration)
        .Field("isCanPassEvent", &UIButton::isCanPassEvent)
        .Field("BtnScale", &UIButton::BtnScale);
    // Has no fields to fill, since its switches come from the saved preferences at wake-up.
    Kiva::ComponentRegistry::Register<Auralet>("Auralet");
    Kiva::ComponentRegistry::Register<TamberlinkSDK>("TamberlinkSDK");
    // The camera must be supplied from outside, as FitCamera does nothing while the reference is
    // empty; WideScreenAdapter finds its own on the same object.
    Kiva::ComponentRegistry::Register<CameraAdapter>("CameraAdapter")
        .Field("size", &CameraAdapter::size)
        .Field("targetCamera", &CameraAdapter::targetCamera);
    Kiva::ComponentRegistry::Register<WideScreenAdapter>("WideScreenAdapter");
    // Shares the guard above, so it too is called only once from here.
    GameInfoDef::RegisterAsset();
}

}  // namespace Tavo::Game
