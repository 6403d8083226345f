#pragma once
// NeighbourGrid: the per-step spatial structure of the crowd simulator.
//
// Agents are counting-sorted into square cells; the sorted copy of the
// positions is what the neighbour scan reads, contiguously.
//
// Two layouts: a dense grid over the agents' bounding box, and, when the box
// is much larger than the crowd (an agent parked far away), a hashed table of
// cells, where colliding cells only add candidates that the distance test
// rejects. In the dense layout cells may be smaller than the search range: the
// scan walks square rings of cells outwards and stops as soon as the caller's
// bound (its k-th nearest so far, or the range) is nearer than the next ring,
// which is what keeps dense crowds with a long neighbour distance cheap. The
// hashed layout uses cells as wide as the range and scans 3 × 3 cells.
// Building is O(agents + cells); the result depends only on the positions,
// not on the order of the input.
#include <cmath>
#include <cstdint>
#include <vector>

namespace Kiva::CrowdDetail {

class NeighbourGrid {
public:
    // `range` > 0: the largest search distance; `preferredCell` (<= range) the
    // cell size wanted for the dense layout (made larger when the box would
    // need too many cells).
    void Build(const float* x, const float* y, int count, float range, float preferredCell);

    int count() const { return static_cast<int>(order_.size()); }
    // Sorted position k: input index, position.
    int indexAt(int k) const { return order_[k]; }
    const float* sortedX() const { return sx_.data(); }
    const float* sortedY() const { return sy_.data(); }

    // Calls visit(k) for sorted positions k around (x, y), each at most once,
    // covering every agent within distance sqrt(limitSq()) of (x, y), where
    // `limitSq` is re-read between rings (it may shrink as the caller fills
    // its list). May visit agents further away.
    template <class Visit, class Limit>
    void ForEachCandidate(float x, float y, Visit&& visit, Limit&& limitSq) const;

private:
    std::int64_t CellOf(float v, float origin) const {
        float c = std::floor((v - origin) * invCell_);
        if (c < -kCoordLimit) c = -kCoordLimit;
        if (c > kCoordLimit) c = kCoordLimit;
        return static_cast<std::int64_t>(c);
    }
    std::uint32_t Bucket(std::int64_t cx, std::int64_t cy) const {
        std::uint32_t h = static_cast<std::uint32_t>(cx) * 0x9E3779B1u ^ static_cast<std::uint32_t>(cy) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 13;
        return h & mask_;
    }

    static constexpr float kCoordLimit = 1073741824.0f;  // 2^30 cells either way

    bool hashed_ = false;
    float cell_ = 1.0f;
    float invCell_ = 1.0f;
    float originX_ = 0.0f, originY_ = 0.0f;
    std::int64_t width_ = 0, height_ = 0;  // dense layout
    std::uint32_t mask_ = 0;               // hashed layout
    std::vector<int> start_;               // cell -> first sorted position; one extra at the end
    std::vector<int> order_;               // sorted position -> input index
    std::vector<std::uint32_t> cellOf_;    // input index -> cell (scratch)
    std::vector<int> cursor_;              // placement cursor per cell (scratch)
    std::vector<float> sx_, sy_;
};

template <class Visit, class Limit>
void NeighbourGrid::ForEachCandidate(float x, float y, Visit&& visit, Limit&& limitSq) const {
    std::int64_t cx = CellOf(x, originX_);
    std::int64_t cy = CellOf(y, originY_);
    if (!hashed_) {
        if (cx < 0) cx = 0;
        if (cy < 0) cy = 0;
        if (cx >= width_) cx = width_ - 1;
        if (cy >= height_) cy = height_ - 1;
        auto run = [&](std::int64_t row, std::int64_t x0, std::int64_t x1) {
            if (row < 0 || row >= height_) return;
            if (x0 < 0) x0 = 0;
            if (x1 >= width_) x1 = width_ - 1;
            if (x0 > x1) return;
            const int end = start_[static_cast<std::size_t>(row * width_ + x1 + 1)];
            for (int k = start_[static_cast<std::size_t>(row * width_ + x0)]; k < end; ++k) visit(k);
        };
        // Distance from (x, y) to the nearest edge of its own cell: ring q
        // lies at least (q - 1) cells plus this far away.
        const float fx = x - (originX_ + static_cast<float>(cx) * cell_);
        const float fy = y - (originY_ + static_cast<float>(cy) * cell_);
        float edge = std::fmin(std::fmin(fx, cell_ - fx), std::fmin(fy, cell_ - fy));
        if (edge < 0.0f) edge = 0.0f;
        const std::int64_t maxRing = width_ > height_ ? width_ : height_;
        run(cy, cx, cx);
        for (std::int64_t q = 1; q <= maxRing; ++q) {
            const float near = static_cast<float>(q - 1) * cell_ + edge;
            if (near * near > limitSq()) break;
            run(cy - q, cx - q, cx + q);
            run(cy + q, cx - q, cx + q);
            for (std::int64_t row = cy - q + 1; row <= cy + q - 1; ++row) {
                run(row, cx - q, cx - q);
                run(row, cx + q, cx + q);
            }
        }
        return;
    }
    std::uint32_t seen[9];
    int seenCount = 0;
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            const std::uint32_t b = Bucket(cx + dx, cy + dy);
            bool repeat = false;
            for (int s = 0; s < seenCount; ++s) repeat |= seen[s] == b;
            if (repeat) continue;
            seen[seenCount++] = b;
            const int end = start_[b + 1];
            for (int k = start_[b]; k < end; ++k) visit(k);
        }
    }
}

}  // namespace Kiva::CrowdDetail
