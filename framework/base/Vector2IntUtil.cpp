/*
 * Steps along a grid line with Bresenham's integer error term, one point per increment, until the
 * target is reached.
 */
#include "framework/base/Vector2IntUtil.h"

namespace Zu::Vantor {

namespace {
std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }
}  // namespace

PointsOnLine::Iterator::Iterator(const PointsOnLine* line)
    : x_(line->p0_.x), y_(line->p0_.y), tx_(line->p1_.x), ty_(line->p1_.y), includeP1_(line->includeP1_), done_(false) {
    dx_ = Abs(tx_ - x_);
    sx_ = x_ < tx_ ? 1 : -1;
    dy_ = -Abs(ty_ - y_);
    sy_ = y_ < ty_ ? 1 : -1;
    err_ = dx_ + dy_;
    if (AtEnd() && !includeP1_) done_ = true;
}

PointsOnLine::Iterator& PointsOnLine::Iterator::operator++() {
    if (done_) return *this;
    if (AtEnd()) {  // the end point was the last one produced
        done_ = true;
        return *this;
    }
    // Both tests use this one value, so a step can be diagonal. From (0,0) to (3,1), err_ is 2, 1
    // and 3 before the three steps, and the second moves x and y.
    const std::int64_t e2 = 2 * err_;
    if (e2 >= dy_) {
        err_ += dy_;
        x_ += sx_;
    }
    if (e2 <= dx_) {
        err_ += dx_;
        y_ += sy_;
    }
    if (AtEnd() && !includeP1_) done_ = true;
    return *this;
}

}  // namespace Zu::Vantor
