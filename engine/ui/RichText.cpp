/*
 * Splits marked-up text into plain text and coloured spans. A stack holds the open colours, and a
 * span is written whenever the current colour is about to change, so nested colours give
 * consecutive spans that do not overlap.
 */
#include "internal/RichText.h"

namespace Kiva {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseHexColor(std::string_view hex, Color& out) {
    // Accepts # with six or eight digits; `out` is left untouched on failure.
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
    // Alpha stays 1 when only six digits are given.
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t k = 0; k * 2 + 1 < hex.size(); ++k) {
        const int hi = HexDigit(hex[1 + k * 2]), lo = HexDigit(hex[2 + k * 2]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color{ch[0], ch[1], ch[2], ch[3]};
    return true;
}

void ParseRichText(std::string_view text, RichTextResult& out) {
    out.plain.clear();
    out.spans.clear();
    out.unclosed = 0;
    out.strayCloses = 0;
    std::vector<Color> stack;
    int spanStart = 0;
    // Closes the span of the current colour at the current plain position.
    auto flush = [&]() {
        const int here = static_cast<int>(out.plain.size());
        // Offsets count chars of the plain text, end exclusive. Uncoloured or empty stretches give
        // no span.
        if (!stack.empty() && here > spanStart) out.spans.push_back(RichSpan{spanStart, here, stack.back()});
        spanStart = here;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.size() > 6 && tag.substr(0, 6) == "color=" && ParseHexColor(tag.substr(6), c)) {
                    // Must run before the push, so the text so far keeps the outer colour. In
                    // "a<color=#FF0000>b</color>c" the plain text is "abc" with one span, 1 to 2.
                    flush();
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    flush();
                    if (stack.empty()) ++out.strayCloses;
                    else stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Unknown or malformed tags land here and stay as literal text.
        out.plain.push_back(text[i]);
        ++i;
    }
    flush();
    out.unclosed = static_cast<int>(stack.size());
}

}  // namespace Kiva
