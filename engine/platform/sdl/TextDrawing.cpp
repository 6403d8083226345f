// SdlRenderer's text: glyph quads from the glyph atlas, batched per page.
#include <SDL_ttf.h>

#include <cmath>
#include <vector>

#include "engine/platform/sdl/FontLibrary.h"
#include "engine/platform/sdl/MaterialEffects.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "internal/GlyphAtlas.h"
#include "internal/TextureCache.h"
#include "internal/Utf8.h"

namespace Kiva {

// Each call with fonts starts a fresh atlas, even for the same library; null drops it, and text is
// no longer drawn.
void SdlRenderer::SetFonts(FontLibrary* fonts) {
    fonts_ = fonts;
    glyphs_ = fonts ? std::make_unique<GlyphAtlas>(*fonts, *textures_) : nullptr;
}

int SdlRenderer::glyphsRasterised() const { return glyphs_ ? glyphs_->rasterised() : 0; }

void SdlRenderer::DrawTextLine(const TextDrawRequest& r) {
    if (!fonts_ || !glyphs_ || r.text.empty() || r.fontSize <= 0 || r.scale <= 0.0f) return;
    // Glyph bitmaps need a whole size: 32 at scale 1.3 gives 41.6, hence 42. The pen below still
    // uses the unrounded scale.
    const int rasterSize = std::max(1, static_cast<int>(std::lround(r.fontSize * r.scale)));
    // A requested outline never rounds away: width 1 at scale 0.4 still gives one pixel.
    const int outline = r.outlineWidth > 0.0f ? std::max(1, static_cast<int>(std::lround(r.outlineWidth * r.scale))) : 0;
    const std::string font = fonts_->Resolve(r.font);
    if (!fonts_->Font(font, rasterSize)) return;

    struct Quad {
        int page;
        Rect rect;  // screen pixels, bottom-left origin
        Vector2 uv0, uv1;
        Color color;
    };
    thread_local std::vector<Quad> fills, outlines;
    fills.clear();
    outlines.clear();
    const float inv = 1.0f / GlyphAtlas::kPageSize;
    const auto add = [&](std::vector<Quad>& out, const GlyphSlot& g, float x, float top, Color c) {
        // A slot with a negative page adds no quad, yet the pen still advances past the character.
        if (g.page < 0) return;
        // Page texture coordinates count from the bottom-left, the page's rows from the top.
        out.push_back({g.page, Rect{x, top - g.height, float(g.width), float(g.height)},
                       {g.x * inv, 1.0f - (g.y + g.height) * inv}, {(g.x + g.width) * inv, 1.0f - g.y * inv}, c});
    };
    float pen = r.topLeft.x;
    char32_t prev = 0;
    int run = 0;
    for (int i = 0, len = 1; i < int(r.text.size()); i += len) {
        const char32_t cp = Utf8::Decode(r.text, i, len);
        // The advance after `prev` less the advance alone is the pair's kerning: 17 against 18
        // pulls the pen back one text unit, times the scale.
        pen += (prev ? fonts_->Advance(font, r.fontSize, prev, cp) - fonts_->Advance(font, r.fontSize, 0, cp) : 0.0f) * r.scale;
        Color c = r.color;
        // Runs must be in ascending order, because `run` only moves forward. Bytes past the last
        // run keep that run's colour.
        if (r.runs) {
            while (run + 1 < r.runCount && i >= r.runs[run].end) ++run;
            if (run < r.runCount) c = r.runs[run].color;
        }
        // Only the drawn position is rounded; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        const float x = std::round(pen), top = std::round(r.topLeft.y);
        if (outline > 0) {
            Color oc = r.outlineColor;
            // The outline fades together with its character.
            oc.a *= c.a;
            // Shifted left and up by the outline's width, so that the larger bitmap lines up with
            // the fill.
            add(outlines, glyphs_->Get(font, rasterSize, outline, cp), x - outline, top + outline, oc);
        }
        add(fills, glyphs_->Get(font, rasterSize, 0, cp), x, top, c);
        pen += fonts_->Advance(font, r.fontSize, 0, cp) * r.scale;
        prev = cp;
    }
    glyphs_->Flush();

    MaterialEffect fx = r.effect ? *r.effect : MaterialEffect{};
    // The glyph page is the texture to sample, so the effect's own is cleared, in a copy that
    // leaves the caller's effect alone.
    fx.texture.clear();
    thread_local std::vector<DrawVertex> verts;
    thread_local std::vector<int> idx;
    const auto draw = [&](const std::vector<Quad>& quads) {
        // A draw call samples one texture, so quads are gathered page by page.
        for (int page = 0; page < glyphs_->pageCount(); ++page) {
            verts.clear();
            idx.clear();
            for (const Quad& q : quads) {
                if (q.page != page) continue;
                const int base = int(verts.size());
                verts.push_back({{q.rect.x, q.rect.y}, q.color, {q.uv0.x, q.uv0.y}});
                verts.push_back({{q.rect.xMax(), q.rect.y}, q.color, {q.uv1.x, q.uv0.y}});
                verts.push_back({{q.rect.xMax(), q.rect.yMax()}, q.color, {q.uv1.x, q.uv1.y}});
                verts.push_back({{q.rect.x, q.rect.yMax()}, q.color, {q.uv0.x, q.uv1.y}});
                // Two triangles per quad: the second quad has base 4 and adds 4, 5, 6, 4, 6, 7.
                for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
            }
            if (!verts.empty()) DrawTriangles(GlyphAtlas::PageName(page), verts.data(), int(verts.size()), idx.data(), int(idx.size()), fx);
        }
    };
    draw(outlines);  // all outlines first, so no outline covers a neighbour's fill
    draw(fills);
}

}  // namespace Kiva
