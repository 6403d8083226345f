#pragma once
// FontLibrary: fonts by name for measuring and drawing text with SDL_ttf.
//
// Fonts: the default CJK font ("wqy-microhei", Debian's fonts-wqy-microhei,
// which covers Chinese and Latin), and every .ttf, .ttc and .otf file below
// the content folder by file name without extension. An unknown font name
// falls back to the default with one error line per name; when even the
// default is missing, text measures as empty and draws nothing (one error).
//
// Measuring and line breaking live here so that the sizes the UI toolkit
// reports and the glyphs the renderer draws come from the same numbers:
// advances and kerning of the font at the requested pixel size. Lines break
// at '\n', and when wrapping at the last space that fits or between any two
// CJK characters; a word longer than the line breaks where it overflows.
// Glyph metrics are cached per font, size and character.
//
// Ownership: the caller owns the library; it keeps SDL_ttf initialised for
// its lifetime. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Kiva {

struct TextLayoutLine {
    int begin = 0;  // byte range of the text, break characters excluded
    int end = 0;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<TextLayoutLine> lines;
    float width = 0.0f;       // widest line
    float height = 0.0f;      // lines x lineHeight
    float lineHeight = 0.0f;  // line spacing applied
    float ascent = 0.0f;      // from a line's top to its baseline
};

class FontLibrary {
public:
    static constexpr const char* kDefaultFont = "wqy-microhei";
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // Scans `contentRoot` for font files.
    explicit FontLibrary(const std::filesystem::path& contentRoot);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool HasFont(std::string_view name) const;
    // The name actually used for `name` (the default when unknown; reports once).
    std::string Resolve(std::string_view name);

    // An open font at `pixelSize` with an outline of `outline` pixels; null
    // when no font can be opened.
    TTF_Font* Font(std::string_view name, int pixelSize, int outline = 0);

    // Advance of `cp` in pixels, with the kerning after `previous` (0: none).
    float Advance(std::string_view name, int pixelSize, char32_t previous, char32_t cp);
    // Lays out `text` (plain UTF-8) as lines.
    void Layout(std::string_view font, int pixelSize, std::string_view text, float maxWidth, float lineSpacing, TextLayout& out);
    // Line height and ascent of a font at a size.
    float LineHeight(std::string_view font, int pixelSize);
    float Ascent(std::string_view font, int pixelSize);

    // Counters (tests, benchmarks): fonts opened, glyph metrics looked up in SDL_ttf.
    int fontsOpened() const { return static_cast<int>(open_.size()); }
    int metricsLookups() const { return metricsLookups_; }

private:
    std::string PathOf(std::string_view name) const;

    std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> open_;
    std::unordered_map<std::uint64_t, float> advances_;  // (font id, size, cp) -> advance
    std::map<std::string, int, std::less<>> fontIds_;
    std::set<std::string, std::less<>> reported_;
    int metricsLookups_ = 0;
    bool ttf_ = false;
    bool defaultMissing_ = false;
};

}  // namespace Kiva
