#pragma once
// VectorIntExt: conversions between the integer 2D and 3D vectors (the 3D
// one is glm's ivec3, like the engine's Vector2Int is glm's ivec2).
#include <glm/glm.hpp>

#include "engine/core/Math.h"

namespace Zu::Vantor {

class VectorIntExt {
public:
    // (v.x, v.y); z is dropped.
    static constexpr Kiva::Vector2Int ToVector2Int(const glm::ivec3& v) { return {v.x, v.y}; }
    // (v.x, v.y, 0).
    static constexpr glm::ivec3 ToVector3Int(const Kiva::Vector2Int& v) { return {v.x, v.y, 0}; }
};

}  // namespace Zu::Vantor
