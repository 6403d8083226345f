/*
 * Draws one texture through a uv rectangle. A new texture dirties the material, while a new uv
 * rectangle dirties the vertices, which carry the uvs.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/RenderTexture.h"
#include "engine/scene/RectTransform.h"

namespace Kiva {

void RawImage::SetTextureName(std::string_view name) {
    if (textureName_ == name) return;
    textureName_ = std::string(name);
    SetMaterialDirty();
}

RenderTexture* RawImage::renderTexture() const { return renderTexture_.Get(); }

void RawImage::SetRenderTexture(RenderTexture* texture) {
    if (renderTexture_.Get() == texture) return;
    renderTexture_ = texture;
    SetMaterialDirty();
}

void RawImage::SetUvRect(Rect r) {
    if (uvRect_ == r) return;
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    const RenderTexture* t = renderTexture();
    RectTransform* rt = rectTransform();
    if (!t || !rt) return;
    // With both anchors at one point, the size delta below is the size itself.
    rt->SetAnchorMax(rt->anchorMin());
    // A 512x256 texture shown with uv width 0.5 and height 1 gives 256x256.
    rt->SetSizeDelta(Vector2(static_cast<float>(t->width()) * uvRect_.width, static_cast<float>(t->height()) * uvRect_.height));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) { vh.AddRect(GetPixelAdjustedRect(), uvRect_, color()); }

}  // namespace Kiva
