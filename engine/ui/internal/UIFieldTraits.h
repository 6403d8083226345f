#pragma once
// How the UI toolkit's file fields of its own kinds are read: registration
// code only (UIComponents.cpp), so the rest of the module never sees the
// JSON library.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/FieldTraits.h"

namespace Kiva {
// Rectangles in files: [x, y, width, height].
template <>
struct FieldTraits<Rect> {
    static constexpr const char* kKind = "rect [x, y, width, height]";
    static bool Read(const nlohmann::json& v, Rect& o, FieldReadContext&, std::string&) {
        Vector4 t;
        if (!detail::ReadFloats<Vector4, 4>(v, t)) return false;
        o = Rect{t.x, t.y, t.z, t.w};
        return true;
    }
    static void Copy(const Rect& s, Rect& d, const CloneMap&) { d = s; }
};
}  // namespace Kiva
