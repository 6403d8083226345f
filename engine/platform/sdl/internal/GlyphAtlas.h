#pragma once
// Private to the SDL backends: glyph bitmaps packed into texture pages.
//
// A glyph is rasterised once per font, pixel size, outline width and
// character, on first use, and kept for the run; pages are textures of the
// renderer's texture cache ("#glyphs/<n>"), refreshed when glyphs were
// added. A glyph bitmap is the whole line box of its character (SDL_ttf's
// rendering of it alone): its top-left sits at the pen position on the line
// top, so no per-glyph bearing is needed. Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Kiva {

class FontLibrary;
class TextureCache;

struct GlyphSlot {
    int page = -1;  // -1: nothing to draw (a space, or a glyph the font lacks)
    int x = 0, y = 0, width = 0, height = 0;  // in the page, top-left origin
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;  // pixels, square

    GlyphAtlas(FontLibrary& fonts, TextureCache& textures) : fonts_(fonts), textures_(textures) {}

    const GlyphSlot& Get(std::string_view font, int pixelSize, int outline, char32_t cp);
    static std::string PageName(int page) { return "#glyphs/" + std::to_string(page); }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int rasterised() const { return rasterised_; }
    // Pages changed since the last Flush get their textures made again.
    void Flush();

private:
    struct Page {
        int cursorX = 0, cursorY = 0, shelf = 0;
        bool dirty = false;
    };
    bool Place(int w, int h, GlyphSlot& slot);

    FontLibrary& fonts_;
    TextureCache& textures_;
    std::map<std::tuple<std::string, int, int, char32_t>, GlyphSlot> glyphs_;
    std::vector<Page> pages_;
    int rasterised_ = 0;
};

}  // namespace Kiva
