/*
 * Checks the text helpers: cleaning of object names, turning empty or blank text into "no value",
 * descending ordinal order, and UTF-8 encoding without a byte order mark. The helpers are called
 * directly and share no state, so the tests can run in any order. Non-ASCII text is written as
 * byte escapes, which keeps the expected bytes independent of the source file's encoding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/base/StringExt.h"
#include "framework/base/StringUtil.h"
#include "framework/base/SystemTextUtil.h"

namespace Zu::Vantor {
namespace {

// "Button (1)(Clone)" first loses "(Clone)", then "(1)", and the blank left at the end is trimmed.
// Blanks inside the name stay, so "Item (12) x" keeps two.
TEST(StringExt, TrimKivaObjName) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Button (1)(Clone)", "Button"},
        {"  Panel  ", "Panel"},
        {"Panel(Clone)(Clone)", "Panel"},
        {"Item (12) x", "Item  x"},
        {"Item (a)", "Item (a)"},           // not digits
        {"Item ()", "Item ()"},             // no digits
        {"((1))", "()"},                    // one pass, like a regex replace
        {"(Clo(2)ne)", "(Clone)"},          // "(Clone)" is removed first, so it survives
        {"\xE3\x80\x80Name (3)\xC2\xA0", "Name"},  // Unicode blanks are trimmed too
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringExt::TrimKivaObjName(c.name), c.expected);
    }
}

TEST(StringExt, EmptyAndWhiteSpaceAsNull) {
    EXPECT_FALSE(StringExt::EmptyAsNull(std::nullopt));
    EXPECT_FALSE(StringExt::EmptyAsNull(std::string_view()));
    // A single blank is text for EmptyAsNull; WhiteSpaceAsNull is the one that drops it.
    EXPECT_EQ(StringExt::EmptyAsNull(std::string_view(" ")), std::string_view(" "));
    EXPECT_FALSE(StringExt::WhiteSpaceAsNull(std::nullopt));
    EXPECT_FALSE(StringExt::WhiteSpaceAsNull(std::string_view(" \t\r\n\xE2\x80\x83")));
    // Text with some content comes back untrimmed.
    EXPECT_EQ(StringExt::WhiteSpaceAsNull(std::string_view(" a ")), std::string_view(" a "));
}

TEST(StringUtil, CompareOrdinalReverseSortsDescending) {
    EXPECT_EQ(StringUtil::CompareOrdinalReverse("a", "b"), 1);
    EXPECT_EQ(StringUtil::CompareOrdinalReverse("b", "a"), -1);
    EXPECT_EQ(StringUtil::CompareOrdinalReverse("a", "a"), 0);
    // Bytes are compared as unsigned values, so the one starting with 0xC3 ranks above "a" and
    // comes first. Zero-padded dates put the newest log before the older ones.
    std::vector<std::string> names{"2024-01-02.log", "2024-01-10.log", "2023-12-31.log", "Z", "a", "\xC3\xA9"};
    // The test for below zero makes equal strings compare false, as std::sort requires.
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return StringUtil::CompareOrdinalReverse(x, y) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"\xC3\xA9", "a", "Z", "2024-01-10.log", "2024-01-02.log", "2023-12-31.log"}));
}

TEST(SystemTextUtil, Utf8WithoutByteOrderMarkReplacesInvalidInput) {
    const auto& enc = SystemTextUtil::No_Bom_UTF8Encoding;
    EXPECT_TRUE(enc.GetPreamble().empty());
    EXPECT_EQ(enc.GetBytes("ok \xE4\xB8\xAD"), "ok \xE4\xB8\xAD");
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(enc.GetBytes("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    // Two bytes of a three-byte sequence give one replacement character, not two.
    EXPECT_EQ(enc.GetBytes("\xE4\xB8"), "\xEF\xBF\xBD");         // truncated sequence
    EXPECT_EQ(enc.GetBytes("\xED\xA0\x80"), "\xEF\xBF\xBD");     // surrogate
}

}  // namespace
}  // namespace Zu::Vantor
