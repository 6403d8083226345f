#pragma once
// Debug overlays of the screen's usable area, created by UIRoot on request
// (showSafeArea / showCutOuts) as direct children of the root and afterwards
// only switched on and off:
//
//   SafeAreaDummy  a green box over the whole screen labelled with its size,
//                  then a red box over the safe area labelled with it
//   CutOutDummy    a yellow box over each display cutout, labelled with its
//                  index and rectangle
//
// Both draw through the immediate-mode GUI on every GUI pass while their
// object is active and a UIRoot exists. Screen rectangles have y upwards;
// GUI y runs downwards, so a rectangle's GUI y is screenHeight - yMax.
// The dummies' own rectangles are not read by anything. Main thread only.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/debug/ImmediateGui.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Zu::Vantor::Quib {

class UIRoot;

class ScreenAreaDummy : public Kiva::ScriptBehaviour {
public:
    // This object's rectangle, looked up on first use.
    Kiva::RectTransform* rectXF();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // A new object named `name` with a rectangle, stretched over `root`.
    static Kiva::RectTransform* CreateStretched(Kiva::Transform* root, const char* name);
    // One GUI pass; called only while a UIRoot exists.
    virtual void DrawOverlay(UIRoot& root) = 0;
    // A screen rectangle (y up) in GUI coordinates (y down).
    static Kiva::Rect ToGuiRect(const Kiva::Rect& screenRect, float screenHeight);

private:
    void RemoveGuiCallback();

    Kiva::Ref<Kiva::RectTransform> _rectXF;
    Kiva::GuiCallbackId _guiCallback = 0;
};

class SafeAreaDummy : public ScreenAreaDummy {
public:
    static constexpr const char* kObjectName = "SafeAreaDummy";
    static constexpr Kiva::Color kScreenColor{0.0f, 1.0f, 0.0f, 0.75f};
    static constexpr Kiva::Color kSafeAreaColor{1.0f, 0.0f, 0.0f, 0.75f};
    // Insets of the dummy's rectangle, as fractions of the root's height.
    static constexpr float kPortraitBottomInset = 0.02f;
    static constexpr float kPortraitTopInset = 0.05f;
    static constexpr float kLandscapeSideInset = 0.05f;

    static void RegisterComponent();
    // A new "SafeAreaDummy" object under `root` (null and an error when
    // `root` is missing), stretched over it and inset by the fractions above.
    static SafeAreaDummy* CreateDummy(Kiva::Transform* root);

protected:
    void DrawOverlay(UIRoot& root) override;
};

class CutOutDummy : public ScreenAreaDummy {
public:
    static constexpr const char* kObjectName = "CutOutDummy";
    static constexpr Kiva::Color kCutoutColor{1.0f, 0.92156863f, 0.015686275f, 0.75f};

    static void RegisterComponent();
    // A new "CutOutDummy" object under `root` (null and an error when
    // `root` is missing), stretched over it with zero offsets.
    static CutOutDummy* CreateDummy(Kiva::Transform* root);

protected:
    void DrawOverlay(UIRoot& root) override;
};

}  // namespace Zu::Vantor::Quib
