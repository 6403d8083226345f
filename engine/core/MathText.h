#pragma once
// Text forms of the math types, for log lines and debug overlays:
//
//   ToString(Vector2{1080, 1920})     "(1080.00, 1920.00)"
//   ToString(Rect{0, 0, 1080, 1920})  "(x:0.00, y:0.00, width:1080.00, height:1920.00)"
//
// Two decimals, '.' as the separator whatever the locale. Callable from any
// thread.
#include <string>

#include "engine/core/Math.h"

namespace Kiva {

std::string ToString(Vector2 v);
std::string ToString(const Rect& r);

}  // namespace Kiva
