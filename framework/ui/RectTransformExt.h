#pragma once
// RectTransformExt: small helpers on UI rectangles.
// Main thread only.

namespace Kiva {
class RectTransform;
class Sprite;
}  // namespace Kiva

namespace Zu::Vantor::Quib {

class RectTransformExt {
public:
    // The rectangle's pivot := the sprite's pivot in pixels over the sprite
    // rectangle's size. Nothing when either is missing.
    static void SetPivotBySprite(Kiva::RectTransform* rectXF, const Kiva::Sprite* sprite);
};

}  // namespace Zu::Vantor::Quib
