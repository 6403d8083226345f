/*
 * Validates and builds sprites, hands their ownership to the render asset store and derives their
 * bounds around the pivot.
 */
#include "engine/render/Sprite.h"

#include <memory>

#include "engine/core/Log.h"
#include "internal/RenderAssetStore.h"

namespace Kiva {

// The friend that can reach the private constructor, which std::make_unique cannot.
struct SpriteFactory {
    static std::unique_ptr<Sprite> Make(std::string_view name, Rect rect, Vector2 pivot, float ppu, std::string_view texture,
                                        Vector4 border) {
        return std::unique_ptr<Sprite>(new Sprite(name, rect, pivot, ppu, texture, border));
    }
};

Sprite* Sprite::Create(std::string_view name, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string_view textureName,
                       Vector4 border) {
    // The negated comparisons also refuse NaN.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) {
        Log::Error("Sprite.Create: sprite '" + std::string(name) + "' has an empty rectangle");
        return nullptr;
    }
    if (!(pixelsPerUnit > 0.0f)) {
        Log::Error("Sprite.Create: sprite '" + std::string(name) + "' needs a positive pixelsPerUnit");
        return nullptr;
    }
    return RenderAssetStore<Sprite>::Adopt(SpriteFactory::Make(name, rect, pivot, pixelsPerUnit, textureName, border));
}

Bounds Sprite::bounds() const {
    const Vector2 s = size();
    // A 200 by 100 pixel sprite at 100 pixels per unit with pivot (0, 0) has its centre at (1,
    // 0.5) and half-sizes (1, 0.5).
    const Vector2 centre = (Vector2(0.5f) - pivot_) * s;
    return Bounds{Vector3(centre, 0.0f), Vector3(s * 0.5f, 0.0f)};
}

}  // namespace Kiva
