/*
 * Checks the grid line walk and the conversions between integer vectors. GetPointsOnLine returns a
 * range that yields its points while it is traversed; most checks collect them through Walk and
 * compare them in order, from the first end to the second. The range is also traversed twice and
 * run near the integer limits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Vector2IntUtil.h"
#include "framework/base/VectorIntExt.h"

namespace Zu::Vantor {
namespace {

using P = Kiva::Vector2Int;

std::vector<P> Walk(P a, P b, bool includeP1 = true) {
    std::vector<P> out;
    for (P p : Vector2IntUtil::GetPointsOnLine(a, b, includeP1)) out.push_back(p);
    return out;
}

// From (0, 0) to (3, 1) x moves at each step and y rises at x = 2. Without includeP1 the end point
// is left out, so a line of one point becomes empty.
TEST(Vector2IntUtil, GetPointsOnLine) {
    struct Case {
        P from, to;
        bool includeP1;
        std::vector<P> expected;
    };
    const Case cases[] = {
        {{0, 0}, {3, 1}, true, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{0, 0}, {3, 1}, false, {{0, 0}, {1, 0}, {2, 1}}},
        {{2, 2}, {2, 2}, true, {{2, 2}}},
        {{2, 2}, {2, 2}, false, {}},
        {{0, 0}, {-2, -2}, true, {{0, 0}, {-1, -1}, {-2, -2}}},
        {{1, 3}, {1, 0}, true, {{1, 3}, {1, 2}, {1, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        EXPECT_EQ(Walk(c.from, c.to, c.includeP1), c.expected);
    }
}

TEST(Vector2IntUtil, EveryTraversalStartsAgain) {
    // The range is kept in a variable and walked twice; the position must belong to the traversal,
    // or the second pass would yield nothing.
    const PointsOnLine line = Vector2IntUtil::GetPointsOnLine({0, 0}, {2, 0});
    std::vector<P> first, second;
    for (P p : line) first.push_back(p);
    for (P p : line) second.push_back(p);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 3u);
}

TEST(Vector2IntUtil, ExtremeCoordinatesTerminate) {
    // The largest 32-bit int. The x distance from -big to big is 4294967294, which does not fit in
    // an int.
    const int big = 2147483647;
    int count = 0;
    for (P p : Vector2IntUtil::GetPointsOnLine({-big, 0}, {big, 0})) {
        (void)p;
        // The fourth point ends the loop, hence the count of 4.
        if (++count > 3) break;  // the walk itself must not overflow; stop early
    }
    EXPECT_EQ(count, 4);
    // A one-step diagonal right at the limits: the walk has to stop on the end point without
    // stepping past it.
    EXPECT_EQ(Walk({big - 1, -big}, {big, -big + 1}), (std::vector<P>{{big - 1, -big}, {big, -big + 1}}));
}

TEST(VectorIntExt, Conversions) {
    EXPECT_EQ(VectorIntExt::ToVector2Int(glm::ivec3(1, 2, 3)), P(1, 2));
    // The missing z becomes 0; in the other direction z is dropped.
    EXPECT_EQ(VectorIntExt::ToVector3Int(P(4, 5)), glm::ivec3(4, 5, 0));
}

}  // namespace
}  // namespace Zu::Vantor
