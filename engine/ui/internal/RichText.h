#pragma once
// Colour markup of text labels: <color=#rrggbb> / <color=#rrggbbaa> ...
// </color>, nesting. Other tags stay in the text as typed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

struct RichSpan {
    int begin = 0;  // byte range in the plain text
    int end = 0;
    Color color;
};

struct RichTextResult {
    std::string plain;
    std::vector<RichSpan> spans;  // coloured spans (innermost colour wins), in order, non-overlapping
    int unclosed = 0;             // colour tags left open at the end
    int strayCloses = 0;          // </color> without an open tag (dropped)
};

// Parses `text`; `base` is the colour outside every tag.
void ParseRichText(std::string_view text, RichTextResult& out);
// "#rrggbb" or "#rrggbbaa" (case-insensitive); false for anything else.
bool ParseHexColor(std::string_view hex, Color& out);

}  // namespace Kiva
