/*
 * Renders glyphs the first time they are asked for and packs them into shared texture pages. Get
 * answers from its cache or draws the glyph with SDL_ttf, has Place reserve a spot, and copies the
 * pixels into that page. Place marks the page dirty, and Flush later calls Touch once for each
 * page changed since the previous Flush.
 */
#include "internal/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/sdl/FontLibrary.h"
#include "internal/TextureCache.h"

namespace Kiva {

namespace {
constexpr int kPad = 1;  // pixels between glyphs, so neighbours never bleed in
}

// Fills the last page in rows from left to right, each row as high as its tallest glyph. Space
// left on earlier pages is not revisited.
bool GlyphAtlas::Place(int w, int h, GlyphSlot& slot) {
    if (w + kPad > kPageSize || h + kPad > kPageSize) return false;
    if (pages_.empty()) {
        pages_.push_back({});
        textures_.Add(PageName(0), kPageSize, kPageSize, std::vector<std::uint8_t>(std::size_t(kPageSize) * kPageSize * 4, 0));
    }
    Page* p = &pages_.back();
    // The row is full: after a row at y 0 whose tallest glyph is 20, the next one starts at y 21.
    if (p->cursorX + w + kPad > kPageSize) {
        p->cursorX = 0;
        p->cursorY += p->shelf + kPad;
        p->shelf = 0;
    }
    if (p->cursorY + h + kPad > kPageSize) {
        pages_.push_back({});
        const int n = static_cast<int>(pages_.size()) - 1;
        textures_.Add(PageName(n), kPageSize, kPageSize, std::vector<std::uint8_t>(std::size_t(kPageSize) * kPageSize * 4, 0));
        p = &pages_.back();
    }
    slot.page = static_cast<int>(pages_.size()) - 1;
    slot.x = p->cursorX;
    slot.y = p->cursorY;
    slot.width = w;
    slot.height = h;
    p->cursorX += w + kPad;
    if (h > p->shelf) p->shelf = h;
    p->dirty = true;
    return true;
}

const GlyphSlot& GlyphAtlas::Get(std::string_view font, int pixelSize, int outline, char32_t cp) {
    const std::string resolved = fonts_.Resolve(font);
    const auto key = std::make_tuple(resolved, pixelSize, outline, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // The slot is stored before rendering, so spaces and failed glyphs are remembered as default
    // slots and not tried again.
    GlyphSlot& slot = glyphs_[key];
    TTF_Font* f = fonts_.Font(resolved, pixelSize, outline);
    if (!f || cp == ' ' || cp == '\t') return slot;
    ++rasterised_;
    // Drawn in white because the cache key holds no colour, so one glyph serves text of any
    // colour.
    SDL_Surface* g = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!g) return slot;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(g);
    if (!argb) return slot;
    if (Place(argb->w, argb->h, slot)) {
        SDL_Surface* page = textures_.MutablePixels(PageName(slot.page));
        // Copies colour and alpha unchanged. Blending onto the transparent page would darken the
        // half-covered pixels at glyph edges.
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_Rect dst{slot.x, slot.y, argb->w, argb->h};
        if (page) SDL_BlitSurface(argb, nullptr, page, &dst);
    } else {
        Log::Error("Text: a glyph of " + std::to_string(argb->w) + " x " + std::to_string(argb->h) + " pixels does not fit a glyph page");
    }
    SDL_FreeSurface(argb);
    return slot;
}

void GlyphAtlas::Flush() {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].dirty) {
            textures_.Touch(PageName(static_cast<int>(i)));
            pages_[i].dirty = false;
        }
}

}  // namespace Kiva
