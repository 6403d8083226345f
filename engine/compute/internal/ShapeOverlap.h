#pragma once
// Overlap tests of the collision kernels: oriented boxes and circles in 2D.
// Touching counts as overlapping. Negative or non-finite sizes never overlap
// anything (bad records are inert rather than reported everywhere).
#include <algorithm>
#include <cmath>

#include "engine/compute/CollisionRecords.h"

namespace Kiva::ComputeDetail {

struct Shape {
    float cx, cy;
    float hx, hy;    // box half extents; circle: radius in hx
    float cos, sin;  // box orientation
    bool circle;
    bool valid;
    float minX, maxX, minY, maxY;  // bounds
};

Shape ShapeOf(const ColliderRecord& r);
Shape ShapeOf(const BoxRecord& r);

namespace Detail {
// Half width of box `b` projected on unit axis (ax, ay).
inline float Extent(const Shape& b, float ax, float ay) {
    return b.hx * std::fabs(b.cos * ax + b.sin * ay) + b.hy * std::fabs(-b.sin * ax + b.cos * ay);
}

inline bool BoxBox(const Shape& a, const Shape& b) {
    const float dx = b.cx - a.cx;
    const float dy = b.cy - a.cy;
    const float axes[4][2] = {{a.cos, a.sin}, {-a.sin, a.cos}, {b.cos, b.sin}, {-b.sin, b.cos}};
    for (const auto& ax : axes) {
        const float d = std::fabs(dx * ax[0] + dy * ax[1]);
        if (d > Extent(a, ax[0], ax[1]) + Extent(b, ax[0], ax[1])) return false;
    }
    return true;
}

inline bool BoxCircle(const Shape& box, const Shape& c) {
    const float dx = c.cx - box.cx;
    const float dy = c.cy - box.cy;
    const float lx = dx * box.cos + dy * box.sin;
    const float ly = -dx * box.sin + dy * box.cos;
    const float qx = std::max(-box.hx, std::min(lx, box.hx));
    const float qy = std::max(-box.hy, std::min(ly, box.hy));
    const float ex = lx - qx;
    const float ey = ly - qy;
    return ex * ex + ey * ey <= c.hx * c.hx;
}

}  // namespace Detail

inline bool Overlap(const Shape& a, const Shape& b) {
    if (!a.valid || !b.valid) return false;
    if (a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY) return false;
    if (a.circle && b.circle) {
        const float dx = b.cx - a.cx;
        const float dy = b.cy - a.cy;
        const float r = a.hx + b.hx;
        return dx * dx + dy * dy <= r * r;
    }
    if (a.circle) return Detail::BoxCircle(b, a);
    if (b.circle) return Detail::BoxCircle(a, b);
    return Detail::BoxBox(a, b);
}


}  // namespace Kiva::ComputeDetail
