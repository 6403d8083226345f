/*
 * Checks text building from patterns with numbered placeholders such as {0} or {1:F2}. The tests
 * go from plain substitution through missing and malformed placeholders to numeric formats, and
 * end with an argument list put together at run time. Most are tables of rows compared in a loop,
 * with the row's label or pattern printed on failure. The pattern in use throughout: whatever
 * cannot be filled in stays in the output as written instead of raising an error.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Format.h"

using Kiva::FormatIndexed;

namespace {

// Has no formatting of its own, so it reaches the output through the fmt formatter below.
struct Point {
    int x, y;
};

// A scoped enum does not convert to int implicitly; the formatter has to take its underlying
// number, 12.
enum class Tier { Rare = 12 };

}  // namespace

// Inherits parse() from the string_view formatter, so only format() is needed here. The
// specialization must come before the first use of Point as an argument.
template <>
struct fmt::formatter<Point> : fmt::formatter<std::string_view> {
    auto format(const Point& p, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "({}, {})", p.x, p.y);
    }
};

TEST(FormatIndexed, SubstitutesNumberedPlaceholders) {
    struct Case {
        const char* what;
        // Holds the finished text, since the argument types differ from row to row and the call
        // cannot be made in the loop.
        std::string actual;
        const char* expected;
    };
    const std::string key = "Panel/Main";
    // Indexes may repeat and come in any order: "{1}-{0}-{1}" with "a" and "b" gives "b-a-b".
    // Floats print the shortest digits for their own type, so 0.1f gives 0.1 rather than the
    // longer value it has as a double. Inserted text is final: an argument "{1}" is not expanded
    // again.
    const Case cases[] = {
        {"two arguments", FormatIndexed("Miss UIWindowPool:{0} For AssetKey:{1}", 3, key), "Miss UIWindowPool:3 For AssetKey:Panel/Main"},
        {"reordered and repeated", FormatIndexed("{1}-{0}-{1}", "a", "b"), "b-a-b"},
        {"no placeholders", FormatIndexed("plain text", 1), "plain text"},
        {"empty pattern", FormatIndexed("", 1), ""},
        {"unicode text", FormatIndexed("关键道具配置缺失: {0}", 1001), "关键道具配置缺失: 1001"},
        {"negative and unsigned", FormatIndexed("{0} {1}", -42, UINT64_MAX), "-42 18446744073709551615"},
        {"int64 minimum", FormatIndexed("{0}", INT64_MIN), "-9223372036854775808"},
        {"float shortest", FormatIndexed("{0} {1} {2}", 1.5f, 0.1f, 2.0f), "1.5 0.1 2"},
        {"double shortest", FormatIndexed("{0} {1}", 0.1, 1.0 / 3.0), "0.1 0.3333333333333333"},
        {"bools", FormatIndexed("{0}/{1}", true, false), "True/False"},
        {"char is a character", FormatIndexed("[{0}]", 'x'), "[x]"},
        {"null C string is empty", FormatIndexed("[{0}]", static_cast<const char*>(nullptr)), "[]"},
        {"string_view", FormatIndexed("{0}", std::string_view("view")), "view"},
        {"enum as its number", FormatIndexed("{0}", Tier::Rare), "12"},
        {"fmt formatter", FormatIndexed("at {0}", Point{3, 4}), "at (3, 4)"},
        {"argument text is not rescanned", FormatIndexed("{0}", "{1}"), "{1}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(FormatIndexed, LeavesMissingAndMalformedPlaceholdersAsWritten) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Each pattern gets the single argument "A". Doubled braces stand for one literal brace, so
    // "{{{0}}}" is "{", then A, then "}". In "{0{0}}" the first "{0" is never closed and stays as
    // text, the inner {0} becomes A, and the last brace is copied, giving "{0A}". An index too
    // large for an int is left alone too.
    const Case cases[] = {
        {"{0} and {1}", "A and {1}"},
        {"{7:F2}", "{7:F2}"},
        {"{{0}}", "{0}"},
        {"{{{0}}}", "{A}"},
        {"a { b", "a { b"},
        {"a } b", "a } b"},
        {"{", "{"},
        {"}", "}"},
        {"{0", "{0"},
        {"{0:F2", "{0:F2"},
        {"{x}", "{x}"},
        {"{}", "{}"},
        {"{-1}", "{-1}"},
        {"{ 0}", "{ 0}"},
        {"{0{0}}", "{0A}"},
        {"{99999999999}", "{99999999999}"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatIndexed(c.pattern, "A"), c.expected) << c.pattern;
    EXPECT_EQ(FormatIndexed("{0} stays"), "{0} stays");
}

TEST(FormatIndexed, AppliesNumericFormats) {
    struct Case {
        const char* what;
        std::string actual;
        const char* expected;
    };
    // D pads the digits and leaves the sign out of the width, so -7 with D3 is -007. F and N use
    // two decimals when none are given, and N groups thousands. A format that is unknown or does
    // not suit the argument falls back to the plain text. The last row checks the length, 99, and
    // stores a word to keep a failure readable.
    const Case cases[] = {
        {"fixed", FormatIndexed("{0:F2}", 3.14159), "3.14"},
        {"fixed rounds", FormatIndexed("{0:F1}", 2.26f), "2.3"},
        {"fixed zero decimals", FormatIndexed("{0:F0}", 2.6), "3"},
        {"fixed default two", FormatIndexed("{0:F}", 1.0), "1.00"},
        {"fixed lowercase", FormatIndexed("{0:f3}", 0.5), "0.500"},
        {"fixed on integer", FormatIndexed("{0:F2}", 7), "7.00"},
        {"zero pad", FormatIndexed("{0:D3}", 7), "007"},
        {"zero pad negative", FormatIndexed("{0:D3}", -7), "-007"},
        {"zero pad shorter than number", FormatIndexed("{0:D2}", 12345), "12345"},
        {"zero pad on float ignored", FormatIndexed("{0:D3}", 1.5), "1.5"},
        {"grouping integer", FormatIndexed("{0:N0}", 1234567), "1,234,567"},
        {"grouping negative", FormatIndexed("{0:N0}", -1234), "-1,234"},
        {"grouping default decimals", FormatIndexed("{0:N}", 1234.5), "1,234.50"},
        {"grouping small", FormatIndexed("{0:N1}", 999.94), "999.9"},
        {"unknown format ignored", FormatIndexed("{0:X4}", 255), "255"},
        {"custom format ignored", FormatIndexed("{0:0.00}", 1.5), "1.5"},
        {"format on text ignored", FormatIndexed("{0:F2}", "abc"), "abc"},
        {"empty format", FormatIndexed("{0:}", 5), "5"},
        {"huge precision clamped", FormatIndexed("{0:D999999999}", 1).size() == 99 ? std::string("clamped") : std::string("not clamped"), "clamped"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(FormatIndexed, TakesArgumentsBuiltAtRunTime) {
    std::vector<Kiva::FormatArgument> args;
    args.push_back(Kiva::FormatArgument::Of(std::string_view("tag")));
    args.push_back(Kiva::FormatArgument::Of(2.5f));
    // Two arguments were supplied, so {2} has nothing to show and stays.
    EXPECT_EQ(Kiva::FormatIndexedArgs("{0}:{1}:{2}", args), "tag:2.5:{2}");
}
