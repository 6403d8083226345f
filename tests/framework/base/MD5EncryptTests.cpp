/*
 * Pins the digests for text, for raw bytes and for text first converted to a named charset. The
 * first two forms return lower-case digits; the charset form returns upper-case ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/base/MD5Encrypt.h"

namespace Zu::Vantor {
namespace {

TEST(MD5Encrypt, TextAndBytes) {
    EXPECT_EQ(MD5Encrypt::Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5Encrypt::Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Encrypt::Encrypt("\xE4\xB8\xAD\xE6\x96\x87"), "a7bac2239fcdcb3a067903d8077c4a07");
    const std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
    EXPECT_EQ(MD5Encrypt::Encrypt(bytes), "900150983cd24fb0d6963f7d28e17f72");
}

// For "abc" the half form drops the first and last eight of the 32 digits: 90015098, then
// 3cd24fb0d6963f7d, then 28e17f72.
TEST(MD5Encrypt, EncrypBitHalfIsTheMiddleSixteenDigits) {
    EXPECT_EQ(MD5Encrypt::EncrypBit("abc", false), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Encrypt::EncrypBit("abc", true), "3cd24fb0d6963f7d");
}

// The unknown and the empty charset name must give the gb2312 digest, while the utf-8 row is the
// upper-case form of the digest that the plain text call gives for the same two characters.
TEST(MD5Encrypt, CharsetUpperCaseWithGb2312Fallback) {
    const char* text = "\xE4\xB8\xAD\xE6\x96\x87";  // two Chinese characters
    struct Case {
        const char* charset;
        const char* expected;
    };
    const Case cases[] = {
        {"gb2312", "BCCE109775E8E1972E9F5FCDA3E12895"},
        {"no-such-charset", "BCCE109775E8E1972E9F5FCDA3E12895"},
        {"", "BCCE109775E8E1972E9F5FCDA3E12895"},
        {"utf-8", "A7BAC2239FCDCB3A067903D8077C4A07"},
        {"utf-16", "73C6C8CD2F94355EF015E5265D5E65B1"},  // little-endian, no byte-order mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        EXPECT_EQ(MD5Encrypt::Encrypt(text, c.charset), c.expected);
    }
}

}  // namespace
}  // namespace Zu::Vantor
