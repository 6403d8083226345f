#pragma once
// SpriteRenderer: draws a sprite, tinted by a colour and optionally mirrored.
//
// Draw modes: Simple draws the sprite at its own size; Sliced and Tiled draw
// it over `size` (world units, before the object's scale), keeping the
// sprite's borders (Sliced) or repeating it (Tiled). Setting a sprite in
// Simple mode sets `size` to the sprite's size; a file may set `size` for the
// other modes. The pivot of the sprite sits on the transform in every mode.
// Main thread only.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace Kiva {

class Sprite;

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer : public Renderer {
public:
    Sprite* sprite() const;
    void SetSprite(Sprite* sprite);
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool on) { flipY_ = on; }
    SpriteDrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
    Vector2 size() const { return size_; }
    // Negative sides are refused with an error.
    void SetSize(Vector2 size);

    // Simple: the sprite's bounds (zero at the pivot without a sprite);
    // Sliced/Tiled: `size` around the sprite's pivot (the centre without a
    // sprite). Flips mirror the box about the pivot.
    Bounds localBounds() const override;

private:
    friend void RegisterRenderComponents();
    Ref<Sprite> sprite_;
    Color color_ = Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 size_{1.0f, 1.0f};
};

}  // namespace Kiva
