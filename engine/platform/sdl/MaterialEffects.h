#pragma once
// MaterialEffects: what the software renderer can do with a material. The
// content names shaders of a full engine; each name maps to one of a few
// built-in effects, and a handful of material properties act whatever the
// shader:
//
//   shader names                                  effect
//   --------------------------------------------  -----------------------
//   Sprites/Default, UI/Default, Unlit/Texture,   alpha blend
//   Unlit/Transparent, Spine/Skeleton, ...
//   names containing "Additive" or "Add"          additive blend
//   names containing "Gray" or "Grey"             grayscale, alpha blend
//   anything else                                 alpha blend, and one warning
//                                                 per material
//
//   property                 acts as
//   -----------------------  -------------------------------------------
//   "_Color"                 tint, multiplied into the vertex colour
//   "_ColorF"                overlay: rgb laid over the picture by its alpha
//   "_FillPhase"             white flash: 0 none .. 1 a white silhouette
//   "_MainTex"               the texture (when the renderer has none)
//   "_MainTex_ST"            colour read as (scale x, scale y, offset x, offset y)
//                            of the texture coordinates
//   main texture offset      (Material::SetMainTextureOffset) added to the
//                            offset; an offset or scale repeats the whole
//                            texture on quads that take the direct path (and
//                            is clamped on the others: SDL does not wrap)
// Main thread only.
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace Kiva {

class Material;

struct MaterialEffect {
    BlendKind blend = BlendKind::Alpha;
    bool grayscale = false;
    Color tint = Color::White();
    Color overlay = Color::Clear();  // rgb, amount in a
    float fillPhase = 0.0f;          // 0..1
    Vector2 uvScale{1.0f, 1.0f};
    Vector2 uvOffset{0.0f, 0.0f};
    std::string texture;             // "_MainTex", may be empty
};

// The effect of `material` (null: the default). An unknown shader name
// warns once per material.
MaterialEffect ResolveMaterialEffect(const Material* material);

// Forgets which materials were warned about (tests).
void ResetMaterialEffectWarnings();

}  // namespace Kiva
