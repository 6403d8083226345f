/*
 * Checks the two collision kernels through the same buffers and dispatch calls that other callers
 * would use. For the n-body kernel, random shapes are run both through the kernel and through a
 * separate double-precision geometry test, and the two sets of pairs must be equal. Dispatch fills
 * the buffers, runs the kernel and reads back the count first, because the count decides how many
 * pairs may be read. Further cases fix the edges: turned boxes, a full pair buffer, too few thread
 * groups and unusable records. The box kernel is checked on a table of single box pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/compute/CollisionRecords.h"
#include "engine/compute/ComputeBuffer.h"
#include "engine/compute/ComputeShader.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;

namespace {

// An independent reference: shapes as polygons (boxes) or discs, tested with
// the separating-axis theorem over polygon edges and a point-to-segment test.
struct Pt {
    double x, y;
};

// Turns the half extents by the rotation and adds the centre. A 2 × 2 box at the origin gives
// (-1,-1), (1,-1), (1,1), (-1,1). This counter-clockwise order must be kept, since
// PolygonCircleOverlap tells inside from outside by it.
std::vector<Pt> Corners(const ColliderRecord& r) {
    const double c = std::cos(r.rotation), s = std::sin(r.rotation);
    const double hx = r.sizeX / 2.0, hy = r.sizeY / 2.0;
    std::vector<Pt> out;
    for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        out.push_back({r.positionX + u * hx * c - v * hy * s, r.positionY + u * hx * s + v * hy * c});
    }
    return out;
}

// Projects both polygons on the normal of every edge of either one. A single axis with a gap
// proves them apart, so true is returned only after all axes have been tried. The normals are not
// scaled to length 1, because only ranges on the same axis are compared. The comparison is strict,
// so touching shapes overlap.
bool PolygonsOverlap(const std::vector<Pt>& a, const std::vector<Pt>& b) {
    for (const auto* poly : {&a, &b}) {
        for (std::size_t i = 0; i < poly->size(); ++i) {
            const Pt p = (*poly)[i], q = (*poly)[(i + 1) % poly->size()];
            const double nx = q.y - p.y, ny = p.x - q.x;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (Pt v : a) minA = std::min(minA, v.x * nx + v.y * ny), maxA = std::max(maxA, v.x * nx + v.y * ny);
            for (Pt v : b) minB = std::min(minB, v.x * nx + v.y * ny), maxB = std::max(maxB, v.x * nx + v.y * ny);
            if (maxA < minB || maxB < minA) return false;
        }
    }
    return true;
}

// The disc overlaps if some edge comes within its radius or if its centre lies inside. The second
// test is needed for a small disc in the middle of a large box, which reaches no edge.
bool PolygonCircleOverlap(const std::vector<Pt>& poly, Pt c, double r) {
    bool inside = true;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Pt p = poly[i], q = poly[(i + 1) % poly.size()];
        const double ex = q.x - p.x, ey = q.y - p.y;
        if (ex * (c.y - p.y) - ey * (c.x - p.x) < 0) inside = false;  // corners run counter-clockwise
        // Finds the nearest point as a fraction along the edge. For the edge (0,0) to (2,0) and a
        // centre at (3,1), t is 6 / 4 = 1.5, which is clamped to 1, so the distance is measured to
        // the end point (2,0). An edge of length zero would divide by zero, but the random boxes
        // have sides of at least 0.05.
        double t = ((c.x - p.x) * ex + (c.y - p.y) * ey) / (ex * ex + ey * ey);
        t = std::clamp(t, 0.0, 1.0);
        const double dx = p.x + t * ex - c.x, dy = p.y + t * ey - c.y;
        if (dx * dx + dy * dy <= r * r) return true;
    }
    return inside;
}

// For a circle sizeX is the radius, while for a box sizeX and sizeY are full side lengths. In
// mixed pairs the box is always passed as the polygon.
bool ReferenceOverlap(const ColliderRecord& a, const ColliderRecord& b) {
    const bool ca = a.type == kColliderTypeCircle, cb = b.type == kColliderTypeCircle;
    if (ca && cb) return std::hypot(a.positionX - b.positionX, a.positionY - b.positionY) <= a.sizeX + b.sizeX;
    if (ca) return PolygonCircleOverlap(Corners(b), {a.positionX, a.positionY}, a.sizeX);
    if (cb) return PolygonCircleOverlap(Corners(a), {b.positionX, b.positionY}, b.sizeX);
    return PolygonsOverlap(Corners(a), Corners(b));
}

// The seed is fixed, so a failing case can be repeated with the same standard library.
std::vector<ColliderRecord> RandomShapes(int n, unsigned seed, float area) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-area, area), size(0.05f, 1.2f), rot(0.0f, 6.2831f);
    std::vector<ColliderRecord> out;
    for (int i = 0; i < n; ++i) {
        ColliderRecord r;
        r.positionX = pos(rng);
        r.positionY = pos(rng);
        // The reference ignores the layer, so the varied layers also check that the kernel does
        // not filter by it.
        r.layer = static_cast<std::uint32_t>(i % 5);
        if (rng() % 2) {
            r.type = kColliderTypeCircle;
            r.sizeX = size(rng) * 0.5f;
        } else {
            r.type = kColliderTypeBox;
            r.sizeX = size(rng);
            r.sizeY = size(rng);
            r.rotation = rot(rng);
        }
        out.push_back(r);
    }
    return out;
}

// The count is the number of pairs found and may be larger than the number of pairs stored.
struct NBodyRun {
    std::vector<CollisionPairRecord> pairs;
    std::uint32_t count = 0;
};

// One dispatch the way the battle's collision service makes it.
NBodyRun Dispatch(const std::vector<ColliderRecord>& shapes, int capacity, int groups = -1) {
    auto shader = ComputeShader::FromKernels("test", {"NBodyCollisionCheck"});
    ComputeBuffer colliders(static_cast<int>(shapes.size()), sizeof(ColliderRecord));
    ComputeBuffer pairs(capacity, sizeof(CollisionPairRecord));
    ComputeBuffer count(1, 4);
    colliders.SetData(shapes);
    // The kernel adds to this counter and does not clear it, so it has to start at zero.
    count.SetData(std::vector<std::uint32_t>{0});
    const int kernel = shader->FindKernel("NBodyCollisionCheck");
    shader->SetBuffer(kernel, "colliders", colliders);
    shader->SetBuffer(kernel, "collisionPairs", pairs);
    shader->SetBuffer(kernel, "collisionCount", count);
    // 0.03125 is 1 / 32, one group for every 32 shapes, rounded up: 40 shapes give 1.25 and so 2
    // groups. Rounding down would leave the last shapes without a thread.
    if (groups < 0) groups = static_cast<int>(std::ceil(shapes.size() * 0.03125));
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(shader->Dispatch(kernel, groups, 1, 1));
    NBodyRun run;
    std::vector<std::uint32_t> c(1);
    count.GetData(c);
    run.count = c[0];
    // The reported count can exceed the capacity, so it is cut to what the buffer holds before
    // reading.
    run.pairs.resize(std::min<std::size_t>(run.count, static_cast<std::size_t>(capacity)));
    pairs.GetData(std::span<CollisionPairRecord>(run.pairs), 0, 0, run.pairs.size());
    return run;
}

}  // namespace

TEST(NBodyCollisionKernel, FindsExactlyTheBruteForcePairs) {
    struct Case {
        int count;
        unsigned seed;
        float area;
    };
    // Sparse, crowded, and large enough to split the sweep over the pool.
    const Case cases[] = {{2, 1, 1.0f}, {300, 2, 12.0f}, {400, 3, 4.0f}, {2100, 4, 34.0f}};
    for (const Case& c : cases) {
        const std::vector<ColliderRecord> shapes = RandomShapes(c.count, c.seed, c.area);
        std::set<std::pair<std::uint32_t, std::uint32_t>> expected;
        for (int i = 0; i < c.count; ++i) {
            // Starting at i + 1 lists each pair once with the smaller index first, the same form
            // the kernel's pairs must have.
            for (int j = i + 1; j < c.count; ++j) {
                if (ReferenceOverlap(shapes[static_cast<std::size_t>(i)], shapes[static_cast<std::size_t>(j)])) {
                    expected.insert({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
                }
            }
        }
        // The sets can only be equal if no pair is cut off, so the capacity of 65536 must stay
        // above the pair count of every case.
        const NBodyRun run = Dispatch(shapes, 1 << 16);
        std::set<std::pair<std::uint32_t, std::uint32_t>> got;
        for (const CollisionPairRecord& p : run.pairs) {
            EXPECT_LT(p.idA, p.idB);
            EXPECT_TRUE(got.insert({p.idA, p.idB}).second) << "pair listed twice: " << p.idA << "," << p.idB;
        }
        EXPECT_EQ(run.count, expected.size()) << "case " << c.count;
        EXPECT_EQ(got, expected) << "case " << c.count;
        // Same input, same order.
        const NBodyRun again = Dispatch(shapes, 1 << 16);
        ASSERT_EQ(again.pairs.size(), run.pairs.size());
        for (std::size_t k = 0; k < run.pairs.size(); ++k) {
            ASSERT_EQ(again.pairs[k].idA, run.pairs[k].idA);
            ASSERT_EQ(again.pairs[k].idB, run.pairs[k].idB);
        }
    }
}

TEST(NBodyCollisionKernel, RotationDecidesOverlapOfBoxes) {
    // Two 1 × 1 boxes 1.15 apart: apart when axis-aligned, overlapping when
    // one is turned 45 degrees (its corner reaches 0.707 out).
    ColliderRecord a{0, 0, 1, 1, 0, kColliderTypeBox, 0};
    ColliderRecord b{1.15f, 0, 1, 1, 0, kColliderTypeBox, 0};
    EXPECT_EQ(Dispatch({a, b}, 8).count, 0u);
    b.rotation = 0.785398f;
    EXPECT_EQ(Dispatch({a, b}, 8).count, 1u);
    // The box reaches 0.5 towards the circle. With radius 0.6 the sum is 1.1, short of the
    // distance 1.15, and with 0.7 it is 1.2.
    ColliderRecord c{1.15f, 0, 0.6f, 0, 0, kColliderTypeCircle, 0};
    EXPECT_EQ(Dispatch({a, c}, 8).count, 0u);
    c.sizeX = 0.7f;
    EXPECT_EQ(Dispatch({a, c}, 8).count, 1u);
}

TEST(NBodyCollisionKernel, PairOverflowIsCappedAndTheTrueCountReported) {
    std::vector<ColliderRecord> shapes(20, ColliderRecord{0, 0, 0.5f, 0, 0, kColliderTypeCircle, 0});
    const NBodyRun full = Dispatch(shapes, 1024);
    // All 20 circles share one point, so every pair overlaps: 20 * 19 / 2 = 190.
    ASSERT_EQ(full.count, 190u);
    const NBodyRun capped = Dispatch(shapes, 16);
    EXPECT_EQ(capped.count, 190u);
    ASSERT_EQ(capped.pairs.size(), 16u);
    // The stored pairs must be the first 16 of the full list, not just some 16 of them.
    for (std::size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(capped.pairs[k].idA, full.pairs[k].idA);
        EXPECT_EQ(capped.pairs[k].idB, full.pairs[k].idB);
    }
}

TEST(NBodyCollisionKernel, OnlyDispatchedThreadsLeadPairs) {
    // 40 shapes on one point: with one group of 32 threads, shapes 32..39
    // pair only with lower ones.
    std::vector<ColliderRecord> shapes(40, ColliderRecord{0, 0, 0.5f, 0, 0, kColliderTypeCircle, 0});
    const NBodyRun run = Dispatch(shapes, 2048, 1);
    // Of the 780 pairs, the 28 among shapes 32 to 39 are missing, since their lower index has no
    // thread. That leaves 752.
    EXPECT_EQ(run.count, 40u * 39u / 2u - 8u * 7u / 2u);
    for (const CollisionPairRecord& p : run.pairs) EXPECT_LT(p.idA, 32u);
}

TEST(NBodyCollisionKernel, BadRecordsAreInert) {
    std::vector<ColliderRecord> shapes = {
        {0, 0, 1, 1, 0, kColliderTypeBox, 0},
        {0, 0, 1, 1, 0, 7, 0},                    // unknown type
        {NAN, 0, 1, 1, 0, kColliderTypeBox, 0},   // not finite
        {0, 0, -1, 0, 0, kColliderTypeCircle, 0}, // negative radius
        {0.2f, 0, 0.1f, 0, 0, kColliderTypeCircle, 0},
    };
    const NBodyRun run = Dispatch(shapes, 8);
    // Only shapes 0 and 4 are usable, and the small circle lies inside the box. The ids remain
    // positions in the input, so skipped records must not shift them.
    ASSERT_EQ(run.count, 1u);
    EXPECT_EQ(run.pairs[0].idA, 0u);
    EXPECT_EQ(run.pairs[0].idB, 4u);
}

TEST(BoxCollisionKernel, WritesOneWhenTheRotatedBoxesOverlap) {
    struct Case {
        BoxRecord a, b;
        int expected;
    };
    // At distance 1.9 the half widths 1 + 1 still meet, at 2.1 they don't. Turned by 45 degrees,
    // the second box reaches 1.414, and 2.414 exceeds 2.3. The thin bar turned upright reaches 2
    // down, which crosses the other bar from 1.5 but stays 0.4 above its top from 2.5.
    const Case cases[] = {
        {{0, 0, 2, 2, 0}, {1.9f, 0, 2, 2, 0}, 1},
        {{0, 0, 2, 2, 0}, {2.1f, 0, 2, 2, 0}, 0},
        {{0, 0, 2, 2, 0}, {2.3f, 0, 2, 2, 0.785398f}, 1},  // a turned corner reaches across
        {{0, 0, 4, 0.2f, 0}, {0, 1.5f, 4, 0.2f, 1.5707963f}, 1},
        {{0, 0, 4, 0.2f, 0}, {0, 2.5f, 4, 0.2f, 1.5707963f}, 0},
    };
    auto shader = ComputeShader::FromKernels("box", {"BoxCollisionCheck"});
    const int k = shader->FindKernel("BoxCollisionCheck");
    ComputeBuffer a(1, sizeof(BoxRecord)), b(1, sizeof(BoxRecord)), result(1, 4);
    shader->SetBuffer(k, "boxesA", a);
    shader->SetBuffer(k, "boxesB", b);
    shader->SetBuffer(k, "collisionResult", result);
    for (const Case& c : cases) {
        // The buffers stay bound and only their content changes. Cases expecting 0 follow cases
        // expecting 1, so the kernel must write its result each time, not only on a hit.
        a.SetData(std::vector<BoxRecord>{c.a});
        b.SetData(std::vector<BoxRecord>{c.b});
        ASSERT_TRUE(shader->Dispatch(k, 1, 1, 1));
        std::vector<std::int32_t> r(1);
        result.GetData(r);
        EXPECT_EQ(r[0], c.expected) << c.b.positionX << "," << c.b.positionY;
    }
}
