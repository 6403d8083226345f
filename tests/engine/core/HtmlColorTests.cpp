/*
 * Checks parsing of colours written as hex digits or names, and that rejected text leaves the
 * caller's colour unchanged.
 */
#include <gtest/gtest.h>

#include "engine/core/HtmlColor.h"

using Kiva::Color;

TEST(HtmlColor, ParsesHexFormsAndNamesAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        Color expected;
    };
    // A short form doubles each digit: the 8 in "#0f08" becomes 88 hex, or 136. Names ignore case,
    // and hex digits without the leading # are refused.
    const Case cases[] = {
        {"#ff0000", true, {1, 0, 0, 1}},
        {"#FF000080", true, {1, 0, 0, 128 / 255.0f}},
        {"#0f0", true, {0, 1, 0, 1}},
        {"#0f08", true, {0, 1, 0, 136 / 255.0f}},
        {"Teal", true, {0, 128 / 255.0f, 128 / 255.0f, 1}},
        {"grey", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"", false, {}},
        {"#", false, {}},
        {"#12345", false, {}},
        {"#gg0000", false, {}},
        {"ff0000", false, {}},
        {"notacolour", false, {}},
    };
    for (const auto& c : cases) {
        // Differs from every expected colour, so an untouched output can be told from a parsed
        // one.
        Color out{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(Kiva::TryParseHtmlColor(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(out.r, c.expected.r) << c.text;
            EXPECT_FLOAT_EQ(out.g, c.expected.g) << c.text;
            EXPECT_FLOAT_EQ(out.b, c.expected.b) << c.text;
            EXPECT_FLOAT_EQ(out.a, c.expected.a) << c.text;
        } else {
            EXPECT_EQ(out, (Color{0.5f, 0.5f, 0.5f, 0.5f})) << c.text << " must leave the output alone";
        }
    }
}
