#pragma once
// Sprite: a rectangle of a texture drawn as a quad. Sizes are in texture
// pixels; pixelsPerUnit converts them to world units. The pivot is
// normalised over the rectangle ((0, 0) bottom-left, (0.5, 0.5) centre) and
// is the point that sits on the renderer's transform. The border (left,
// bottom, right, top, in pixels) marks the corners a sliced draw keeps.
//
// Ownership: Create hands out engine-owned sprites (a sprite atlas will hand
// them out by name); they live until destroyed. Keep Ref<Sprite>.
// Main thread only.
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Kiva {

class Sprite final : public Object {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    // An engine-owned sprite. A rectangle with a negative or zero side, or a
    // pixelsPerUnit that is not positive, is refused with an error (null).
    static Sprite* Create(std::string_view name, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = kDefaultPixelsPerUnit, std::string_view textureName = {},
                          Vector4 border = Vector4(0.0f));

    Rect rect() const { return rect_; }                 // pixels, in the texture
    Vector2 pixelSize() const { return rect_.size(); }  // pixels
    Vector2 pivot() const { return pivot_; }            // normalised
    Vector2 pivotPixels() const { return pivot_ * rect_.size(); }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& textureName() const { return textureName_; }
    Vector4 border() const { return border_; }

    // Size in world units (before the renderer's scale).
    Vector2 size() const { return rect_.size() / pixelsPerUnit_; }
    // Bounds in the sprite's own space, the pivot at the origin (z extent 0).
    Bounds bounds() const;

private:
    Sprite(std::string_view name, Rect rect, Vector2 pivot, float ppu, std::string_view texture, Vector4 border)
        : Object(name), rect_(rect), pivot_(pivot), pixelsPerUnit_(ppu), textureName_(texture), border_(border) {}
    friend struct SpriteFactory;

    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    std::string textureName_;
    Vector4 border_;
};

}  // namespace Kiva
