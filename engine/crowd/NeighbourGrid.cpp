/*
 * Picks a cell size and layout, numbers each agent's cell, then counting-sorts the agents by that
 * number. The scan finds cells through the same origin, cell size and mask, so these are set
 * before the first cell number is computed. Every call rebuilds the whole index from the positions
 * passed in.
 */
#include "internal/NeighbourGrid.h"

#include <algorithm>

namespace Kiva::CrowdDetail {

void NeighbourGrid::Build(const float* x, const float* y, int count, float range, float preferredCell) {
    order_.resize(static_cast<std::size_t>(count));
    cellOf_.resize(static_cast<std::size_t>(count));
    sx_.resize(static_cast<std::size_t>(count));
    sy_.resize(static_cast<std::size_t>(count));
    cell_ = range;
    invCell_ = 1.0f / range;
    // One cell with an empty range, so a scan over no agents visits nothing.
    if (count == 0) {
        hashed_ = false;
        width_ = height_ = 1;
        start_.assign(2, 0);
        return;
    }
    float minX = x[0], maxX = x[0], minY = y[0], maxY = y[0];
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, x[i]);
        maxX = std::max(maxX, x[i]);
        minY = std::min(minY, y[i]);
        maxY = std::max(maxY, y[i]);
    }
    // Dense while the box needs at most some 32 cells per agent; the preferred
    // cell is widened (up to the range) until it does.
    const double limit = 32.0 * count + 1024.0;
    const double spanX = static_cast<double>(maxX) - minX;
    const double spanY = static_cast<double>(maxY) - minY;
    auto cellsFor = [&](double c) { return (std::floor(spanX / c) + 1.0) * (std::floor(spanY / c) + 1.0); };
    double cell = std::min(static_cast<double>(preferredCell), static_cast<double>(range));
    // The area estimate ignores partly used edge cells, hence the loop below. With 100 agents the
    // limit is 4224; a 300 by 300 box with range 10 and preferred cell 1 gives about 4.66, still
    // 65 x 65 = 4225 cells, and one widening to about 5.83 gives 52 x 52 = 2704.
    if (cellsFor(cell) > limit) cell = std::max(cell, std::sqrt(spanX * spanY / limit) * 1.01);
    hashed_ = cell >= range && cellsFor(range) > limit;
    if (!hashed_) {
        cell = std::min(cell, static_cast<double>(range));
        while (cellsFor(cell) > limit && cell < range) cell = std::min(cell * 1.25, static_cast<double>(range));
        if (cellsFor(cell) > limit) hashed_ = true;
    }
    cell_ = hashed_ ? range : static_cast<float>(cell);
    invCell_ = 1.0f / cell_;
    const double cellsX = std::floor(spanX * invCell_) + 1.0;
    const double cellsY = std::floor(spanY * invCell_) + 1.0;
    std::size_t cells;
    if (!hashed_) {
        originX_ = minX;
        originY_ = minY;
        width_ = static_cast<std::int64_t>(cellsX);
        height_ = static_cast<std::int64_t>(cellsY);
        cells = static_cast<std::size_t>(width_ * height_);
        for (int i = 0; i < count; ++i) {
            std::int64_t cx = CellOf(x[i], originX_);
            std::int64_t cy = CellOf(y[i], originY_);
            cx = std::min(cx, width_ - 1);  // rounding at the far edge
            cy = std::min(cy, height_ - 1);
            cellOf_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(cy * width_ + cx);
        }
    } else {
        // The scan uses these origins too; values left from a dense build would send it to the
        // wrong buckets.
        originX_ = originY_ = 0.0f;
        // A power of two lets Bucket reduce its hash with a mask: 100 agents get 256 buckets.
        std::uint32_t buckets = 16;
        while (buckets < 2u * static_cast<std::uint32_t>(count)) buckets <<= 1;
        mask_ = buckets - 1;
        cells = buckets;
        for (int i = 0; i < count; ++i) {
            cellOf_[static_cast<std::size_t>(i)] = Bucket(CellOf(x[i], 0.0f), CellOf(y[i], 0.0f));
        }
    }
    // Counts go one slot up, so the running sum leaves each cell's start in its own slot: counts
    // 2, 0, 1 become 0, 2, 2, 3.
    start_.assign(cells + 1, 0);
    for (int i = 0; i < count; ++i) ++start_[cellOf_[static_cast<std::size_t>(i)] + 1];
    for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    // Placement advances a copy, because the scan needs start_ intact.
    cursor_.assign(start_.begin(), start_.end() - 1);
    for (int i = 0; i < count; ++i) {
        const int k = cursor_[cellOf_[static_cast<std::size_t>(i)]]++;
        order_[static_cast<std::size_t>(k)] = i;
        sx_[static_cast<std::size_t>(k)] = x[i];
        sy_[static_cast<std::size_t>(k)] = y[i];
    }
}

}  // namespace Kiva::CrowdDetail
