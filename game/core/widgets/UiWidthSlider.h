#pragma once
// UiWidthSlider: a progress bar shown as the width of an image: the bar's
// width is Process × width ÷ 100. SetProcess kills the running tween and
// either tweens Process to the target (out-quint) or sets it at once.
#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/tween/Tween.h"

namespace Kiva {
class Image;
}

class UiWidthSlider : public Kiva::ScriptBehaviour {
public:
    void SetProcess(float tarprocess, float duration);
    float GetProcess() const { return Process; }
    void Set2Process(float value);

    float Process = 0.0f;  // percent 0..100
    Kiva::Ref<Kiva::Image> SliderImage;
    float width = 0.0f;  // the full width

private:
    Kiva::Tween tweener;
};
