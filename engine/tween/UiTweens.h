#pragma once
// UiTweens: tweens of the UI toolkit's graphics, text labels and canvas
// groups. Same rules as Tweens (Tweens.h): the target is the graphic, text
// or group, its destruction kills the tween silently, kill-by-target finds
// it (also through its scene object). Rectangles (anchored position, size)
// are tweened through Tweens::AnchorPos / SizeDelta.
// Main thread only.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Kiva {

class CanvasGroup;
class Graphic;
class Text;

class UiTweens {
public:
    // Colour and alpha of any graphic: images, raw images, text labels.
    static Tween Color(Graphic* g, Kiva::Color to, float duration);
    static Tween Fade(Graphic* g, float alpha, float duration);
    static Tween Fade(CanvasGroup* g, float alpha, float duration);
    // The font size of a label, rounded to whole sizes as it goes.
    static Tween FontSize(Text* t, float to, float duration);
};

}  // namespace Kiva
