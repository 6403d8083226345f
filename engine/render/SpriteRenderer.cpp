/*
 * Stores what a sprite renderer draws and computes its local box, from the sprite in Simple mode
 * and from the stored size otherwise.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace Kiva {

Sprite* SpriteRenderer::sprite() const { return sprite_.Get(); }

void SpriteRenderer::SetSprite(Sprite* sprite) {
    sprite_ = sprite;
    // Clearing the sprite keeps the last size.
    if (sprite && drawMode_ == SpriteDrawMode::Simple) size_ = sprite->size();
}

void SpriteRenderer::SetSize(Vector2 size) {
    if (!(size.x >= 0.0f) || !(size.y >= 0.0f)) {
        Log::Error("SpriteRenderer.SetSize: negative size", this);
        return;
    }
    size_ = size;
}

Bounds SpriteRenderer::localBounds() const {
    const Sprite* s = sprite_.Get();
    Bounds b;
    if (drawMode_ == SpriteDrawMode::Simple) {
        if (!s) return Bounds{};
        b = s->bounds();
    } else {
        const Vector2 pivot = s ? s->pivot() : Vector2(0.5f);
        b = Bounds{Vector3((Vector2(0.5f) - pivot) * size_, 0.0f), Vector3(size_ * 0.5f, 0.0f)};
    }
    // The pivot is the origin, so mirroring negates the centre and leaves the extents alone.
    if (flipX_) b.center.x = -b.center.x;
    if (flipY_) b.center.y = -b.center.y;
    return b;
}

}  // namespace Kiva
