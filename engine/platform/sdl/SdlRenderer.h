#pragma once
// SdlRenderer: the engine's renderer over SDL's 2D software renderer. It
// draws every frame into one RGBA software surface of the screen's size;
// a window shows that surface, headless runs write it as PNG, tests read its
// pixels back. Both paths therefore give the same pixels, bit for bit.
//
// A frame (RenderFrame):
//   1. cameras (Camera::RenderAll: those with a render texture first, each
//      group in depth order): each clears its pixel rectangle to its
//      background colour (unless its clear flags say otherwise) and draws
//      the world renderers it sees, sorted by sorting layer, then sorting
//      order, then distance (farthest first); a camera with a render texture
//      draws into that texture instead, followed by the camera canvases it
//      renders;
//   2. the other canvases of the UI toolkit in their batch order (see
//      internal/CanvasPass.h: rectangular clipping; a mask clips to its
//      graphic's rectangle, there is no stencil);
//   3. the overlay passes in the order they were added.
// Textured triangles go through SDL_RenderGeometry; the renderer's
// materials map the content's shader names to a few built-in effects
// (see MaterialEffects.h).
//
// Textures are found by name: textures added with AddTexture, render
// textures by their name, and PNG files below the content folder by file
// name without extension ("GameAtlas" -> .../GameAtlas.png). A texture that
// fails to load is reported once and its sprites draw as flat colour.
//
// Coordinates given to the drawing calls are screen pixels with the
// engine's origin, bottom-left.
//
// Ownership: the caller owns the renderer; it must be destroyed before
// SDL_Quit. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Kiva {

class Camera;
class FontLibrary;
class GlyphAtlas;
class TextureCache;
struct MaterialEffect;

// 8-bit RGBA.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

enum class BlendKind { Alpha, Additive };

// One vertex of a draw call: screen pixels (bottom-left origin), colour,
// normalised texture coordinates (0, 0 the texture's bottom-left).
struct DrawVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

// A coloured byte range of a text line.
struct TextDrawRun {
    int begin = 0;
    int end = 0;
    Color color = Color::White();
};

// One line of text to draw. Sizes are in the text's own units (canvas
// pixels); `scale` converts them to screen pixels. Glyphs are rasterised at
// fontSize x scale; the pen advances by the font's advances at fontSize
// times scale, so the line is exactly as wide as it measured.
struct TextDrawRequest {
    std::string_view font;       // empty: the default font
    int fontSize = 32;
    float scale = 1.0f;
    std::string_view text;       // plain UTF-8, one line
    const TextDrawRun* runs = nullptr;  // null: the whole line in `color`
    int runCount = 0;
    Color color = Color::White();
    Vector2 topLeft{0.0f};       // screen pixels of the line box's top-left (bottom-left origin)
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f;   // text units; 0: none
    const MaterialEffect* effect = nullptr;  // null: plain alpha blend
};

class SdlRenderer {
public:
    // Null (and an error line) when SDL cannot make the surface.
    static std::unique_ptr<SdlRenderer> Create(int width, int height);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Makes a surface of the new size (cleared); false when SDL refuses.
    bool Resize(int width, int height);

    // Draws one frame (cameras, then overlays) and finishes it, so that
    // the surface holds the picture when this returns.
    void RenderFrame();

    // An overlay pass runs after the cameras and canvases of every frame.
    using OverlayPass = std::function<void(SdlRenderer&)>;
    int AddOverlayPass(OverlayPass pass);
    void RemoveOverlayPass(int id);

    // Read-back of the finished frame.
    Pixel ReadPixel(int x, int y) const;  // bottom-left origin; outside: {0,0,0,0}
    std::vector<std::uint8_t> ReadPixels() const;  // RGBA, top row first
    // Writes the frame as PNG; false (and an error line) on failure.
    bool SavePng(const std::filesystem::path& file) const;
    SDL_Surface* surface() const { return surface_; }

    // Textures. `rgba` holds width * height pixels, top row first.
    void AddTexture(std::string_view name, int width, int height, const std::vector<std::uint8_t>& rgba);
    bool HasTexture(std::string_view name);
    // Size in pixels of a texture (0, 0 when it is not there).
    Vector2 TextureSize(std::string_view name);
    TextureCache& textures() { return *textures_; }

    // Low-level drawing for passes. `texture` empty: flat colour. The
    // triangles use `indices` into `vertices`; the current clip applies.
    void DrawTriangles(std::string_view texture, const DrawVertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const MaterialEffect& effect);
    // Text: the fonts to draw with (not owned; must outlive the renderer's
    // use of them). Without fonts, DrawTextLine draws nothing.
    void SetFonts(FontLibrary* fonts);
    FontLibrary* fonts() const { return fonts_; }
    void DrawTextLine(const TextDrawRequest& request);
    // Glyph bitmaps made so far (each once per font, size, outline, character).
    int glyphsRasterised() const;

    // A flat rectangle (no texture).
    void FillRect(const Rect& rect, Color color);
    // Clips later draws to `rect` (screen pixels) intersected with the
    // current target; ClearClip lifts it.
    void SetClip(const Rect& rect);
    void ClearClip();
    int targetHeight() const { return targetHeight_; }

    // Counters of the last frame (benchmarks, tests).
    struct Stats {
        int cameras = 0;
        int renderers = 0;
        int drawCalls = 0;
        int triangles = 0;
    };
    const Stats& lastFrameStats() const { return stats_; }

private:
    SdlRenderer() = default;
    bool MakeSurface(int width, int height);
    void DrawCamera(Camera& camera);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    FontLibrary* fonts_ = nullptr;
    std::unique_ptr<GlyphAtlas> glyphs_;
    int width_ = 0;
    int height_ = 0;
    int targetHeight_ = 0;  // height of the current target (surface or render texture)
    Rect targetRect_;
    struct Overlay {
        int id;
        OverlayPass pass;
    };
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    Stats stats_;
    Stats building_;
    bool reportedGeometryError_ = false;
    bool onSurface_ = true;  // drawing into the frame surface (not a render texture)
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;  // SDL coordinates; the whole target when unclipped
    friend class WorldPass;
    friend class CanvasPass;
};

}  // namespace Kiva
