/*
 * Finds font files, opens them on demand through SDL_ttf, and measures and wraps text with them.
 * The constructor fills the table of names, Resolve turns a requested name into one to use, and
 * Font opens one handle per name, size and outline. Advance reads glyph widths from such a handle,
 * and Layout adds them up to decide where lines end. Handles and advances are cached under the
 * resolved name, so unknown names share the default font's entries, and both caches last as long
 * as the library.
 */
#include "engine/platform/sdl/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/core/Log.h"
#include "internal/Utf8.h"

namespace Kiva {

FontLibrary::FontLibrary(const std::filesystem::path& contentRoot) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("Text: SDL_ttf does not start: ") + TTF_GetError());
    } else {
        ttf_ = true;
    }
    std::error_code ec;
    // Registered before the scan, and emplace never replaces an entry, so a content file with the
    // same stem does not override the system font. Among content files sharing a stem, the first
    // one met wins.
    if (std::filesystem::exists(kDefaultFontFile, ec)) files_[kDefaultFont] = kDefaultFontFile;
    for (auto it = std::filesystem::recursive_directory_iterator(contentRoot, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file(ec) && (ext == ".ttf" || ext == ".ttc" || ext == ".otf")) files_.emplace(it->path().stem().string(), it->path());
    }
    // Checked after the scan, so a content file whose stem is the default name can serve when the
    // system file is absent.
    if (!files_.count(kDefaultFont)) {
        defaultMissing_ = true;
        Log::Error(std::string("Text: the default font is missing (") + kDefaultFontFile + "; install fonts-wqy-microhei); text is not drawn");
    }
}

FontLibrary::~FontLibrary() {
    // Null entries are remembered failures. The fonts have to be closed before TTF_Quit shuts the
    // library down.
    for (auto& [key, f] : open_)
        if (f) TTF_CloseFont(f);
    open_.clear();
    // SDL_ttf counts its initialisations: this balances ours.
    if (ttf_) TTF_Quit();
}

bool FontLibrary::HasFont(std::string_view name) const { return name.empty() ? !defaultMissing_ : files_.count(name) != 0; }

std::string FontLibrary::Resolve(std::string_view name) {
    if (name.empty() || files_.count(name)) return name.empty() ? std::string(kDefaultFont) : std::string(name);
    // insert reports true only for a new name, which limits the error to one line per name.
    if (reported_.insert(std::string(name)).second)
        Log::Error("Text: no font named '" + std::string(name) + "'; using " + kDefaultFont);
    return kDefaultFont;
}

std::string FontLibrary::PathOf(std::string_view name) const {
    auto it = files_.find(name);
    return it == files_.end() ? std::string() : it->second.string();
}

TTF_Font* FontLibrary::Font(std::string_view name, int pixelSize, int outline) {
    if (!ttf_ || pixelSize <= 0) return nullptr;
    const std::string resolved = Resolve(name);
    // The outline is part of the key because TTF_SetFontOutline changes the handle itself, so
    // plain and outlined text cannot share one.
    const auto key = std::make_tuple(resolved, pixelSize, outline);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    const std::string path = PathOf(resolved);
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    } else if (!path.empty()) {
        Log::Error("Text: font '" + path + "' does not open: " + TTF_GetError());
    }
    open_[key] = f;  // a failure is remembered, not retried every frame
    return f;
}

float FontLibrary::Advance(std::string_view name, int pixelSize, char32_t previous, char32_t cp) {
    TTF_Font* f = Font(name, pixelSize);
    if (!f) return 0.0f;
    const std::string resolved = Resolve(name);
    auto id = fontIds_.find(resolved);
    if (id == fontIds_.end()) id = fontIds_.emplace(resolved, static_cast<int>(fontIds_.size())).first;
    // Packs the font id into the top 16 bits, the size into the next 16 and the character into the
    // low 32: id 1, size 24 and 'A' give 1 << 48 | 24 << 32 | 65. Ids are handed out from 0 in
    // order of first use.
    const std::uint64_t key = (std::uint64_t(id->second) << 48) | (std::uint64_t(pixelSize & 0xffff) << 32) | std::uint64_t(cp);
    float adv;
    if (auto it = advances_.find(key); it != advances_.end()) {
        adv = it->second;
    } else {
        int minx, maxx, miny, maxy, a = 0;
        ++metricsLookups_;
        // A glyph without metrics counts as zero wide, and that result is cached too.
        if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &a) != 0) a = 0;
        adv = static_cast<float>(a);
        advances_.emplace(key, adv);
    }
    // Kerning depends on the pair of characters, so it is added after the lookup and kept out of
    // the cached value.
    if (previous) adv += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(previous), static_cast<Uint32>(cp)));
    return adv;
}

float FontLibrary::LineHeight(std::string_view font, int pixelSize) {
    TTF_Font* f = Font(font, pixelSize);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.0f;
}

float FontLibrary::Ascent(std::string_view font, int pixelSize) {
    TTF_Font* f = Font(font, pixelSize);
    return f ? static_cast<float>(TTF_FontAscent(f)) : 0.0f;
}

// Breaks the text greedily in one pass, remembering the latest place where the current line may
// break. A font that does not open gives no lines at all, while empty text in a working font gives
// one empty line.
void FontLibrary::Layout(std::string_view font, int pixelSize, std::string_view text, float maxWidth, float lineSpacing,
                         TextLayout& out) {
    out.lines.clear();
    out.width = out.height = 0.0f;
    out.lineHeight = LineHeight(font, pixelSize) * lineSpacing;
    out.ascent = Ascent(font, pixelSize);
    if (!Font(font, pixelSize)) return;
    const int n = static_cast<int>(text.size());
    // Measures from a clean start, so no kerning is taken from a character before begin.
    const auto widthOf = [&](int begin, int end) {
        float w = 0.0f;
        char32_t prev = 0;
        for (int i = begin, len = 1; i < end; i += len) {
            const char32_t cp = Utf8::Decode(text, i, len);
            w += Advance(font, pixelSize, prev, cp);
            prev = cp;
        }
        return w;
    };
    const auto emit = [&](int begin, int end) {
        // Trailing spaces at a wrap do not count towards the width.
        int e = end;
        while (e > begin && text[static_cast<std::size_t>(e - 1)] == ' ') --e;
        out.lines.push_back({begin, e, widthOf(begin, e)});
    };
    int lineStart = 0;
    float width = 0.0f;
    char32_t prev = 0;
    // breakEnd is where the current line would stop and breakNext where the following one would
    // start. They differ by the space that is swallowed: in "ab cd" they are 2 and 3.
    int breakEnd = -1, breakNext = -1;  // the last place the line may break
    for (int i = 0, len = 1; i < n; i += len) {
        const char32_t cp = Utf8::Decode(text, i, len);
        if (cp == '\n') {
            emit(lineStart, i);
            lineStart = i + 1;
            width = 0.0f;
            prev = 0;
            breakEnd = breakNext = -1;
            continue;
        }
        const bool wide = Utf8::IsWide(cp);
        if (wide && i > lineStart) breakEnd = breakNext = i;  // a CJK character may start a line
        const float adv = Advance(font, pixelSize, prev, cp);
        // With letters and spaces 10 wide, no kerning and maxWidth 45, "ab cd" reaches 40 after
        // 'c', and 'd' would make 50. "ab" is emitted, the line restarts at byte 3 with width 10,
        // and 'd' brings it to 20. A maxWidth of 0 or less turns wrapping off, spaces never cause
        // a wrap, and i > lineStart leaves at least one character on each wrapped line.
        if (maxWidth > 0.0f && cp != ' ' && width + adv > maxWidth && i > lineStart) {
            if (breakNext > lineStart) {
                emit(lineStart, breakEnd);
                lineStart = breakNext;
            } else {
                emit(lineStart, i);  // one word longer than the line
                lineStart = i;
            }
            breakEnd = breakNext = -1;
            if (wide && i > lineStart) breakEnd = breakNext = i;
            width = widthOf(lineStart, i);
            prev = 0;
        }
        // Asked again because a wrap resets prev, while adv may still include kerning after the
        // old one.
        width += Advance(font, pixelSize, prev, cp);
        prev = cp;
        if (cp == ' ') {
            breakEnd = i;
            breakNext = i + len;
        } else if (wide) {
            breakEnd = breakNext = i + len;  // and may end one
        }
    }
    // Emits what is left, even when empty, so text ending in '\n' gets a final blank line.
    emit(lineStart, n);
    for (const TextLayoutLine& l : out.lines) out.width = std::max(out.width, l.width);
    out.height = out.lineHeight * static_cast<float>(out.lines.size());
}

}  // namespace Kiva
