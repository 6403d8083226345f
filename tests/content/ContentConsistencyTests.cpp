#include "tests/common/TempDir.h"
#include "tests/content/ContentRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace Tavo::ContentTest {
namespace {

const std::filesystem::path kContent = std::filesystem::path(TAVO_SOURCE_DIR) / "content";
const std::filesystem::path kBroken =
    std::filesystem::path(TAVO_SOURCE_DIR) / "tests" / "content" / "fixtures" / "broken";

std::string Join(const Findings& findings) {
    std::ostringstream out;
    for (const auto& f : findings) out << "  " << f << "\n";
    return out.str();
}

bool Mentions(const Findings& findings, const std::string& text) {
    for (const auto& f : findings) {
        if (f.find(text) != std::string::npos) return true;
    }
    return false;
}

// A private copy of the shipped content that a case may edit.
class ContentCopy {
public:
    ContentCopy() : root_(dir_ / "content") {
        std::filesystem::copy(kContent, root_, std::filesystem::copy_options::recursive);
    }

    const std::filesystem::path& Root() const { return root_; }

    // Applies `edit` to the first row of `table` whose `column` is `key`.
    void EditRow(const std::string& table, const std::string& column, int key,
                 const std::function<void(Json&)>& edit) {
        const auto path = root_ / "Assets" / "ABAssetRemote" / "Json" / (table + ".json");
        Json rows;
        {
            std::ifstream in(path);
            rows = Json::parse(in);
        }
        for (Json& row : rows) {
            if (row.value(column, 0) == key) {
                edit(row);
                break;
            }
        }
        std::ofstream(path) << rows.dump(1);
    }

private:
    Testing::TempDir dir_{"content"};
    std::filesystem::path root_;
};

TEST(ContentSet, ShippedContentIsConsistent) {
    const Findings findings = CheckContentFolder(kContent);
    EXPECT_TRUE(findings.empty()) << Join(findings);
}

TEST(ContentSet, ShippedContentMeetsWhatTheGameExpects) {
    const ContentSet content(kContent);
    const Findings findings = CheckDesign(content);
    EXPECT_TRUE(findings.empty()) << Join(findings);
}

TEST(ContentSet, BrokenFixtureReportsOnlyItsBrokenReference) {
    const Findings findings = CheckContentFolder(kBroken);
    ASSERT_EQ(findings.size(), 1u) << Join(findings);
    EXPECT_EQ(findings[0], "MonsterRefreshTable 1001: Monster1 30002 is not in UnitTable");
}

TEST(ContentSet, EachRuleCatchesItsFault) {
    struct Case {
        const char* what;
        const char* table;
        const char* keyColumn;
        int key;
        std::function<void(Json&)> edit;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"unknown skill on a unit", "UnitTable", "Key", 10001,
         [](Json& r) { r["Skill"] = {100011}; }, "UnitTable 10001: Skill 100011 is not a registered skill"},
        {"unregistered buff on a skill", "SkillBuffTable", "ID", 100051,
         [](Json& r) { r["Buff"] = 100061; }, "SkillBuffTable 100051: Buff 100061 is not a registered buff"},
        {"melee strike shorter than its range", "SkillBuffTable", "ID", 100010,
         [](Json& r) { r["DmgRng"] = 200; }, "SkillBuffTable 100010: melee DmgRng 200 does not cover AggroRng"},
        {"monster that only strikes in melee", "SkillBuffTable", "ID", 300010,
         [](Json& r) { r["EffectType"] = 1; r["DmgRng"] = 400; }, "UnitTable 30001: no skill can hit the gate"},
        {"damage without Multi", "SkillBuffTable", "ID", 100020,
         [](Json& r) { r["Multi"] = nullptr; }, "SkillBuffTable 100020: deals damage (EffectType 3) without Multi"},
        {"Bounce on a direct hit", "SkillBuffTable", "ID", 100050,
         [](Json& r) { r["Bounce"] = 2; }, "SkillBuffTable 100050: Bounce on a skill that sends no projectile"},
        {"sub-skill listed before its parent", "SkillBuffTable", "ID", 100050,
         [](Json& r) { r["TrgType"] = 7; r["TrgPara"] = 100051; },
         "UnitTable 10005: sub-skill 100050 needs its parent 100051 earlier in the skill list"},
        {"missing wave row", "MonsterRefreshTemplateTable", "Key", 202,
         [](Json& r) { r["Wave"] = 1; }, "stage 1002: wave 2 has no MonsterRefreshTemplateTable row"},
        {"offered unit without a price", "UnitTable", "Key", 10003,
         [](Json& r) { r["Price"] = nullptr; }, "UnitTable 10003: can be offered in the shop but has no Price"},
        {"elite row naming a boss", "BossMonsterTable", "Key", 10021,
         [](Json& r) { r["MonID"] = 30004; }, "BossMonsterTable 10021: Montype 2 does not match the tier 23"},
        {"setting that does not parse", "PublicConfigTable", "ID", 2002,
         [](Json& r) { r["Value"] = "ten"; }, "PublicConfigTable 2002: \"ten\" is not an integer"},
        {"column of the wrong kind", "ItemTable", "ID", 100001,
         [](Json& r) { r["Rarity"] = "1"; }, "ItemTable row 1: column Rarity is not a 32-bit integer"},
    };
    for (const Case& c : cases) {
        ContentCopy copy;
        copy.EditRow(c.table, c.keyColumn, c.key, c.edit);
        const Findings findings = CheckContentFolder(copy.Root());
        EXPECT_TRUE(Mentions(findings, c.expected)) << c.what << ":\n" << Join(findings);
    }
}

TEST(ContentSet, DesignRulesGuardTheTutorial) {
    ContentCopy copy;
    copy.EditRow("BoardTemplateTable", "ID", 2, [](Json& r) { r["Map"] = {18, 26}; });
    copy.EditRow("PublicConfigTable", "ID", 2005, [](Json& r) { r["Value"] = "1,1,1"; });
    const ContentSet content(copy.Root());
    const Findings findings = CheckDesign(content);
    EXPECT_TRUE(Mentions(findings, "BoardTemplateTable 2: barrier on tutorial cell (4, 3)")) << Join(findings);
    EXPECT_TRUE(Mentions(findings, "tutorial food after wave 1 must pay for unit 10005")) << Join(findings);
}

}  // namespace
}  // namespace Tavo::ContentTest
