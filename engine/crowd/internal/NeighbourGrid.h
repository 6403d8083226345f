#pragma once
// NeighbourGrid: the per-step spatial structure of the crowd simulator.
//
// Agents are counting-sorted into square cells as wide as the largest
// neighbour distance, so every agent's neighbours lie in the 3 × 3 cells
// around its own. The sorted copy of the positions is what the neighbour scan
// reads, contiguously.
//
// Two layouts: a dense grid over the agents' bounding box, where the three
// cells of a row are adjacent and are scanned as one run; and, when the box is
// much larger than the crowd (an agent parked far away), a hashed table of
// cells, where colliding cells only add candidates that the distance test
// rejects. Building is O(agents + cells); the result depends only on the
// positions, not on the order of the input.
#include <cmath>
#include <cstdint>
#include <vector>

namespace Kiva::CrowdDetail {

class NeighbourGrid {
public:
    // `cellSize` > 0.
    void Build(const float* x, const float* y, int count, float cellSize);

    int count() const { return static_cast<int>(order_.size()); }
    // Sorted position k: input index, position.
    int indexAt(int k) const { return order_[k]; }
    const float* sortedX() const { return sx_.data(); }
    const float* sortedY() const { return sy_.data(); }

    // Calls visit(k) for every sorted position k in the 3 × 3 cells around
    // (x, y); each agent at most once (hash collisions may add far ones).
    template <class Visit>
    void ForEachCandidate(float x, float y, Visit&& visit) const;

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

template <class Visit>
void NeighbourGrid::ForEachCandidate(float x, float y, Visit&& visit) const {
    const std::int64_t cx = CellOf(x, originX_);
    const std::int64_t cy = CellOf(y, originY_);
    if (!hashed_) {
        const std::int64_t x0 = cx > 0 ? cx - 1 : 0;
        const std::int64_t x1 = cx + 1 < width_ ? cx + 1 : width_ - 1;
        const std::int64_t y0 = cy > 0 ? cy - 1 : 0;
        const std::int64_t y1 = cy + 1 < height_ ? cy + 1 : height_ - 1;
        for (std::int64_t row = y0; row <= y1; ++row) {
            const int begin = start_[static_cast<std::size_t>(row * width_ + x0)];
            const int end = start_[static_cast<std::size_t>(row * width_ + x1 + 1)];
            for (int k = begin; k < end; ++k) visit(k);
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
