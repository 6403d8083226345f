#pragma once
// CanvasScaler: sets the scale factor of the root canvas on its object.
//
//   ConstantPixelSize (0)    scaleFactor as set
//   ScaleWithScreenSize (1)  from the screen size against referenceResolution:
//     MatchWidthOrHeight (0): 2^lerp(log2(w / refW), log2(h / refH), match)
//     Expand (1): min(w / refW, h / refH);  Shrink (2): max(w / refW, h / refH)
//
// The screen is the canvas camera's pixel size in camera mode, else the
// Screen. Defaults: scale with screen size, reference 1080 x 1920 (portrait),
// match 0 (width). The layout phase applies it when the screen or a setting
// changed. Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class Canvas;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public UIBehaviour {
public:
    ScaleMode uiScaleMode() const { return scaleMode_; }
    void SetUiScaleMode(ScaleMode m);
    Vector2 referenceResolution() const { return referenceResolution_; }
    // Both sides positive; otherwise an error and no change.
    void SetReferenceResolution(Vector2 r);
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode m);
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m);  // clamped to 0..1
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float ppu);

    // The scale factor for a screen of `size` pixels.
    float ComputeScaleFactor(Vector2 screenSize) const;
    // Applies the scale to the canvas (the layout phase calls it).
    void Apply();

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<CanvasScaler*>& allEnabled();

private:
    friend void RegisterUIComponents();
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080.0f, 1920.0f};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

}  // namespace Kiva
