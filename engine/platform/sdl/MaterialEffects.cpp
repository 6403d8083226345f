/*
 * Translates a material into the few settings the renderer can apply. The shader name picks the
 * blend mode or grayscale, and then the material's properties fill in tint, overlay, flash,
 * texture and uv transform whatever the shader was. A null material gives the defaults. The only
 * state kept between calls is the set of materials already warned about and the property ids.
 */
#include "engine/platform/sdl/MaterialEffects.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace Kiva {

namespace {

// Shader names of the content that draw as plain alpha-blended sprites.
constexpr std::array<std::string_view, 12> kPlainShaders = {
    "Sprites/Default", "UI/Default",      "Unlit/Texture",  "Unlit/Transparent", "Unlit/Color",          "Sprites/Diffuse",
    "Spine/Skeleton",  "Spine/Skeleton Fill", "UI/Default Font", "TextMeshPro/Distance Field", "TextMeshPro/Mobile/Distance Field",
    "Spine/SkeletonGraphic"};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Holds instance ids rather than names, so two materials with the same name each get their own
// warning.
std::unordered_set<int>& Warned() {
    static std::unordered_set<int> ids;
    return ids;
}

}  // namespace

MaterialEffect ResolveMaterialEffect(const Material* m) {
    MaterialEffect e;
    if (!m) return e;
    const std::string_view shader = m->shaderName();
    // The first match wins: a name containing both "Additive" and "Gray" blends additively and is
    // not turned gray. The plain list is consulted last and only decides whether to warn, since
    // the default effect already is plain alpha blending.
    if (Contains(shader, "Additive") || Contains(shader, "/Add")) {
        e.blend = BlendKind::Additive;
    } else if (Contains(shader, "Gray") || Contains(shader, "Grey")) {
        e.grayscale = true;
    } else if (std::find(kPlainShaders.begin(), kPlainShaders.end(), shader) == kPlainShaders.end()) {
        if (Warned().insert(m->InstanceId()).second)
            Log::Warning("Renderer: shader '" + std::string(shader) + "' of material '" + m->Name() +
                         "' is not one the renderer knows; drawing it with the default");
    }
    // Looked up once, on the first call with a material, and reused afterwards.
    static const int kColor = Shader::PropertyId("_Color");
    static const int kColorF = Shader::PropertyId("_ColorF");
    static const int kFill = Shader::PropertyId("_FillPhase");
    static const int kMainTex = Shader::PropertyId("_MainTex");
    static const int kMainTexST = Shader::PropertyId("_MainTex_ST");
    if (m->HasColor(kColor)) e.tint = m->GetColor(kColor);
    if (m->HasColor(kColorF)) e.overlay = m->GetColor(kColorF);
    if (m->HasFloat(kFill)) e.fillPhase = std::clamp(m->GetFloat(kFill), 0.0f, 1.0f);
    if (m->HasTexture(kMainTex)) e.texture = m->GetTexture(kMainTex);
    e.uvOffset += m->mainTextureOffset();
    // The two offsets add up: a main texture offset of 0.25 and a blue channel of 0.5 give a u
    // offset of 0.75. The scale comes from this property alone.
    if (m->HasColor(kMainTexST)) {
        const Color st = m->GetColor(kMainTexST);
        e.uvScale = {st.r, st.g};
        e.uvOffset += Vector2(st.b, st.a);
    }
    return e;
}

void ResetMaterialEffectWarnings() { Warned().clear(); }

}  // namespace Kiva
