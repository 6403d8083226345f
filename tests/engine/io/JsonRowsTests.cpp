/*
 * Checks how ReadJsonRows turns a JSON array of objects into typed rows, using SampleRow as the
 * target. The row type's JsonFields table ties JSON names to members, and the reader picks the
 * conversion from each member's type. Success replaces the caller's rows; a failure empties them
 * and fills the error text with the place of the fault.
 */
#include "engine/io/JsonRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One field of every supported kind.
struct SampleRow {
    // The initialisers matter: a member absent from the JSON keeps its default, as the row holding
    // just an ID shows.
    int ID = 0;
    float Scale = 0.0f;
    std::string Name;
    std::optional<int> Price;
    std::optional<float> Multi;
    std::vector<int> Skill;
    // Optional elements let null stand inside the list; in Skill, whose elements are plain ints, a
    // null is an error.
    std::vector<std::optional<int>> Buff;

    // The order of this table is the order in which ForEachJsonField visits the fields. A member
    // left out here would not be filled from the JSON.
    static constexpr auto JsonFields() {
        return std::tuple{Kiva::JsonField{"ID", &SampleRow::ID},       Kiva::JsonField{"Scale", &SampleRow::Scale},
                          Kiva::JsonField{"Name", &SampleRow::Name},   Kiva::JsonField{"Price", &SampleRow::Price},
                          Kiva::JsonField{"Multi", &SampleRow::Multi}, Kiva::JsonField{"Skill", &SampleRow::Skill},
                          Kiva::JsonField{"Buff", &SampleRow::Buff}};
    }
};

bool Read(const std::string& text, std::vector<SampleRow>& rows, std::string& error) {
    return Kiva::ReadJsonRows(text, rows, error);
}

}  // namespace

// Row 1 also carries a nested member with no matching field, which must be skipped without failing
// the table.
TEST(JsonRows, ReadsEveryKindInFileOrder) {
    const std::string text = R"([
        {"ID": 3, "Scale": 1.5, "Name": "弓手", "Price": 4, "Multi": 2, "Skill": [100010, 100020], "Buff": [1, null, 3]},
        {"ID": 1, "Scale": -2, "Name": "", "Price": null, "Skill": [], "Unknown": {"x": [1]}},
        {"ID": 2}
    ])";
    std::vector<SampleRow> rows;
    std::string error;
    ASSERT_TRUE(Read(text, rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);

    EXPECT_EQ(rows[0].ID, 3);
    EXPECT_FLOAT_EQ(rows[0].Scale, 1.5f);
    EXPECT_EQ(rows[0].Name, "弓手");
    EXPECT_EQ(rows[0].Price, 4);
    EXPECT_EQ(rows[0].Multi, 2.0f) << "an integer literal fills a float";
    EXPECT_EQ(rows[0].Skill, (std::vector<int>{100010, 100020}));
    EXPECT_EQ(rows[0].Buff, (std::vector<std::optional<int>>{1, std::nullopt, 3}));

    EXPECT_EQ(rows[1].ID, 1);
    EXPECT_FLOAT_EQ(rows[1].Scale, -2.0f);
    EXPECT_FALSE(rows[1].Price.has_value()) << "null leaves an optional empty";
    EXPECT_FALSE(rows[1].Multi.has_value()) << "absent leaves an optional empty";

    EXPECT_EQ(rows[2].ID, 2);
    EXPECT_EQ(rows[2].Scale, 0.0f);
    EXPECT_TRUE(rows[2].Name.empty());
    EXPECT_TRUE(rows[2].Skill.empty());
}

TEST(JsonRows, WrongKindFailsTheWholeTableNamingRowAndMember) {
    struct Case {
        const char* name;
        const char* secondRow;  // row 1; row 0 is always valid
        const char* member;
    };
    // The range cases sit just outside the types: 2147483648 is one above the largest 32-bit int,
    // and 1e39 exceeds the largest float, about 3.4e38. The list cases place the bad element last,
    // so valid elements before it must not save the row.
    const Case cases[] = {
        {"text for an integer", R"({"ID": "5"})", "ID"},
        {"fraction for an integer", R"({"ID": 1.5})", "ID"},
        {"integer beyond 32 bits", R"({"ID": 2147483648})", "ID"},
        {"bool for an integer", R"({"ID": true})", "ID"},
        {"text for a float", R"({"Scale": "1"})", "Scale"},
        {"float beyond 32 bits", R"({"Multi": 1e39})", "Multi"},
        {"number for a text", R"({"Name": 7})", "Name"},
        {"text for an optional integer", R"({"Price": "4"})", "Price"},
        {"object for a list", R"({"Skill": {"a": 1}})", "Skill"},
        {"text in an integer list", R"({"Skill": [1, "2"]})", "Skill"},
        {"null in an integer list", R"({"Skill": [1, null]})", "Skill"},
        {"fraction in an optional-integer list", R"({"Buff": [null, 2.5]})", "Buff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with one row, so the empty result below proves that a failure clears old content
        // as well as the valid row 0.
        std::vector<SampleRow> rows(1);
        std::string error;
        EXPECT_FALSE(Read(std::string(R"([{"ID": 1}, )") + c.secondRow + "]", rows, error));
        EXPECT_TRUE(rows.empty());
        EXPECT_NE(error.find("row 1"), std::string::npos) << error;
        // The name is searched with its quotes, so "ID" cannot be matched by those letters inside
        // another word.
        EXPECT_NE(error.find(std::string("\"") + c.member + "\""), std::string::npos) << error;
    }
}

TEST(JsonRows, DocumentThatIsNoArrayOfObjectsFails) {
    struct Case {
        const char* name;
        const char* text;
        const char* mentions;
    };
    // Each case names a word its error must contain: the expected shape, the zero-based row, or
    // the parse step.
    const Case cases[] = {
        {"object at the top", R"({"ID": 1})", "array"},
        {"row that is no object", R"([{"ID": 1}, 2])", "row 1"},
        {"malformed JSON", R"([{"ID": 1},)", "parse"},
        {"empty text", "", "parse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SampleRow> rows(2);
        std::string error;
        EXPECT_FALSE(Read(c.text, rows, error));
        EXPECT_TRUE(rows.empty());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(JsonRows, EmptyArrayIsAnEmptyTable) {
    // Two stale rows make the difference visible between an empty table and an untouched one.
    std::vector<SampleRow> rows(2);
    std::string error;
    EXPECT_TRUE(Read("[]", rows, error));
    EXPECT_TRUE(rows.empty());
}

TEST(JsonRows, FieldTableIsWalkedInDeclarationOrder) {
    std::vector<std::string> names;
    Kiva::ForEachJsonField<SampleRow>([&](const auto& f) { names.emplace_back(f.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "Scale", "Name", "Price", "Multi", "Skill", "Buff"}));
}
