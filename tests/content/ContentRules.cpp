/*
 * Cross-checks a loaded content folder against the rules the game data has to satisfy and collects
 * the problems as readable lines. One Checker borrows the read-only ContentSet and runs a pass per
 * topic; the passes share only that content and the findings list they append to, so their order
 * decides nothing but the order of the report. Cells are read through tolerant accessors that turn
 * an absent or mistyped value into an empty result or a fallback, which lets a pass continue over
 * damaged rows. The shop pass also needs unit ids that the caller gathers first.
 */
#include "tests/content/ContentRules.h"

#include <algorithm>
#include <set>
#include <string>

namespace Tavo::ContentTest {
namespace {

// Effect types that deal damage, and the ones that send a projectile.
bool DealsDamage(int effect) { return effect == 1 || effect == 3 || effect == 4 || effect == 9 || effect == 10; }
bool IsProjectile(int effect) { return effect == 3 || effect == 4 || effect == 10; }
constexpr int kMelee = 1;
constexpr int kSubSkill = 7;
constexpr int kTargetEnemy = 2;
// Skills() demands a search range for both enemy target types, but the gate test in Units()
// accepts only kTargetEnemy.
constexpr int kTargetEnemyAlt = 13;
constexpr int kBoardCells = 35;
// Pixels of reach a melee strike needs beyond twice the attack range: the
// attacker's body radius (0.2 world units = 20 px) on each side of the
// diameter.
constexpr int kMeleeMargin = 40;

// Id 0 is accepted here, so a terrain column holding 0 is not reported as unknown.
const std::set<int> kTerrainIds = {0, 400010, 400020, 400030, 400040, 400050, 400060, 400070};
// Tiers that have card colours and quality names in the game's tier tables.
const std::set<int> kCardTiers = {11, 12, 13, 14};

std::string Num(int v) { return std::to_string(v); }

// Holds the content by reference, so the ContentSet must outlive the checker. Findings are
// finished strings without pointers into the content, so they can be returned after both are gone.
struct Checker {
    const ContentSet& c;
    Findings out;

    void Add(std::string line) { out.push_back(std::move(line)); }

    // Tables use different key columns (ID, Key, Stage, TypeID), so the label asks the table which
    // one names its rows. A row without an integer key is labelled with "?".
    std::string At(const std::string& table, const Json& row) const {
        return Label(table, row, c.Get(table).keyColumn);
    }

    // Callers usually pass 0 for an empty required cell, so such a cell is reported as id 0 unless
    // the target table has a row 0. Optional references have to be tested by the caller before
    // coming here.
    void Ref(const std::string& table, const Json& row, const std::string& column, int id,
             const std::string& target) {
        if (!c.Has(target, id)) Add(At(table, row) + ": " + column + " " + Num(id) + " is not in " + target);
    }

    void Units() {
        for (const Json& u : c.Get("UnitTable").rows) {
            const auto skills = Ints(u, "Skill");
            for (std::size_t i = 0; i < skills.size(); ++i) {
                const int id = skills[i];
                // Being registered and having a table row are separate requirements, so one skill
                // id can produce both findings. Only the absent row ends the work on this skill,
                // because the parent check below reads from that row.
                if (!IsRegisteredSkill(id)) Add(At("UnitTable", u) + ": Skill " + Num(id) + " is not a registered skill");
                const Json* s = c.Row("SkillBuffTable", id);
                if (!s) {
                    Add(At("UnitTable", u) + ": Skill " + Num(id) + " is not in SkillBuffTable");
                    continue;
                }
                if (OptInt(*s, "TrgType") == kSubSkill) {
                    const int parent = IntOr(*s, "TrgPara", 0);
                    // Searches only the entries before position i. With the list 100040, 100041
                    // and TrgPara 100040 on the second skill, the parent is found; in reverse
                    // order the searched range is empty and the sub-skill is reported. A skill
                    // that names itself as parent is not found either, unless the id also stands
                    // earlier in the list.
                    const auto before = std::find(skills.begin(), skills.begin() + static_cast<long>(i), parent);
                    if (before == skills.begin() + static_cast<long>(i)) {
                        Add(At("UnitTable", u) + ": sub-skill " + Num(id) + " needs its parent " + Num(parent) +
                            " earlier in the skill list");
                    }
                }
            }
            // An absent tier becomes 0, which lies outside 21 to 23, so the unit skips the monster
            // rules below.
            const int tier = IntOr(u, "Tier", 0);
            const bool monster = tier >= 21 && tier <= 23;
            if (OptInt(u, "Atk") && (!OptInt(u, "HP") || !OptInt(u, "Spd"))) {
                Add(At("UnitTable", u) + ": a unit with Atk needs HP and Spd");
            }
            if (!monster) continue;
            const auto cls = OptInt(u, "Class");
            // An empty optional compares unequal to every number, so a monster without any Class
            // is reported as well.
            if (cls != 1 && cls != 2) Add(At("UnitTable", u) + ": a monster needs Class 1 or 2");
            if (!OptInt(u, "Atk") || !OptInt(u, "HP") || !OptInt(u, "Spd")) {
                Add(At("UnitTable", u) + ": a monster needs Atk, HP and Spd");
            }
            // A single suitable skill is enough: it must target kTargetEnemy and deal damage by an
            // effect other than melee, which leaves effects 3, 4, 9 and 10. A monster with an
            // empty skill list fails, because any_of over nothing is false.
            const bool reachesGate = std::any_of(skills.begin(), skills.end(), [&](int id) {
                const Json* s = c.Row("SkillBuffTable", id);
                // Counting an unknown skill as a hit avoids a second finding that would only
                // follow from the absent row.
                if (!s) return true;  // reported above
                const int effect = IntOr(*s, "EffectType", 0);
                return IntOr(*s, "TargetType", 0) == kTargetEnemy && DealsDamage(effect) && effect != kMelee;
            });
            if (!reachesGate) {
                Add(At("UnitTable", u) + ": no skill can hit the gate (melee strikes only search heroes)");
            }
        }
    }

    void Skills() {
        for (const Json& s : c.Get("SkillBuffTable").rows) {
            const auto id = OptInt(s, "ID").value_or(0);
            if (!IsRegisteredSkill(id)) Add(At("SkillBuffTable", s) + ": not a registered skill id");
            // Both an empty cell and 0 mean that the skill applies no buff, so neither is looked
            // up.
            if (const auto b = OptInt(s, "Buff"); b && *b != 0) {
                if (!IsRegisteredBuff(*b)) Add(At("SkillBuffTable", s) + ": Buff " + Num(*b) + " is not a registered buff");
                Ref("SkillBuffTable", s, "Buff", *b, "BuffTable");
            }
            const int effect = IntOr(s, "EffectType", 0);
            // Only the presence of an integer counts here; a Multi of 0 passes.
            if (DealsDamage(effect) && !OptInt(s, "Multi")) {
                Add(At("SkillBuffTable", s) + ": deals damage (EffectType " + Num(effect) + ") without Multi");
            }
            const auto aggro = OptInt(s, "AggroRng");
            if (effect == kMelee) {
                // With AggroRng 100 the strike needs 2 * 100 + 40 = 240, so DmgRng 240 passes and
                // 239 is reported. Without AggroRng the finding is added whatever DmgRng holds,
                // and the message then shows the bare margin of 40.
                const int need = 2 * aggro.value_or(0) + kMeleeMargin;
                if (!aggro || IntOr(s, "DmgRng", 0) < need) {
                    Add(At("SkillBuffTable", s) + ": melee DmgRng " + Num(IntOr(s, "DmgRng", 0)) +
                        " does not cover AggroRng (needs at least " + Num(need) + ")");
                }
            }
            if (OptInt(s, "Bounce").value_or(0) > 0 && !IsProjectile(effect)) {
                Add(At("SkillBuffTable", s) + ": Bounce on a skill that sends no projectile");
            }
            // Checks only that the parent exists as a skill. Its position relative to the
            // sub-skill depends on each unit's list and is checked in Units().
            if (OptInt(s, "TrgType") == kSubSkill) {
                const int parent = IntOr(s, "TrgPara", 0);
                if (!c.Has("SkillBuffTable", parent)) {
                    Add(At("SkillBuffTable", s) + ": sub-skill parent TrgPara " + Num(parent) + " is not in SkillBuffTable");
                }
            }
            const int target = IntOr(s, "TargetType", 0);
            // An empty TargetPara skips both checks. Once it is filled in, the search needs a
            // positive count and a range, and a row lacking both gets two findings.
            if ((target == kTargetEnemy || target == kTargetEnemyAlt) && OptInt(s, "TargetPara")) {
                if (IntOr(s, "TargetPara", 0) <= 0) Add(At("SkillBuffTable", s) + ": TargetPara 0 never finds a target");
                if (!aggro) Add(At("SkillBuffTable", s) + ": TargetPara without AggroRng never finds a target");
            }
        }
    }

    void Buffs() {
        for (const Json& b : c.Get("BuffTable").rows) {
            if (!IsRegisteredBuff(OptInt(b, "ID").value_or(0))) Add(At("BuffTable", b) + ": not a registered buff id");
            // The odd spelling is the real column name and must match the schema. Ints() returns
            // an empty list for a column it cannot find, so a corrected spelling here would switch
            // the check off without any message.
            for (const char* column : {"MutExBuff", "ReplaceBUff"}) {
                for (int id : Ints(b, column)) Ref("BuffTable", b, column, id, "BuffTable");
            }
        }
    }

    // Wave count of a stage, or 0 when its template is missing.
    int Waves(const Json& stage) const {
        // Counts the template's rows without looking at their Wave values, so gaps and repeats do
        // not change the result. Stage() compares the numbering separately.
        return static_cast<int>(c.Where("MonsterRefreshTemplateTable", "TmplNo", IntOr(stage, "SpawnTmpl", 0)).size());
    }

    // Joins the stages of both tables, so a stage present in only one of them is still visited and
    // its absent counterpart reported. The set removes duplicates and makes the report run in
    // ascending order. A row without an integer key adds stage 0.
    std::set<int> StageIds() const {
        std::set<int> ids;
        for (const Json& r : c.Get("MonsterRefreshTable").rows) ids.insert(IntOr(r, "Key", 0));
        for (const Json& r : c.Get("LevelFirstClearTable").rows) ids.insert(IntOr(r, "Stage", 0));
        return ids;
    }

    // Takes the largest barrier list of all board templates, so the terrain check in Stage() holds
    // for whichever board is combined with the stage.
    int MaxBarriers() const {
        std::size_t most = 0;
        for (const Json& t : c.Get("BoardTemplateTable").rows) most = std::max(most, Ints(t, "Map").size());
        return static_cast<int>(most);
    }

    // Follows one stage through the tables that hang on it: rewards, wave template, monsters,
    // terrain, growth types, buffs, bosses and first-clear rewards. Without a MonsterRefreshTable
    // row there is nothing to follow, so the method stops after that finding.
    void Stage(int id) {
        const std::string at = "stage " + Num(id);
        for (const char* table : {"LevelRewardTable", "LevelFirstClearTable"}) {
            if (!c.Has(table, id)) Add(at + ": no " + std::string(table) + " row");
        }
        const Json* s = c.Row("MonsterRefreshTable", id);
        if (!s) {
            Add(at + ": no MonsterRefreshTable row");
            return;
        }
        const int n = Waves(*s);
        const auto waves = c.Where("MonsterRefreshTemplateTable", "TmplNo", IntOr(*s, "SpawnTmpl", 0));
        if (n == 0) Add(at + ": no MonsterRefreshTemplateTable rows for SpawnTmpl " + Num(IntOr(*s, "SpawnTmpl", 0)));
        // The n rows must carry the wave numbers 1 to n. Three rows with waves 1, 2 and 4 give n =
        // 3, and wave 3 is reported; rows 1, 2 and 2 give the same finding, so repeats are caught
        // too.
        for (int w = 1; w <= n; ++w) {
            const auto row = std::find_if(waves.begin(), waves.end(),
                                          [&](const Json* t) { return OptInt(*t, "Wave") == w; });
            if (row == waves.end()) {
                Add(at + ": wave " + Num(w) + " has no MonsterRefreshTemplateTable row");
                continue;
            }
            for (int slot = 1; slot <= 4; ++slot) {
                const int count = IntOr(**row, "Mon" + Num(slot) + "Cnt", 0);
                // A positive count needs a monster id in the stage's slot of the same number. The
                // other direction is allowed: a slot may be filled although no wave uses it.
                if (count > 0 && !OptInt(*s, "Monster" + Num(slot))) {
                    Add(at + ": wave " + Num(w) + " spawns Mon" + Num(slot) + "Cnt but Monster" + Num(slot) + " is empty");
                }
            }
        }
        // Looks at every filled slot, whether or not a wave spawns from it. Slots take tier 21
        // only; tiers 22 and 23 are checked with the boss rows further down.
        for (int slot = 1; slot <= 4; ++slot) {
            const std::string column = "Monster" + Num(slot);
            const auto mon = OptInt(*s, column);
            if (!mon) continue;
            const Json* u = c.Row("UnitTable", *mon);
            if (!u) {
                Ref("MonsterRefreshTable", *s, column, *mon, "UnitTable");
            } else if (IntOr(*u, "Tier", 0) != 21) {
                Add(At("MonsterRefreshTable", *s) + ": " + column + " " + Num(*mon) + " is not a tier-21 monster");
            }
        }
        const auto terrain = c.Where("TerrainEffectsTable", "TempID", IntOr(*s, "TerraTmpl", 0));
        if (terrain.empty()) Add(at + ": no TerrainEffectsTable rows for TerraTmpl " + Num(IntOr(*s, "TerraTmpl", 0)));
        // Each terrain row is judged on its own; the cells of different rows are not added up.
        for (const Json* t : terrain) {
            int cells = 0;
            for (const char* k : {"1", "2"}) {
                const auto tid = OptInt(*t, std::string("Terra_") + k + "ID");
                if (!tid) continue;
                if (!kTerrainIds.count(*tid)) Add(At("TerrainEffectsTable", *t) + ": unknown terrain id " + Num(*tid));
                cells += IntOr(*t, std::string("Terra_") + k + "Cnt", 0);
            }
            // At least one cell must stay free. With 20 barriers on the fullest board, 14 terrain
            // cells give 34 and pass, while 15 give 35 and are reported.
            if (cells + MaxBarriers() >= kBoardCells) {
                Add(At("TerrainEffectsTable", *t) + ": terrain and barriers leave no free cell");
            }
        }
        Ref("MonsterRefreshTable", *s, "HPType", IntOr(*s, "HPType", 0), "MonsterHPGrowthTable");
        // An ATKType of 0 or an empty cell means that no growth row is looked up. HPType has no
        // such exception: 0 must exist as a TypeID like any other value.
        if (const int atk = IntOr(*s, "ATKType", 0); atk != 0) {
            Ref("MonsterRefreshTable", *s, "ATKType", atk, "MonsterHPGrowthTable");
        }
        for (int b : Ints(*s, "BUFF")) {
            if (!IsRegisteredBuff(b)) Add(At("MonsterRefreshTable", *s) + ": BUFF " + Num(b) + " is not a registered buff");
            Ref("MonsterRefreshTable", *s, "BUFF", b, "BuffTable");
        }
        for (const Json* b : c.Where("BossMonsterTable", "Stage", id)) {
            // An absent wave becomes 0 and fails the range check. A stage without template rows
            // has n = 0, so each of its boss rows is reported here.
            const int wave = IntOr(*b, "Wave", 0);
            if (wave < 1 || wave > n) Add(At("BossMonsterTable", *b) + ": Wave " + Num(wave) + " is outside 1.." + Num(n));
            const int mon = IntOr(*b, "MonID", 0);
            // A boss row without a monster id still has its wave checked, but has no unit whose
            // tier could be compared.
            if (mon == 0) continue;
            const Json* u = c.Row("UnitTable", mon);
            if (!u) {
                Ref("BossMonsterTable", *b, "MonID", mon, "UnitTable");
                continue;
            }
            const int tier = IntOr(*u, "Tier", 0);
            const int type = IntOr(*b, "Montype", 0);
            // Montype 2 belongs to tier 22 and Montype 3 to tier 23. Any other Montype is reported
            // regardless of the tier.
            if ((type == 2 && tier != 22) || (type == 3 && tier != 23) || (type != 2 && type != 3)) {
                Add(At("BossMonsterTable", *b) + ": Montype " + Num(type) + " does not match the tier " +
                    Num(tier) + " of MonID " + Num(mon));
            }
        }
        // An absent row was already reported at the top of this method, so it is passed over here.
        if (const Json* f = c.Row("LevelFirstClearTable", id)) {
            Ref("LevelFirstClearTable", *f, "MonsterId", IntOr(*f, "MonsterId", 0), "UnitTable");
            for (const char* k : {"1", "2", "3"}) {
                Ref("LevelFirstClearTable", *f, std::string("ItemID") + k, IntOr(*f, std::string("ItemID") + k, 0),
                    "ItemTable");
            }
            const int w1 = IntOr(*f, "Wave1", 0), w2 = IntOr(*f, "Wave2", 0), w3 = IntOr(*f, "Wave3", 0);
            // Equal waves are allowed. With n = 15, the waves 5, 10, 15 and also 5, 5, 15 pass;
            // 10, 5, 15 fails, and so does an empty cell, which reads as 0.
            if (!(1 <= w1 && w1 <= w2 && w2 <= w3 && w3 <= n)) {
                Add(At("LevelFirstClearTable", *f) + ": reward waves must rise within 1.." + Num(n));
            }
        }
    }

    void Stages() {
        for (int id : StageIds()) Stage(id);
        // Stage() reaches boss rows only through an existing stage, so this loop catches those
        // that point at a stage with no MonsterRefreshTable row.
        for (const Json& b : c.Get("BossMonsterTable").rows) {
            if (!c.Has("MonsterRefreshTable", IntOr(b, "Stage", 0))) {
                Ref("BossMonsterTable", b, "Stage", IntOr(b, "Stage", 0), "MonsterRefreshTable");
            }
        }
    }

    void Unlocks() {
        for (const Json& r : c.Get("UnitUnlockTable").rows) {
            const Json* u = c.Row("UnitTable", IntOr(r, "ID", 0));
            if (!u) {
                Ref("UnitUnlockTable", r, "ID", IntOr(r, "ID", 0), "UnitTable");
                continue;
            }
            const int kind = IntOr(r, "UnitType", 0);
            // The two sides must agree in both directions: UnitType 1 requires Atk on the unit,
            // and any other UnitType requires that it has none.
            if ((kind == 1) != OptInt(*u, "Atk").has_value()) {
                Add(At("UnitUnlockTable", r) + ": UnitType " + Num(kind) + " does not match the unit (heroes have Atk)");
            }
            const int rule = IntOr(r, "Type", 0);
            // The unlock rule decides which table Para points into: a stage for rule 2, a talent
            // key for rule 3. Para is not checked for other rules.
            if (rule == 2) Ref("UnitUnlockTable", r, "Para", IntOr(r, "Para", 0), "MonsterRefreshTable");
            if (rule == 3) Ref("UnitUnlockTable", r, "Para", IntOr(r, "Para", 0), "TalentTable");
        }
    }

    // Returns nothing only when the row is absent, and records that itself. A Value that is not
    // text comes back as an empty string, so callers still have to check the format.
    std::optional<std::string> Setting(int id) {
        const Json* row = c.Row("PublicConfigTable", id);
        if (!row) {
            Add("PublicConfigTable: setting " + Num(id) + " is missing");
            return std::nullopt;
        }
        return Text(*row, "Value");
    }

    // Returns an empty list for an absent setting, a malformed one and a blank one. The first two
    // have been recorded by then; a caller that cannot accept a blank value must test for
    // emptiness itself.
    std::vector<int> UnitList(int id) {
        const auto text = Setting(id);
        if (!text) return {};
        const auto list = ParseIntList(*text);
        if (!list) {
            Add("PublicConfigTable " + Num(id) + ": \"" + *text + "\" is not a list of integers");
            return {};
        }
        return *list;
    }

    void Settings() {
        for (int id : {2002, 3001, 4001, 4002}) {
            const auto text = Setting(id);
            if (text && !ParseInt(*text)) Add("PublicConfigTable " + Num(id) + ": \"" + *text + "\" is not an integer");
        }
        for (int id : {2001, 2003}) {
            for (int unit : UnitList(id)) {
                if (!c.Has("UnitTable", unit)) Add("PublicConfigTable " + Num(id) + ": unit " + Num(unit) + " is not in UnitTable");
            }
        }
        for (int id : {2004, 2005}) {
            if (UnitList(id).empty()) Add("PublicConfigTable " + Num(id) + ": needs one entry per tutorial wave");
        }
        // The integer test comes before the dereference and also leaves a malformed coin id to the
        // loop above, which has already reported it.
        if (const auto coin = Setting(3001); coin && ParseInt(*coin) && !c.Has("ItemTable", *ParseInt(*coin))) {
            Add("PublicConfigTable 3001: coin item " + *coin + " is not in ItemTable");
        }
        if (const auto text = Setting(5001)) {
            const auto rows = Parse2DIntList(*text);
            if (!rows) {
                Add("PublicConfigTable 5001: \"" + *text + "\" is not a list of item,count rows");
            } else {
                for (const auto& r : *rows) {
                    // The parser never yields an empty row, so r[0] exists here. A row of the
                    // wrong length gets only the length finding, and its item is not looked up.
                    if (r.size() != 2) Add("PublicConfigTable 5001: each row needs an item id and a count");
                    else if (!c.Has("ItemTable", r[0])) Add("PublicConfigTable 5001: item " + Num(r[0]) + " is not in ItemTable");
                }
            }
        }
    }

    // The shop offers unlocked units of tiers whose draw weight is above 0
    // after every wave but the last; each such unit must carry a price and
    // a tier the cards can colour.
    void Shop(const std::vector<int>& alsoOffered) {
        // The stage with the most waves sets the range, since the shop opens after each wave
        // except the last. If the longest stage has 15 waves, draw rows are needed for waves 1 to
        // 14.
        int longest = 0;
        for (const Json& s : c.Get("MonsterRefreshTable").rows) longest = std::max(longest, Waves(s));
        std::set<int> drawnTiers;
        for (int w = 1; w < longest; ++w) {
            const auto rows = c.Where("UnitDrawTable", "Wave", w);
            // Only draw template 1 serves the shop, so rows of other templates for the same wave
            // do not count.
            const auto row = std::find_if(rows.begin(), rows.end(), [](const Json* r) { return IntOr(*r, "TmplID", 0) == 1; });
            if (row == rows.end()) {
                Add("UnitDrawTable: no template-1 row for the shop after wave " + Num(w));
                continue;
            }
            const auto weights = Ints(**row, "Weight");
            if (weights.size() != 5) Add(At("UnitDrawTable", **row) + ": Weight needs five entries (tiers 10 to 14)");
            for (std::size_t i = 0; i < weights.size(); ++i) {
                // The position in Weight stands for the tier, starting at 10. Weights 50, 30, 0,
                // 0, 0 add tiers 10 and 11. Tiers are collected over all waves, so one positive
                // weight in any wave is enough to require a price.
                if (weights[i] > 0) drawnTiers.insert(10 + static_cast<int>(i));
            }
        }
        // Starts from the ids offered without an unlock row and adds each unit whose unlock Type
        // is not 0. The set keeps a unit named in several places from being reported repeatedly.
        std::set<int> offered(alsoOffered.begin(), alsoOffered.end());
        for (const Json& r : c.Get("UnitUnlockTable").rows) {
            if (IntOr(r, "Type", 0) != 0) offered.insert(IntOr(r, "ID", 0));
        }
        for (int id : offered) {
            const Json* u = c.Row("UnitTable", id);
            if (!u) continue;  // reported with its reference
            const int tier = IntOr(*u, "Tier", 0);
            if (!kCardTiers.count(tier)) Add("UnitTable " + Num(id) + ": shop and codex cards have no colours for tier " + Num(tier));
            // The colour check applies to every offered unit, the price check only to tiers that
            // can really be drawn. Any integer counts as a price, including 0.
            if (drawnTiers.count(tier) && !OptInt(*u, "Price")) Add("UnitTable " + Num(id) + ": can be offered in the shop but has no Price");
        }
    }

    void Boards() {
        for (const Json& t : c.Get("BoardTemplateTable").rows) {
            const auto map = Ints(t, "Map");
            const std::set<int> unique(map.begin(), map.end());
            // The set drops repeated cells, so a smaller size reveals a duplicate without telling
            // which cell it is.
            if (unique.size() != map.size()) Add(At("BoardTemplateTable", t) + ": a cell is listed twice");
            if (map.size() >= static_cast<std::size_t>(kBoardCells)) Add(At("BoardTemplateTable", t) + ": no free cell left");
            for (int cell : map) {
                if (cell < 1 || cell > kBoardCells) Add(At("BoardTemplateTable", t) + ": cell " + Num(cell) + " is outside 1..35");
            }
        }
    }

    void Talents() {
        int expected = 1;
        for (const Json& t : c.Get("TalentTable").rows) {
            if (IntOr(t, "Key", 0) != expected) {
                Add(At("TalentTable", t) + ": talent keys must run 1, 2, 3, ... in file order");
                // Stops at the first mismatch, because after a gap every later row would differ as
                // well. For keys 1, 2, 4, 5 only the row with key 4 is reported.
                return;
            }
            ++expected;
        }
    }

    void Strings(const std::vector<std::string>& keys) {
        const Json& s = c.Strings();
        if (!s.is_object()) return;  // reported when loading
        if (s.value("name", "") != "QPRXTable") Add("string table: name is not QPRXTable");
        const std::vector<std::pair<std::string, std::string>> locales = {
            {"zh-CN", "Chinese (Simplified) (zh-CN)"},
            {"zh-hant", "Chinese (Traditional) (zh-hant)"},
            {"en", "English (en)"}};
        for (const auto& locale : locales) {
            const std::string& code = locale.first;
            const std::string& name = locale.second;
            // The lookup is made only after contains(), because reading an absent key from a const
            // Json object is undefined. The conditional yields a temporary, which the const
            // reference keeps alive for the search below.
            const auto& list = s.contains("locales") && s["locales"].is_array() ? s["locales"] : Json::array();
            const bool found = std::any_of(list.begin(), list.end(), [&](const Json& l) {
                // Code and name must match within the same entry, so a renamed locale counts as
                // absent even if its code is right.
                return l.is_object() && l.value("code", "") == code && l.value("name", "") == name;
            });
            if (!found) Add("string table: locale \"" + name + "\" is missing");
        }
        const Json entries = s.contains("entries") && s["entries"].is_object() ? s["entries"] : Json::object();
        for (const auto& key : keys) {
            if (!entries.contains(key)) {
                Add("string table: key \"" + key + "\" is missing");
                continue;
            }
            for (const auto& [code, name] : locales) {
                const Json& e = entries[key];
                // The order matters: contains() is false for an entry that is not an object, which
                // protects the reads after it. An empty text counts as absent.
                if (!e.contains(code) || !e[code].is_string() || e[code].get<std::string>().empty()) {
                    // The placeholder test applies only to keys that begin with "Buff_"; rfind
                    // with position 0 looks nowhere but at the start of the key.
                    Add("string table: key \"" + key + "\" has no " + code + " text");
                } else if (key.rfind("Buff_", 0) == 0 && e[code].get<std::string>().find("{0}") == std::string::npos) {
                    Add("string table: key \"" + key + "\" (" + code + ") lacks the {0} of its value");
                }
            }
        }
    }

    void GameInfo() {
        const Json& g = c.GameInfo();
        if (!g.is_object()) return;  // reported when loading
        if (g.value("type", "") != "GameInfoDef") Add("GameInfoDef.asset: type is not GameInfoDef");
        // Falls back to an empty object, so an asset without usable fields produces one finding
        // per expected field.
        const Json f = g.contains("fields") && g["fields"].is_object() ? g["fields"] : Json::object();
        for (const char* k : {"ServerHost", "ServerHostPay", "ServerHostLobby", "gameName", "TimeZone"}) {
            if (!f.contains(k) || !f[k].is_string()) Add(std::string("GameInfoDef.asset: field ") + k + " is not text");
        }
        for (const char* k : {"GameId", "ServerId", "ChannelID", "Version", "curCastleIndex"}) {
            if (!f.contains(k) || !IsInt32Value(f[k])) Add(std::string("GameInfoDef.asset: field ") + k + " is not an integer");
        }
    }

    static bool IsInt32Value(const Json& v) { return v.is_number_integer(); }
};

}  // namespace

// The ranges are stepped by last digit, so not every number between the limits counts: 100040 and
// 100041 are registered, while 100042, 100031 and 100061 are not. A new skill id has to be added
// here, or Units() and Skills() will report it.
bool IsRegisteredSkill(int id) {
    if (id >= 100010 && id <= 100160 && id % 10 == 0) return true;
    if (id == 100041 || id == 100051) return true;
    if (id >= 100071 && id <= 100161 && id % 10 == 1) return true;
    if (id >= 200011 && id <= 200051 && id % 10 == 1) return true;
    return id >= 300010 && id <= 300160 && id % 10 == 0;
}

bool IsRegisteredBuff(int id) {
    static const std::set<int> buffs = {100051, 100071, 100081, 100091, 100101, 100111, 100121,
                                        100161, 200011, 200021, 400020, 400030, 400050};
    return buffs.count(id) > 0;
}

// Runs the passes one after another on the same checker. Findings accumulate in call order, and no
// pass depends on the result of another.
Findings CheckConsistency(const ContentSet& content) {
    Checker k{content, {}};
    k.Units();
    k.Skills();
    k.Buffs();
    k.Stages();
    k.Unlocks();
    k.Settings();
    std::vector<int> offered = FixedShopOffers();
    // Reads the starting units straight from the row. Settings() has already reported an absent or
    // malformed value, so going through the checker again would repeat that finding.
    const Json* start = content.Row("PublicConfigTable", 2001);
    if (start) {
        if (const auto list = ParseIntList(Text(*start, "Value"))) offered.insert(offered.end(), list->begin(), list->end());
    }
    k.Shop(offered);
    k.Boards();
    k.Talents();
    k.Strings(LookedUpStringKeys());
    k.GameInfo();
    return k.out;
}

Findings CheckContentFolder(const std::filesystem::path& root) {
    const ContentSet content(root);
    // Load findings come first because later ones may merely follow from them. The rules run even
    // after load errors; a table that could not be read is then simply empty.
    Findings all = content.LoadFindings();
    const Findings more = CheckConsistency(content);
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

}  // namespace Tavo::ContentTest
