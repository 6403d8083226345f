#include "game/core/widgets/UiWidthSlider.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "framework/base/TransformExt.h"

void UiWidthSlider::SetProcess(float tarprocess, float duration) {
    tweener.Kill();
    if (duration > 0.0f) {
        Kiva::Ref<UiWidthSlider> self(this);
        tweener = Kiva::Tweens::To([self] { return self ? self->Process : 0.0f; },
                                   [self](float v) {
                                       if (self) self->Set2Process(v);
                                   },
                                   tarprocess, duration)
                      .SetEase(Kiva::Ease::OutQuint);
    } else {
        Set2Process(tarprocess);
    }
}

void UiWidthSlider::Set2Process(float value) {
    Process = value;
    if (!SliderImage) return;
    auto* rect = dynamic_cast<Kiva::RectTransform*>(SliderImage->GetSceneObject()->GetTransform());
    if (rect) Zu::Vantor::TransformExt::SetRectWidth(rect, Process * width / 100.0f);
}
