#pragma once
// SpriteRendererExt: size queries for sprite renderers, in world units.
//
// Only the sliced draw mode uses the renderer's configured size (the object's
// scale is not applied); the simple and tiled modes use the world bounds,
// which include the scale. A missing renderer gives the zero vector.
// Main thread only.
#include "engine/core/Math.h"

namespace Kiva {
class SpriteRenderer;
}

namespace Zu::Vantor {

class SpriteRendererExt {
public:
    // Half of GetSize.
    static Kiva::Vector2 GetExtends(const Kiva::SpriteRenderer* spriteRenderer);
    static Kiva::Vector2 GetSize(const Kiva::SpriteRenderer* spriteRenderer);
};

}  // namespace Zu::Vantor
