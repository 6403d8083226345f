#pragma once
// Vector2IntUtil: walks over integer grid points.
//
// GetPointsOnLine(p0, p1, includeP1) is a lazy range of the points of
// Bresenham's line from p0 towards p1; every traversal starts again at p0.
//
//   for (Kiva::Vector2Int p : Vector2IntUtil::GetPointsOnLine({0, 0}, {3, 1})) ...
//   // (0,0) (1,0) (2,1) (3,1)
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/core/Math.h"

namespace Zu::Vantor {

class PointsOnLine {
public:
    PointsOnLine(Kiva::Vector2Int p0, Kiva::Vector2Int p1, bool includeP1) : p0_(p0), p1_(p1), includeP1_(includeP1) {}

    class Sentinel {};
    class Iterator {
    public:
        using value_type = Kiva::Vector2Int;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(const PointsOnLine* line);
        Kiva::Vector2Int operator*() const { return {static_cast<int>(x_), static_cast<int>(y_)}; }
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const Iterator& it, Sentinel) { return it.done_; }

    private:
        bool AtEnd() const { return x_ == tx_ && y_ == ty_; }

        // 64-bit so that lines across the whole int range do not overflow
        std::int64_t x_ = 0, y_ = 0, tx_ = 0, ty_ = 0, dx_ = 0, dy_ = 0, sx_ = 0, sy_ = 0, err_ = 0;
        bool includeP1_ = true;
        bool done_ = true;
    };

    Iterator begin() const { return Iterator(this); }
    Sentinel end() const { return {}; }

private:
    Kiva::Vector2Int p0_, p1_;
    bool includeP1_;
};

class Vector2IntUtil {
public:
    static PointsOnLine GetPointsOnLine(Kiva::Vector2Int p0, Kiva::Vector2Int p1, bool includeP1 = true) {
        return PointsOnLine(p0, p1, includeP1);
    }
};

}  // namespace Zu::Vantor
