#pragma once
// Private to the SDL renderer: the UI toolkit's canvases, drawn after the
// cameras in the toolkit's batch order (world-space canvases, then camera
// canvases, overlays last).
//
// Each draw item of a batch draws its graphic's mesh (images: uv mapped
// into the sprite's rectangle of its texture; raw images: the texture or
// render texture; other graphics: flat colour) or, for text labels, its
// lines through the glyph atlas. Clipping: a RectMask2D's clip rectangle
// clips exactly; a Mask clips to its graphic's rectangle (the software
// renderer has no stencil, so an image-shaped mask clips as its rectangle).
// A mask graphic with showMaskGraphic off is not drawn.
namespace Kiva {

class SdlRenderer;

class CanvasPass {
public:
    static void Draw(SdlRenderer& out);
};

}  // namespace Kiva
