#pragma once
// Parsing of HTML colour text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex
// digits of either case; a missing alpha is opaque) and the named colours
// red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white,
// silver, grey, gray, black, orange, brown, maroon, green, olive, navy, teal,
// aqua and magenta (case-insensitive). Anything else fails and leaves `out`
// unchanged.
#include <string_view>

#include "engine/core/Math.h"

namespace Kiva {

bool TryParseHtmlColor(std::string_view text, Color& out);

}  // namespace Kiva
