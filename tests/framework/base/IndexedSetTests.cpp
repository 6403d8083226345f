/*
 * Exercises a set that keeps its items at numbered positions and can also tell the position of a
 * given item. Most tests build a small set with Of, change it, and pass it to ExpectOrder, which
 * checks the order and the position lookup together, so a change that updates just one of the two
 * fails. The sort and enumeration tests compare by hand, since one holds floats and the other
 * looks at the items visited.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/IndexedSet.h"
#include "framework/base/MathUtil.h"
#include "tests/common/LogCapture.h"

namespace Zu::Vantor {
namespace {

using Set = IndexedSet<std::string>;

Set Of(std::initializer_list<const char*> items) {
    Set s;
    for (const char* i : items) s.Add(i);
    return s;
}

// Checks order and that every item's recorded position matches it.
void ExpectOrder(const Set& s, const std::vector<std::string>& expected) {
    // A fatal check, because the loop below would read past the end of expected if the set held
    // more items.
    ASSERT_EQ(s.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < s.Count(); ++i) {
        EXPECT_EQ(s[i], expected[static_cast<std::size_t>(i)]);
        EXPECT_EQ(s.IndexOf(expected[static_cast<std::size_t>(i)]), i);
    }
}

TEST(IndexedSet, RemoveMovesLastItemIntoPlace) {
    Set s = Of({"A", "B", "C", "D"});
    EXPECT_TRUE(s.Remove("B"));
    ExpectOrder(s, {"A", "D", "C"});
    EXPECT_EQ(s.IndexOf("B"), -1);
    EXPECT_FALSE(s.Remove("B"));

    s.RemoveAt(2);  // the last position just shrinks
    ExpectOrder(s, {"A", "D"});
}

TEST(IndexedSet, RemoveAllLooksAgainAtTheSamePosition) {
    Set s = Of({"A", "B", "C", "D"});
    // A leaves position 0 and D moves in, giving D, B, C. Position 0 is tested again, so D goes
    // too and C takes its place. Stepping on after the first removal would have skipped D.
    s.RemoveAll([](const std::string& x) { return x == "A" || x == "D"; });
    ExpectOrder(s, {"C", "B"});
}

TEST(IndexedSet, AddIsUnique) {
    Set s = Of({"A", "B"});
    s.Add("A");
    EXPECT_FALSE(s.AddUnique("B"));
    EXPECT_TRUE(s.AddUnique("C"));
    ExpectOrder(s, {"A", "B", "C"});
}

TEST(IndexedSet, SetReplacesItemAndItsIndex) {
    Set s = Of({"A", "B"});
    s.Set(0, "Z");
    ExpectOrder(s, {"Z", "B"});
    EXPECT_FALSE(s.Contains("A"));
}

TEST(IndexedSet, InsertAlwaysThrows) {
    Set s = Of({"A"});
    try {
        s.Insert(0, "B");
        FAIL();
    } catch (const NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Random Insertion is semantically invalid, since this structure does not guarantee ordering.");
    }
    ExpectOrder(s, {"A"});
}

TEST(IndexedSet, BadPositionsReportAndChangeNothing) {
    Tavo::Testing::LogCapture logs;
    Set s = Of({"A"});
    s.RemoveAt(1);
    s.RemoveAt(-1);
    s.Set(5, "B");
    ExpectOrder(s, {"A"});
    EXPECT_EQ(logs.Count(Kiva::LogType::Error), 3u);
}

TEST(IndexedSet, SortRecordsNewPositions) {
    IndexedSet<float> s;
    // 1.0f and 1.0000001f are different float values, so the set holds both even though the
    // comparer treats them as equal.
    for (float f : {3.0f, 1.0f, 2.0f, 1.0000001f}) s.Add(f);
    s.Sort(&MathUtil::CompareFloat);
    EXPECT_EQ(s[0], 1.0f);
    EXPECT_EQ(s[1], 1.0000001f);  // equal under CompareFloat: kept in their order
    EXPECT_EQ(s[3], 3.0f);
    for (int i = 0; i < s.Count(); ++i) EXPECT_EQ(s.IndexOf(s[i]), i);
}

TEST(IndexedSet, EnumerationRereadsCountAtEveryStep) {
    Set s = Of({"A", "B", "C"});
    std::vector<std::string> seen;
    for (const std::string& x : s) {
        seen.push_back(x);
        // The count falls from 3 to 2 while A is being visited. B at position 1 is still reached,
        // and the loop ends before position 2.
        if (x == "A") s.Remove("C");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace Zu::Vantor
