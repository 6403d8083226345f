/*
 * Turns collider and box records into shapes with precomputed rotation and axis-aligned bounds,
 * which Overlap uses for its early reject. Bounds are filled in only for valid shapes, so validity
 * has to be checked before they are read.
 */
#include "internal/ShapeOverlap.h"

#include <cmath>

namespace Kiva::ComputeDetail {
namespace {

bool Finite(float v) { return std::isfinite(v); }

// Half extents 2 and 1 turned by 90 degrees give ex = 0 * 2 + 1 * 1 = 1 and ey = 1 * 2 + 0 * 1 =
// 2, up to rounding.
void SetBoxBounds(Shape& s) {
    const float ex = std::fabs(s.cos) * s.hx + std::fabs(s.sin) * s.hy;
    const float ey = std::fabs(s.sin) * s.hx + std::fabs(s.cos) * s.hy;
    s.minX = s.cx - ex;
    s.maxX = s.cx + ex;
    s.minY = s.cy - ey;
    s.maxY = s.cy + ey;
}

Shape Box(float x, float y, float w, float h, float rotation) {
    Shape s{};
    s.cx = x;
    s.cy = y;
    s.hx = w * 0.5f;
    s.hy = h * 0.5f;
    s.cos = std::cos(rotation);
    s.sin = std::sin(rotation);
    s.circle = false;
    // Zero sizes stay valid: the box shrinks to a segment or point that can still touch others.
    s.valid = Finite(x) && Finite(y) && Finite(w) && Finite(h) && Finite(rotation) && w >= 0 && h >= 0;
    if (s.valid) SetBoxBounds(s);
    return s;
}

}  // namespace

Shape ShapeOf(const ColliderRecord& r) {
    if (r.type == kColliderTypeCircle) {
        Shape s{};
        s.cx = r.positionX;
        s.cy = r.positionY;
        // The radius is sizeX unhalved, whereas a box halves its sizes.
        s.hx = r.sizeX;
        s.cos = 1.0f;
        s.circle = true;
        s.valid = Finite(r.positionX) && Finite(r.positionY) && Finite(r.sizeX) && r.sizeX >= 0;
        if (s.valid) {
            s.minX = s.cx - s.hx;
            s.maxX = s.cx + s.hx;
            s.minY = s.cy - s.hx;
            s.maxY = s.cy + s.hx;
        }
        return s;
    }
    Shape s = Box(r.positionX, r.positionY, r.sizeX, r.sizeY, r.rotation);
    // An unknown type keeps box geometry but is marked invalid, so Overlap rejects it.
    if (r.type != kColliderTypeBox) s.valid = false;
    return s;
}

Shape ShapeOf(const BoxRecord& r) { return Box(r.positionX, r.positionY, r.sizeX, r.sizeY, r.rotation); }

}  // namespace Kiva::ComputeDetail
