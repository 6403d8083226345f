/*
 * Checks a loaded content set against the ids, counts and limits that the game's design relies on,
 * and returns each breach as one line of text. CheckDesign builds a Designer around the set and
 * runs its five rule groups, which append to one shared list and carry on after a problem. That
 * list is their only shared mutable state, so the order of the groups decides just the order of
 * the messages. Small readers turn a missing row into zero waves, an empty list or a price of -1,
 * so the rules can test plain values.
 */
#include "tests/content/ContentRules.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace Tavo::ContentTest {
namespace {

constexpr int kTutorialStage = 1001;
// The ladder skips stages from this number up: 1999 still counts as a main stage, 2000 does not.
constexpr int kMainStageLimit = 2000;
// This and kBoss are values of the Montype column in BossMonsterTable.
constexpr int kElite = 2;
constexpr int kBoss = 3;
// Cells per board row, used to turn (x, y) into the cell numbers of a template's Map column.
constexpr int kBoardWidth = 7;

using Cell = std::pair<int, int>;

// Tutorial route and placement cells, per tutorial wave; the tutorial board
// template of the same number must leave all of them open.
const std::map<int, std::vector<Cell>>& TutorialCells() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The key is both the wave number and the BoardTemplateTable key.
    static const std::map<int, std::vector<Cell>> cells = {
        {1, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
        {2, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 3}, {4, 3}, {4, 2}, {4, 1}}},
        {3, {{1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4}}},
    };
    return cells;
}

// Kept by hand: the lists above hold 4, 8 and 9 cells, so this must change whenever a longer route
// is added or wave 3 changes.
constexpr std::size_t kLongestTutorialRoute = 9;

// Special talents by level, and the units the code ties to talent levels.
const std::set<int> kSpecialTalents = {3, 6, 9, 12, 15, 20, 25, 30, 35, 40, 45, 50};
// Maps talent level to unit key. NamedIds expects each unit's unlock row to carry Type 3 and this
// level in Para.
const std::map<int, int> kTalentUnlocks = {{6, 20003}, {25, 20004}, {40, 20005}};
// Attribute names the run reads from talents.
const std::set<std::string> kRunTalentKeys = {
    "Atk", "HP", "SHD", "AtkPct", "AtkFlat", "HPFlat", "HPPct", "PhysicalDeal", "FireDeal",
    "IceDeal", "ThunderDeal", "LightDeal", "DarkDeal", "DmgDeal", "DmgTaken", "CrtDmg",
    "CrtRate", "DodgeRate", "AtkSpd", "Lifesteal", "CDPct", "HitRate", "BossDmgTaken", "BossDmgDeal"};
// The columns that count as an attribute of a talent row. The list is wider than kRunTalentKeys on
// purpose of the check in Talents: a row with only CrtRes has its one attribute, yet is still
// reported as one the battle does not read.
const std::vector<std::string> kTalentColumns = {
    "AtkFlat", "AtkPct", "HPFlat", "HPPct", "SHD", "CrtRate", "CrtRes", "CrtDmg", "CrtDmgRes", "HitRate",
    "DodgeRate", "Lifesteal", "DmgRefl", "CDPct", "AtkSpd", "DmgDeal", "DmgTaken", "BossDmgDeal",
    "BossDmgTaken", "HealDeal", "HealTaken", "SheildDeal", "SheildTaken", "PhysicalDeal", "FireDeal",
    "IceDeal", "ThunderDeal", "LightDeal", "DarkDeal"};

std::string Num(int v) { return std::to_string(v); }

// Holds the content set by reference, so the set must outlive it.
struct Designer {
    const ContentSet& c;
    Findings out;

    void Add(std::string line) { out.push_back(std::move(line)); }

    // Follows the stage's SpawnTmpl to the template rows with that TmplNo and counts them, one row
    // per wave. An unknown stage gives 0, which fails the wave rules of both Tutorial and Ladder.
    int Waves(int stage) const {
        const Json* s = c.Row("MonsterRefreshTable", stage);
        if (!s) return 0;
        return static_cast<int>(c.Where("MonsterRefreshTemplateTable", "TmplNo", IntOr(*s, "SpawnTmpl", 0)).size());
    }

    // A missing row and text that does not parse both give an empty list, so callers must check
    // the size before they index.
    std::vector<int> Setting(int id) const {
        const Json* row = c.Row("PublicConfigTable", id);
        if (!row) return {};
        return ParseIntList(Text(*row, "Value")).value_or(std::vector<int>{});
    }

    // Returns -1 for a missing unit as well as for an empty Price, so one test for a negative
    // value covers both. A price of 0 is accepted.
    int Price(int unit) const {
        const Json* u = c.Row("UnitTable", unit);
        return u ? IntOr(*u, "Price", -1) : -1;
    }

    void Tutorial() {
        const auto& first = c.Get("LevelFirstClearTable").rows;
        // Rows keep file order, so moving the tutorial row down the table fails this rule. The
        // empty test must come first because front() needs a row.
        if (first.empty() || IntOr(first.front(), "Stage", 0) != kTutorialStage) {
            Add("the first stage of LevelFirstClearTable must be the tutorial stage 1001");
        }
        if (Waves(kTutorialStage) != 3) Add("tutorial stage 1001 must have exactly 3 waves");
        // A missing stage row needs no message here, since Waves has then returned 0 and the rule
        // above has reported it.
        if (const Json* s = c.Row("MonsterRefreshTable", kTutorialStage)) {
            // Random terrain could freeze or mute a squad on a prescribed cell.
            for (const Json* t : c.Where("TerrainEffectsTable", "TempID", IntOr(*s, "TerraTmpl", 0))) {
                if (IntOr(*t, "Terra_1Cnt", 0) > 0 || IntOr(*t, "Terra_2Cnt", 0) > 0) {
                    Add(Label("TerrainEffectsTable", *t, "Key") + ": the tutorial stage must have no terrain");
                }
            }
        }
        for (const auto& [wave, cells] : TutorialCells()) {
            const Json* t = c.Row("BoardTemplateTable", wave);
            if (!t) {
                Add("BoardTemplateTable: tutorial template " + Num(wave) + " is missing");
                continue;
            }
            const auto map = Ints(*t, "Map");
            for (const auto& [x, y] : cells) {
                // Map lists barriers by cell number, counted from 1 along each row: cell (3, 2) is
                // 3 + 7 * 2 + 1 = 18.
                if (std::count(map.begin(), map.end(), x + kBoardWidth * y + 1)) {
                    Add("BoardTemplateTable " + Num(wave) + ": barrier on tutorial cell (" + Num(x) + ", " + Num(y) + ")");
                }
            }
        }
        const auto steps = Setting(2002);
        if (steps.empty() || steps[0] < static_cast<int>(kLongestTutorialRoute)) {
            Add("PublicConfigTable 2002: the step budget must cover the longest tutorial route");
        }
        // The shop guide makes the player buy the second card: 10005 after
        // wave 1 and 20002 after wave 2, paid from the tutorial food.
        const auto food = Setting(2005);
        const std::vector<int> guided = {10005, 20002};
        for (std::size_t i = 0; i < guided.size(); ++i) {
            // The size test guards food[i]. The price needs its own test because a missing unit's
            // -1 would otherwise be covered by any food amount, even 0.
            if (i >= food.size() || Price(guided[i]) < 0 || food[i] < Price(guided[i])) {
                Add("PublicConfigTable 2005: tutorial food after wave " + Num(static_cast<int>(i) + 1) +
                    " must pay for unit " + Num(guided[i]));
            }
        }
        if (Setting(2004).size() < 2) Add("PublicConfigTable 2004: needs the tutorial step budget of each won wave");
    }

    void Ladder() {
        // Starting at -1 lets the first main stage pass the strength comparison with any values
        // from 0 up.
        int mainStages = 0, lastHp = -1, lastAtk = -1;
        for (const Json& f : c.Get("LevelFirstClearTable").rows) {
            const int stage = IntOr(f, "Stage", 0);
            if (stage >= kMainStageLimit || stage == kTutorialStage) continue;
            ++mainStages;
            const int n = Waves(stage);
            const std::string at = "stage " + Num(stage);
            if (n < 5 || n > 10) Add(at + ": needs 5 to 10 waves, has " + Num(n));
            const auto rows = c.Where("BossMonsterTable", "Stage", stage);
            const bool elite = std::any_of(rows.begin(), rows.end(), [](const Json* b) { return IntOr(*b, "Montype", 0) == kElite; });
            // Waves are numbered from 1, so a stage with 8 waves needs its boss in wave 8; a boss
            // in an earlier wave does not satisfy the rule.
            const bool boss = std::any_of(rows.begin(), rows.end(), [&](const Json* b) {
                return IntOr(*b, "Montype", 0) == kBoss && IntOr(*b, "Wave", 0) == n;
            });
            if (!elite) Add(at + ": has no elite");
            if (!boss) Add(at + ": has no boss in its last wave");
            if (const Json* s = c.Row("MonsterRefreshTable", stage)) {
                const int hp = IntOr(*s, "IniHP", 0), atk = IntOr(*s, "IniATK", 0);
                // A drop in either value is enough: 120 HP and 9 ATK after 100 and 10 is reported,
                // while equal values pass. The stored values move on even after a report, so the
                // next stage is measured against this one.
                if (hp < lastHp || atk < lastAtk) Add(at + ": starts weaker than the stage before it");
                lastHp = hp;
                lastAtk = atk;
            }
        }
        if (mainStages < 4) Add("needs at least four main stages after the tutorial, has " + Num(mainStages));
    }

    // A filled Atk column is what marks a unit as a hero; its value does not matter.
    void Require(int unit, bool hero) {
        const Json* u = c.Row("UnitTable", unit);
        if (!u) Add("UnitTable: unit " + Num(unit) + " named by the game is missing");
        else if (OptInt(*u, "Atk").has_value() != hero) Add("UnitTable " + Num(unit) + ": must be " + (hero ? "a hero" : "an item"));
    }

    void NamedIds() {
        for (int hero : {10001, 10002, 10004, 10005, 10009}) Require(hero, true);
        for (int item = 20002; item <= 20005; ++item) Require(item, false);
        for (int unit : FixedShopOffers()) {
            if (Price(unit) < 0) Add("UnitTable " + Num(unit) + ": a fixed tutorial offer needs a Price");
        }
        for (int terrain = 40002; terrain <= 40007; ++terrain) {
            if (!c.Has("UnitTable", terrain)) Add("UnitTable: terrain description " + Num(terrain) + " is missing");
        }
        // The Buff_ keys in LookedUpStringKeys name the same ids, so keep the two lists in step.
        for (int buff : {100051, 100071, 100081, 100091, 100101, 100111, 100121, 100161, 200011, 200021,
                         400020, 400030, 400050}) {
            if (!c.Has("BuffTable", buff)) Add("BuffTable: registered buff " + Num(buff) + " has no row");
        }
        for (const auto& [level, unit] : kTalentUnlocks) {
            const Json* r = c.Row("UnitUnlockTable", unit);
            if (!r || IntOr(*r, "Type", 0) != 3 || IntOr(*r, "Para", 0) != level) {
                Add("UnitUnlockTable " + Num(unit) + ": must unlock at talent level " + Num(level));
            }
        }
    }

    void Talents() {
        const auto& rows = c.Get("TalentTable").rows;
        if (rows.size() != 50) Add("TalentTable: the track needs 50 talents, has " + Num(static_cast<int>(rows.size())));
        for (const Json& t : rows) {
            const int key = IntOr(t, "Key", 0);
            std::vector<std::string> attrs;
            for (const auto& col : kTalentColumns) {
                // Counts a column that is filled, whatever its value, so an explicit 0 is still an
                // attribute.
                if (OptInt(t, col)) attrs.push_back(col);
            }
            const bool special = kSpecialTalents.count(key) > 0;
            const std::string at = "TalentTable " + Num(key);
            if (special && (!OptInt(t, "Type") || !attrs.empty())) Add(at + ": a special talent needs Type and no attribute");
            if (!special && (OptInt(t, "Type") || attrs.size() != 1)) Add(at + ": needs exactly one attribute and no Type");
            // The size test also protects attrs[0] when the row has no attribute.
            if (!special && attrs.size() == 1 && !kRunTalentKeys.count(attrs[0])) {
                Add(at + ": attribute " + attrs[0] + " is not one the battle reads");
            }
            if (IntOr(t, "MatCnt", 0) <= 0) Add(at + ": needs a positive MatCnt");
        }
        // The menu tutorial makes a new player buy the first talent.
        const Json* seed = c.Row("PublicConfigTable", 5001);
        const auto items = seed ? Parse2DIntList(Text(*seed, "Value")) : std::nullopt;
        const auto coin = Setting(3001);
        int coins = 0;
        if (items && !coin.empty()) {
            for (const auto& r : *items) {
                // Entries are item and count pairs, and several entries for the coin add up: with
                // coin 1, [[1,50],[2,5],[1,30]] gives 80. Entries of another length are ignored.
                // If either setting is missing, the sum stays 0 and the cost check below fails for
                // any positive MatCnt.
                if (r.size() == 2 && r[0] == coin[0]) coins += r[1];
            }
        }
        // The first talent is the first row in file order, not the row with the lowest key.
        if (!rows.empty() && coins < IntOr(rows.front(), "MatCnt", 0)) {
            Add("PublicConfigTable 5001: the first inventory cannot pay for the first talent");
        }
    }

    void Boards() {
        for (int id = 1; id <= 90; ++id) {
            if (!c.Has("BoardTemplateTable", id)) Add("BoardTemplateTable: template " + Num(id) + " is missing");
        }
    }
};

}  // namespace

const std::vector<std::string>& LookedUpStringKeys() {
    static const std::vector<std::string> keys = {
        "Stage",       "Victory",     "Defeat",      "Level not unlocked", "UIGuide1",
        "Buff_100051", "Buff_100071", "Buff_100081", "Buff_100091",        "Buff_100101",
        "Buff_100111", "Buff_100121", "Buff_100161", "Buff_200011",        "Buff_200021",
        "Buff_400020", "Buff_400030", "Buff_400050"};
    return keys;
}

// The shop's fixed offers during the tutorial battle.
const std::vector<int>& FixedShopOffers() {
    static const std::vector<int> offers = {10001, 10005, 20002};
    return offers;
}

Findings CheckDesign(const ContentSet& content) {
    Designer d{content, {}};
    d.Tutorial();
    d.Ladder();
    d.NamedIds();
    d.Talents();
    d.Boards();
    return d.out;
}

}  // namespace Tavo::ContentTest
