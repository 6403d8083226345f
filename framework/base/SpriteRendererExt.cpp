/*
 * Measures a sprite renderer in x and y, taking the configured size or the world bounds by draw
 * mode. Bounds hold half sizes, so GetExtends halves only the configured size and GetSize doubles
 * only the bounds: bounds extents of 2 by 1 give a size of 4 by 2.
 */
#include "framework/base/SpriteRendererExt.h"

#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/base/MathUtil.h"

namespace Zu::Vantor {

Kiva::Vector2 SpriteRendererExt::GetExtends(const Kiva::SpriteRenderer* spriteRenderer) {
    if (Kiva::IsMissing(spriteRenderer)) return MathUtil::zeroVector2;
    if (spriteRenderer->drawMode() == Kiva::SpriteDrawMode::Sliced) return spriteRenderer->size() * 0.5f;
    const Kiva::Vector3 e = spriteRenderer->bounds().extents;
    return {e.x, e.y};
}

Kiva::Vector2 SpriteRendererExt::GetSize(const Kiva::SpriteRenderer* spriteRenderer) {
    if (Kiva::IsMissing(spriteRenderer)) return MathUtil::zeroVector2;
    if (spriteRenderer->drawMode() == Kiva::SpriteDrawMode::Sliced) return spriteRenderer->size();
    const Kiva::Vector3 e = spriteRenderer->bounds().extents;
    return {e.x * 2.0f, e.y * 2.0f};
}

}  // namespace Zu::Vantor
