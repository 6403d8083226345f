#pragma once
// Private to the SDL renderer: the UI toolkit's canvases in the toolkit's
// batch order (world-space canvases, then camera canvases, overlays last).
// A camera canvas whose camera renders into a texture is drawn into that
// texture right after the camera's world pass; every other canvas is drawn
// onto the screen after all cameras.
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

class Camera;

class CanvasPass {
public:
    // The screen's canvases (`textureCamera` null), or the camera canvases
    // of `textureCamera`, drawn into its current target.
    static void Draw(SdlRenderer& out, const Camera* textureCamera = nullptr);
};

}  // namespace Kiva
