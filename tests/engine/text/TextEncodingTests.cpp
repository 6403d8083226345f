/*
 * Checks conversion between UTF-8 and named charsets, where charset names match in either letter
 * case, an unknown name gives no result, and each unconvertible character or invalid byte becomes
 * one question mark.
 */
#include <gtest/gtest.h>

#include "engine/text/TextEncoding.h"

namespace Kiva {
namespace {

TEST(TextEncoding, ConvertsToAndFromOtherCharsets) {
    const std::string text = "A\xE4\xB8\xAD";  // "A" and one Chinese character
    auto gb = TextEncoding::FromUtf8(text, "GB2312");
    ASSERT_TRUE(gb);
    EXPECT_EQ(*gb, "A\xD6\xD0");
    EXPECT_EQ(TextEncoding::ToUtf8(*gb, "gb2312"), text);
    // The length is passed explicitly, because the expected text contains a zero byte.
    EXPECT_EQ(TextEncoding::FromUtf8("A", "utf-16"), std::string("A\0", 2));  // no byte-order mark
    EXPECT_FALSE(TextEncoding::FromUtf8(text, "no-such-charset"));
    EXPECT_FALSE(TextEncoding::IsKnown(""));
}

TEST(TextEncoding, ReplacesWhatTheTargetCannotHold) {
    EXPECT_EQ(TextEncoding::FromUtf8("a\xF0\x9F\x98\x80" "b", "GB2312"), "a?b");  // an emoji
    EXPECT_EQ(TextEncoding::FromUtf8("a\xFF" "b", "ISO-8859-1"), "a?b");        // invalid input
}

}  // namespace
}  // namespace Kiva
