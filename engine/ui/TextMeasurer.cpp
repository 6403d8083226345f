/*
 * Supplies the text measurer in use and a built-in one that works with fixed advances per
 * character. Measure walks the UTF-8 text once, remembers the latest place where the line may be
 * broken, and goes back to it when the next character would not fit. Line positions are byte
 * offsets into the request's text, not character counts.
 */
#include "engine/ui/TextMeasurer.h"

#include <algorithm>

#include "engine/ui/CanvasUpdate.h"

namespace Kiva {
namespace {

std::unique_ptr<TextMeasurer>& Installed() {
    static std::unique_ptr<TextMeasurer> m;
    return m;
}

// Decodes one UTF-8 code point at text[i], advancing i; malformed bytes read
// as one replacement character each.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid
    // lead.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Skips only the lead byte, so the byte that broke the sequence is read again as a
            // possible start.
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E3 81 82 builds 0x3, 0xC1, then 0x3042.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

}  // namespace

const TextMeasurer& TextMeasurer::Current() {
    static const FixedAdvanceTextMeasurer builtIn;
    const auto& m = Installed();
    // Installing null brings the built-in measurer back.
    return m ? *m : static_cast<const TextMeasurer&>(builtIn);
}

void TextMeasurer::Install(std::unique_ptr<TextMeasurer> measurer) {
    // Destroys the previous measurer, so a reference obtained earlier from Current() must not be
    // kept across this call.
    Installed() = std::move(measurer);
    CanvasUpdate::MarkTextMeasurerChanged();
}

bool FixedAdvanceTextMeasurer::IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) ||   // hangul jamo
           (cp >= 0x2E80 && cp <= 0x303F) ||   // CJK radicals, symbols and punctuation
           (cp >= 0x3040 && cp <= 0x33FF) ||   // kana, CJK compatibility
           (cp >= 0x3400 && cp <= 0x4DBF) ||   // CJK extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||   // CJK unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7A3) ||   // hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||   // CJK compatibility ideographs
           (cp >= 0xFF00 && cp <= 0xFF60) ||   // full-width forms
           (cp >= 0xFFE0 && cp <= 0xFFE6) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);
}

void FixedAdvanceTextMeasurer::Measure(const TextMeasureRequest& req, TextMeasureResult& out) const {
    out.lines.clear();
    const float size = static_cast<float>(req.fontSize > 0 ? req.fontSize : 1);
    out.lineHeight = size * kLineHeight * req.lineSpacing;
    const std::string_view text = req.text;
    const bool wrap = req.maxWidth > 0.0f;

    MeasuredLine line;
    line.begin = 0;
    // Last break opportunity on the current line: end of the line if broken
    // there, where the next line starts, and the width up to the break.
    int breakEnd = -1, breakNext = -1;
    float breakWidth = 0.0f;
    bool prevWide = false;
    std::size_t i = 0;
    // Closes the current line and forgets its break, whose offsets would be wrong for the next
    // line. The caller resets the running width.
    auto finish = [&](int end, float width, int next) {
        line.end = end;
        line.width = width;
        out.lines.push_back(line);
        line = MeasuredLine{};
        line.begin = next;
        breakEnd = breakNext = -1;
        breakWidth = 0.0f;
    };
    float width = 0.0f;
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            finish(static_cast<int>(at), width, static_cast<int>(i));
            width = 0.0f;
            prevWide = false;
            continue;
        }
        const bool wide = IsWide(cp);
        const float adv = size * (wide ? kWideAdvance : kAdvance);
        if (cp == ' ') {
            // A break at a space leaves the space out of both lines: the line ends before it and
            // the next starts after it.
            breakEnd = static_cast<int>(at);
            breakNext = static_cast<int>(i);
            breakWidth = width;
        } else if (wide || prevWide) {
            // Between two characters where either is CJK.
            if (static_cast<int>(at) > line.begin) {
                breakEnd = static_cast<int>(at);
                breakNext = static_cast<int>(at);
                breakWidth = width;
            }
        }
        // Spaces do not trigger a wrap, so they may hang past the edge. The last test keeps at
        // least one character on each wrapped line, even when a single one is wider than the
        // limit.
        if (wrap && cp != ' ' && width + adv > req.maxWidth + 1e-3f && static_cast<int>(at) > line.begin) {
            if (breakEnd >= 0) {
                // Width of the characters carried over. With advances of 10 and a limit of 45, "ab
                // cd" overflows at d with width 40; 40 - 20 - 10 for the space leaves 10, which is
                // c.
                const float rest = width - breakWidth - (breakNext > breakEnd ? size * kAdvance : 0.0f);
                finish(breakEnd, breakWidth, breakNext);
                width = rest;
            } else {
                // No break was found, so the word is split before this character.
                finish(static_cast<int>(at), width, static_cast<int>(at));
                width = 0.0f;
            }
        }
        width += adv;
        prevWide = wide;
    }
    // The last line is added even when empty, so empty text measures one line high and a trailing
    // '\n' adds a line.
    line.end = static_cast<int>(text.size());
    line.width = width;
    out.lines.push_back(line);
    float maxW = 0.0f;
    for (const auto& l : out.lines) maxW = std::max(maxW, l.width);
    out.size = Vector2(maxW, out.lineHeight * static_cast<float>(out.lines.size()));
}

}  // namespace Kiva
