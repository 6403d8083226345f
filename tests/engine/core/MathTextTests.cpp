/*
 * Checks that vectors and rectangles print with two decimals; the tie -0.125 rounds to the even
 * digit, -0.12.
 */
#include <gtest/gtest.h>

#include "engine/core/MathText.h"

namespace {

TEST(MathText, VectorsAndRectanglesShowTwoDecimals) {
    EXPECT_EQ(Kiva::ToString(Kiva::Vector2(1080.0f, -0.125f)), "(1080.00, -0.12)");
    EXPECT_EQ(Kiva::ToString(Kiva::Rect{0.0f, 132.5f, 1080.0f, 1700.0f}), "(x:0.00, y:132.50, width:1080.00, height:1700.00)");
}

}  // namespace
