#include "framework/ui/RectTransformExt.h"

#include "engine/render/Sprite.h"
#include "engine/scene/RectTransform.h"
#include "engine/core/Ref.h"

namespace Zu::Vantor::Quib {

void RectTransformExt::SetPivotBySprite(Kiva::RectTransform* rectXF, const Kiva::Sprite* sprite) {
    if (Kiva::IsMissing(rectXF) || Kiva::IsMissing(sprite)) return;
    // A sprite's rectangle is never empty (Sprite::Create refuses one).
    const Kiva::Rect r = sprite->rect();
    rectXF->SetPivot(sprite->pivotPixels() / Kiva::Vector2(r.width, r.height));
}

}  // namespace Zu::Vantor::Quib
