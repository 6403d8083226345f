#pragma once
// RawImage: a graphic that draws a whole texture (by texture name, or a
// render texture) through a uv rectangle (normalised, (0, 0, 1, 1) shows it
// all). Main thread only.
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Kiva {

class RenderTexture;

class RawImage : public Graphic {
public:
    const std::string& textureName() const { return textureName_; }
    void SetTextureName(std::string_view name);
    // A render texture shown instead of the named texture (may be null).
    RenderTexture* renderTexture() const;
    void SetRenderTexture(RenderTexture* texture);
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect r);

    // Sizes the rectangle to the render texture's pixel size.
    void SetNativeSize() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    friend void RegisterUIComponents();
    std::string textureName_;
    Ref<RenderTexture> renderTexture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Kiva
