// The engine's two collision kernels.
//
// Design note (pair search). Every valid shape gets its bounds; the shapes
// are sorted by their lower edge along the longer side of the scene (ties by
// index) and swept: a shape is tested only against the ones that start before
// it ends on that axis and overlap it on the other, read from packed bound
// arrays, so the exact test runs on few candidates. Large inputs split the sweep into chunks
// over the thread pool; each chunk keeps its own pair list and the lists are
// concatenated in chunk order, so the output never depends on timing.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/compute/CollisionRecords.h"
#include "internal/BuiltinKernels.h"
#include "internal/ShapeOverlap.h"

namespace Kiva::ComputeDetail {
namespace {

constexpr int kSweepGrain = 1024;  // sorted shapes per chunk; more than one chunk uses the pool

void NBodyCollisionCheck(ComputeDispatch& d) {
    const std::span<const ColliderRecord> colliders = d.Records<const ColliderRecord>(0);
    const std::span<CollisionPairRecord> pairs = d.Records<CollisionPairRecord>(1);
    const std::span<std::uint32_t> count = d.Records<std::uint32_t>(2);
    const int n = static_cast<int>(colliders.size());
    const long long threads = std::min<long long>(d.threadsX(), n);

    // Scratch kept between dispatches (dispatch is main-thread only).
    static std::vector<Shape> shapes;
    static std::vector<std::pair<float, int>> order;
    static std::vector<float> lo, hi, crossLo, crossHi;  // bounds in sweep order
    static std::vector<int> index;
    static std::vector<std::vector<CollisionPairRecord>> found;
    shapes.resize(static_cast<std::size_t>(n));
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        Shape& sh = shapes[static_cast<std::size_t>(i)];
        sh = ShapeOf(colliders[static_cast<std::size_t>(i)]);
        if (!sh.valid) continue;
        if (!any) {
            minX = sh.minX, maxX = sh.maxX, minY = sh.minY, maxY = sh.maxY;
            any = true;
        }
        minX = std::min(minX, sh.minX), maxX = std::max(maxX, sh.maxX);
        minY = std::min(minY, sh.minY), maxY = std::max(maxY, sh.maxY);
    }
    // Sweep along the longer side of the scene: fewer shapes share a slab.
    const bool alongY = (maxY - minY) > (maxX - minX);
    order.clear();
    for (int i = 0; i < n; ++i) {
        const Shape& sh = shapes[static_cast<std::size_t>(i)];
        if (sh.valid) order.emplace_back(alongY ? sh.minY : sh.minX, i);
    }
    std::sort(order.begin(), order.end());
    const int m = static_cast<int>(order.size());
    lo.resize(static_cast<std::size_t>(m));
    hi.resize(static_cast<std::size_t>(m));
    crossLo.resize(static_cast<std::size_t>(m));
    crossHi.resize(static_cast<std::size_t>(m));
    index.resize(static_cast<std::size_t>(m));
    for (int p = 0; p < m; ++p) {
        const int i = order[static_cast<std::size_t>(p)].second;
        const Shape& sh = shapes[static_cast<std::size_t>(i)];
        const auto k = static_cast<std::size_t>(p);
        index[k] = i;
        lo[k] = alongY ? sh.minY : sh.minX;
        hi[k] = alongY ? sh.maxY : sh.maxX;
        crossLo[k] = alongY ? sh.minX : sh.minY;
        crossHi[k] = alongY ? sh.maxX : sh.maxY;
    }
    const int chunks = ComputeKernels::ChunkCount(m, kSweepGrain);
    if (static_cast<int>(found.size()) < chunks) found.resize(static_cast<std::size_t>(chunks));
    ComputeKernels::ParallelChunks(m, kSweepGrain, [&](int chunk, int begin, int end) {
        std::vector<CollisionPairRecord>& out = found[static_cast<std::size_t>(chunk)];
        out.clear();
        std::vector<int> candidates;
        for (int p = begin; p < end; ++p) {
            const auto pk = static_cast<std::size_t>(p);
            const float aHi = hi[pk], aCrossLo = crossLo[pk], aCrossHi = crossHi[pk];
            const int i = index[pk];
            // Shapes starting before this one ends, then (branch-free) those
            // overlapping it across; the exact test runs on what is left.
            int last = p + 1;
            while (last < m && lo[static_cast<std::size_t>(last)] <= aHi) ++last;
            candidates.resize(static_cast<std::size_t>(last - p));
            int c = 0;
            for (int q = p + 1; q < last; ++q) {
                const auto qk = static_cast<std::size_t>(q);
                candidates[static_cast<std::size_t>(c)] = q;
                c += static_cast<int>(crossHi[qk] >= aCrossLo) & static_cast<int>(crossLo[qk] <= aCrossHi);
            }
            for (int t = 0; t < c; ++t) {
                const int j = index[static_cast<std::size_t>(candidates[static_cast<std::size_t>(t)])];
                if (std::min(i, j) >= threads) continue;
                if (Overlap(shapes[static_cast<std::size_t>(i)], shapes[static_cast<std::size_t>(j)])) {
                    out.push_back({static_cast<std::uint32_t>(std::min(i, j)), static_cast<std::uint32_t>(std::max(i, j))});
                }
            }
        }
    });
    // Append after the pairs already counted, as an atomic counter would.
    std::uint64_t next = count[0];
    for (int c = 0; c < chunks; ++c) {
        for (const CollisionPairRecord& pr : found[static_cast<std::size_t>(c)]) {
            if (next < pairs.size()) pairs[static_cast<std::size_t>(next)] = pr;
            ++next;
        }
    }
    count[0] = static_cast<std::uint32_t>(std::min<std::uint64_t>(next, std::numeric_limits<std::uint32_t>::max()));
}

void BoxCollisionCheck(ComputeDispatch& d) {
    const std::span<const BoxRecord> a = d.Records<const BoxRecord>(0);
    const std::span<const BoxRecord> b = d.Records<const BoxRecord>(1);
    const std::span<std::int32_t> result = d.Records<std::int32_t>(2);
    const long long n = std::min<long long>({d.threadsX(), static_cast<long long>(a.size()),
                                             static_cast<long long>(b.size()), static_cast<long long>(result.size())});
    for (long long i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        result[k] = Overlap(ShapeOf(a[k]), ShapeOf(b[k])) ? 1 : 0;
    }
}

}  // namespace

std::vector<ComputeKernelDesc> BuiltinKernels() {
    std::vector<ComputeKernelDesc> out;
    out.push_back(ComputeKernelDesc{"NBodyCollisionCheck", 32, 1, 1,
                                    {{"colliders", static_cast<int>(sizeof(ColliderRecord))},
                                     {"collisionPairs", static_cast<int>(sizeof(CollisionPairRecord))},
                                     {"collisionCount", 4}},
                                    &NBodyCollisionCheck});
    out.push_back(ComputeKernelDesc{"BoxCollisionCheck", 1, 1, 1,
                                    {{"boxesA", static_cast<int>(sizeof(BoxRecord))},
                                     {"boxesB", static_cast<int>(sizeof(BoxRecord))},
                                     {"collisionResult", 4}},
                                    &BoxCollisionCheck});
    return out;
}

}  // namespace Kiva::ComputeDetail
