#pragma once
// Image: a graphic that draws a sprite.
//
// Types (file values): Simple (0) stretches the sprite over the rectangle
// (or fits it, keeping its aspect, with preserveAspect); Sliced (1) keeps
// the sprite's borders at their size and stretches the middle; Tiled (2)
// repeats the sprite at its size; Filled (3) draws a part of the sprite by
// fillAmount along fillMethod.
//
// Border and tile sizes are the sprite's pixels divided by
// pixelsPerUnit = sprite.pixelsPerUnit / canvas.referencePixelsPerUnit.
//
// Files name the sprite either as an asset reference ("sprite") or by atlas
// and sprite name ("atlas", "spriteName", resolved through AtlasRegistry when
// the image wakes; a missing atlas or sprite is an error naming the object,
// and the image draws as a plain rectangle of its colour).
// Main thread only.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Kiva {

class Sprite;

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// radial ones 0 bottom, 1 right/left, 2 top, 3 left/right (corner or edge).

class Image : public Graphic {
public:
    Sprite* sprite() const;
    void SetSprite(Sprite* sprite);
    ImageType type() const { return type_; }
    void SetType(ImageType type);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    // 0..1, clamped.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m);

    // Sprite pixels per canvas unit (see above); 1 without a sprite.
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's pixel size / pixelsPerUnit.
    void SetNativeSize() override;
    // The rectangle drawn, in local space (preserveAspect applied).
    Rect drawRect() const;

    float preferredWidth() const override;
    float preferredHeight() const override;

    void Awake() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    friend void RegisterUIComponents();
    void ResolveFileSprite();
    void FillSimple(VertexHelper& vh, Rect r) const;
    void FillSliced(VertexHelper& vh, Rect r) const;
    void FillTiled(VertexHelper& vh, Rect r) const;
    void FillFilled(VertexHelper& vh, Rect r) const;

    Ref<Sprite> sprite_;
    std::string atlasName_;   // file: "atlas"
    std::string spriteName_;  // file: "spriteName"
    ImageType type_ = ImageType::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    float pixelsPerUnitMultiplier_ = 1.0f;
};

}  // namespace Kiva
