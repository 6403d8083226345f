/*
 * Formats vectors and rectangles through fmt, whose plain {:.2f} ignores the locale.
 */
#include "engine/core/MathText.h"

#include <fmt/format.h>

namespace Kiva {

std::string ToString(Vector2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }

std::string ToString(const Rect& r) {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width, r.height);
}

}  // namespace Kiva
