/*
 * Loads the content tables, the string table and the settings asset from a folder and gives the
 * rule checks tolerant access to them. Each table is read from its own JSON file, compared with a
 * fixed schema and indexed by its key column. Problems on this path become findings instead of
 * stopping the load, so later code can meet empty tables and malformed rows. The accessors absorb
 * this by treating a wrong type like an absent value. The parsers at the end turn setting texts
 * into numbers and lists, and are strict: one bad piece rejects the whole text.
 */
#include "tests/content/ContentSet.h"

#include <cctype>
#include <cstdint>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace Tavo::ContentTest {
namespace {

// The Opt kinds allow null as a value, but the column itself must still be present in each row.
// OptInts also allows null entries inside the list.
enum class Kind { Int, Float, Text, Ints, OptInt, OptFloat, OptInts };

// The name is not copied. It points at a string literal from the schema below, which lives as long
// as the program.
struct Column {
    const char* name;
    Kind kind;
};

struct TableSchema {
    const char* keyColumn;
    std::vector<Column> columns;
};

// For columns whose kinds vary from one to the next. Append() covers runs of columns that share
// one kind, and columns are checked in the order in which they were added.
std::vector<Column> Cols(std::initializer_list<std::pair<const char*, Kind>> list) {
    std::vector<Column> out;
    for (const auto& [name, kind] : list) out.push_back({name, kind});
    return out;
}

void Append(std::vector<Column>& to, std::initializer_list<const char*> names, Kind kind) {
    for (const char* n : names) to.push_back({n, kind});
}

// Column names and kinds of every table, as the game's row types declare them.
const std::map<std::string, TableSchema>& Schemas() {
    // Built once, on the first call, and shared afterwards. Each entry gives the key column first
    // and then the columns to verify; the key column must be among them for a bad key to be
    // reported.
    static const std::map<std::string, TableSchema> schemas = [] {
        using K = Kind;
        std::map<std::string, TableSchema> s;
        s["BoardTemplateTable"] = {"ID", Cols({{"ID", K::Int}, {"Map", K::Ints}})};
        s["BossMonsterTable"] = {"Key", Cols({{"Key", K::Int}, {"Stage", K::Int}, {"Wave", K::Int},
                                              {"Montype", K::Int}, {"MonID", K::Int}, {"HP", K::Int},
                                              {"Atk", K::Int}})};
        auto buff = Cols({{"ID", K::Int}, {"Name", K::Text}, {"Desc", K::Text}, {"ParaDesc", K::Text},
                          {"Para", K::Ints}, {"TrgType", K::OptInt}, {"TrgPara", K::OptInt},
                          {"TrgChance", K::OptInt}, {"SkillCDFlat", K::OptInt}, {"SkillCDPct", K::OptInt},
                          {"BUFFDurationType", K::OptInt}, {"BUFFDurationPara", K::OptInt},
                          {"Number", K::OptInt}, {"Multi", K::OptFloat}, {"AggroRngPct", K::OptFloat},
                          {"BulletCnt", K::OptInt}, {"Penetration", K::OptInt}, {"Bounce", K::OptInt},
                          {"Duration", K::OptFloat}, {"DmgIntvl", K::OptFloat}, {"DmgCnt", K::OptInt},
                          {"DmgRngPct", K::OptFloat}, {"BulletRngPct", K::OptFloat}});
        Append(buff, {"AtkFlat", "AtkPct", "MaxHpFlat", "MaxHpPct", "SheildCvt", "SheildPct", "SpdPct",
                      "CrtRate", "CrtRes", "CrtDmg", "CrtDmgRes", "HitRate", "DodgeRate", "Lifesteal",
                      "DmgRefl", "CDPct", "AtkSpd", "DmgDeal"},
               K::OptFloat);
        Append(buff, {"DmgTaken", "BossDmgDeal", "BossDmgTaken", "HealDeal", "HealTaken", "SheildDeal",
                      "SheildTaken", "PhysicalDeal", "FireDeal", "IceDeal", "ThunderDeal", "LightDeal",
                      "DarkDeal", "PhysicalTaken", "FireTaken", "IceTaken", "ThunderTaken", "LightTaken",
                      "DarkTaken"},
               K::OptInt);
        Append(buff, {"MutExBuff", "ReplaceBUff"}, K::OptInts);
        Append(buff, {"Stack"}, K::OptInt);
        s["BuffTable"] = {"ID", buff};
        s["ItemTable"] = {"ID", Cols({{"ID", K::Int}, {"Name", K::Text}, {"Caption", K::Text},
                                      {"Type", K::OptInt}, {"Rarity", K::Int}, {"Desc", K::Text},
                                      {"Source", K::Ints}, {"Name_en", K::Text}, {"Desc_en", K::Text}})};
        s["LevelFirstClearTable"] = {
            "Stage", Cols({{"Stage", K::Int}, {"StageImage", K::Text}, {"MonsterId", K::Int},
                           {"Wave1", K::Int}, {"Wave2", K::Int}, {"Wave3", K::Int}, {"ItemID1", K::Int},
                           {"ItemCnt1", K::Int}, {"ItemID2", K::Int}, {"ItemCnt2", K::Int},
                           {"ItemID3", K::Int}, {"ItemCnt3", K::Int}})};
        s["LevelRewardTable"] = {"Stage", Cols({{"Stage", K::Int}, {"MobCoin", K::Int},
                                                {"EliteCoin", K::Int}, {"BOSSCoin", K::Int}})};
        auto growth = Cols({{"TypeID", K::Int}});
        Append(growth, {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11", "T12", "T13",
                        "T14", "T15"},
               K::Int);
        s["MonsterHPGrowthTable"] = {"TypeID", growth};
        s["MonsterRefreshTable"] = {
            "Key", Cols({{"Key", K::Int}, {"Name", K::Text}, {"BG", K::Text}, {"SpawnTmpl", K::Int},
                         {"UnitTmpl", K::Int}, {"TerraTmpl", K::Int}, {"Monster1", K::OptInt},
                         {"Monster2", K::OptInt}, {"Monster3", K::OptInt}, {"Monster4", K::OptInt},
                         {"IniHP", K::Int}, {"HPType", K::Int}, {"HPGrowth", K::Int}, {"IniATK", K::Int},
                         {"ATKType", K::Int}, {"ATKGrowth", K::Int}, {"BUFF", K::OptInts}})};
        // Wave may be null as far as loading is concerned. Such a row still counts towards the
        // number of waves of its TmplNo, so the stage rules report the wave number left uncovered.
        s["MonsterRefreshTemplateTable"] = {
            "Key", Cols({{"Key", K::Int}, {"TmplNo", K::Int}, {"Wave", K::OptInt}, {"Mon1Cnt", K::OptInt},
                         {"Mon2Cnt", K::OptInt}, {"Mon3Cnt", K::OptInt}, {"Mon4Cnt", K::OptInt},
                         {"IntervalMin", K::Int}, {"IntervalMax", K::Int}, {"Event", K::OptInt}})};
        // Value is always text, even for numbers and lists. The rules pass it through ParseInt,
        // ParseIntList or Parse2DIntList, depending on the setting.
        s["PublicConfigTable"] = {"ID", Cols({{"ID", K::Int}, {"Name", K::Text}, {"Desc", K::Text},
                                              {"Value", K::Text}})};
        auto skill = Cols({{"ID", K::Int}, {"Name", K::Text}, {"Desc", K::Text}, {"Icon", K::Text},
                           {"SubEffect", K::Ints}});
        // Multi is an integer here but a float in BuffTable. OptInt() returns nothing for a
        // fractional number, so a rule written for this table cannot simply be reused for the
        // other.
        Append(skill, {"TrgType", "TrgPara", "TrgChance", "TargetType", "TargetPara", "EffectType", "Buff",
                       "Base", "Multi", "Knockback", "AggroRng", "BulletCnt", "Penetration", "Bounce"},
               K::OptInt);
        Append(skill, {"Duration", "DmgIntvl"}, K::OptFloat);
        Append(skill, {"DmgCnt", "DmgRng", "BulletRng", "BulletSpd", "ElmtTyPe", "ReplaceSkill"}, K::OptInt);
        Append(skill, {"ParaDesc"}, K::Text);
        Append(skill, {"Para"}, K::OptInt);
        s["SkillBuffTable"] = {"ID", skill};
        auto talent = Cols({{"Key", K::Int}, {"Name", K::Text}, {"Desc", K::Text}, {"MatCnt", K::Int},
                            {"Type", K::OptInt}});
        Append(talent, {"AtkFlat", "AtkPct", "HPFlat", "HPPct", "SHD", "CrtRate", "CrtRes", "CrtDmg",
                        "CrtDmgRes", "HitRate", "DodgeRate", "Lifesteal", "DmgRefl", "CDPct", "AtkSpd",
                        "DmgDeal", "DmgTaken", "BossDmgDeal", "BossDmgTaken", "HealDeal", "HealTaken",
                        "SheildDeal", "SheildTaken", "PhysicalDeal", "FireDeal", "IceDeal", "ThunderDeal",
                        "LightDeal", "DarkDeal", "Sp"},
               K::OptInt);
        Append(talent, {"Name_en", "Desc_en"}, K::Text);
        s["TalentTable"] = {"Key", talent};
        s["TerrainEffectsTable"] = {"Key", Cols({{"Key", K::Int}, {"TempID", K::Int}, {"Wave", K::Int},
                                                 {"Terra_1ID", K::OptInt}, {"Terra_1Cnt", K::OptInt},
                                                 {"Terra_2ID", K::OptInt}, {"Terra_2Cnt", K::OptInt}})};
        s["UnitDrawTable"] = {"Key", Cols({{"Key", K::Int}, {"TmplID", K::Int}, {"Wave", K::Int},
                                           {"Weight", K::Ints}})};
        // Class, Atk, HP, Spd and Price may be null because not every unit needs them. Which units
        // do is decided by the consistency rules, not by the schema.
        s["UnitTable"] = {"Key", Cols({{"Key", K::Int}, {"Name", K::Text}, {"Resource", K::Text},
                                       {"Portrait", K::Text}, {"SkelmPath", K::Text}, {"Desc", K::Text},
                                       {"Class", K::OptInt}, {"Tier", K::Int}, {"Atk", K::OptInt},
                                       {"HP", K::OptInt}, {"Spd", K::OptInt}, {"Price", K::OptInt},
                                       {"Skill", K::Ints}, {"Name_en", K::Text}, {"Desc_en", K::Text}})};
        s["UnitUnlockTable"] = {"ID", Cols({{"ID", K::Int}, {"Name", K::Text}, {"UnitType", K::Int},
                                            {"Type", K::Int}, {"Para", K::OptInt}})};
        return s;
    }();
    return schemas;
}

// Reads the number as 64 bits before comparing, so a value such as 3000000000 is refused rather
// than cut down to fit an int. A number written as 1.0 is stored as a float and is refused too.
bool IsInt32(const Json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        return n >= INT32_MIN && n <= INT32_MAX;
    }
    return false;
}

// Why `value` does not fit `kind`, or empty when it does.
std::string KindProblem(const Json& value, Kind kind) {
    const bool optional = kind == Kind::OptInt || kind == Kind::OptFloat || kind == Kind::OptInts;
    // Null is settled before the switch, so the cases below deal only with real values.
    if (value.is_null()) return optional ? "" : "is null but required";
    switch (kind) {
        case Kind::Int:
        case Kind::OptInt:
            return IsInt32(value) ? "" : "is not a 32-bit integer";
        case Kind::Float:
        case Kind::OptFloat:
            // Whole numbers pass as well, so a float column may hold 2 instead of 2.0.
            return value.is_number() ? "" : "is not a number";
        case Kind::Text:
            return value.is_string() ? "" : "is not text";
        case Kind::Ints:
        case Kind::OptInts:
            if (!value.is_array()) return "is not a list";
            for (const auto& e : value) {
                if (e.is_null() && kind == Kind::OptInts) continue;
                if (!IsInt32(e)) return "holds an entry that is not a 32-bit integer";
            }
            return "";
    }
    return "has an unknown kind";
}

// Returns nothing after recording why: either the file could not be opened or its text is not
// valid JSON. An empty file opens normally and then fails in the parser, so it is reported as
// unreadable, not as missing.
std::optional<Json> ReadJson(const std::filesystem::path& path, Findings& findings) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        findings.push_back("missing file " + path.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        findings.push_back("unreadable JSON " + path.string() + ": " + e.what());
        return std::nullopt;
    }
}

// Text made only of whitespace becomes empty. The cast to unsigned char is needed because isspace
// is undefined for negative values, which bytes of non-ASCII text can have.
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Keeps empty pieces: "7,,8" gives three parts, a trailing separator gives an empty last part, and
// empty text gives one empty part. The list parsers rely on this to notice a stray separator.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(sep, start);
        // For the last piece `at` is npos, and the length becomes a huge number that substr cuts
        // off at the end of the text. With "7,8" the first round takes one character from 0, the
        // second takes the rest from 2.
        parts.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

// Decides which tables are loaded and in which order their findings appear. Each name must also
// have a schema, because LoadTable() looks it up with at(), which throws for an unknown name.
const std::vector<std::string>& ContentSet::TableNames() {
    static const std::vector<std::string> names = {
        "BuffTable",           "UnitTable",         "UnitUnlockTable",      "SkillBuffTable",
        "MonsterRefreshTable", "MonsterRefreshTemplateTable", "BossMonsterTable", "MonsterHPGrowthTable",
        "BoardTemplateTable",  "ItemTable",         "LevelRewardTable",     "LevelFirstClearTable",
        "TalentTable",         "PublicConfigTable", "UnitDrawTable",        "TerrainEffectsTable"};
    return names;
}

ContentSet::ContentSet(const std::filesystem::path& root) {
    for (const auto& name : TableNames()) LoadTable(root, name);
    // If reading fails, strings_ keeps its initial value and the finding is already recorded. The
    // same holds for gameInfo_ below.
    if (auto s = ReadJson(root / "Localization" / "QPRXTable.json", findings_)) strings_ = std::move(*s);
    if (auto g = ReadJson(root / "Assets" / "ABAsset" / "GameInfoDef.asset", findings_)) gameInfo_ = std::move(*g);
}

void ContentSet::LoadTable(const std::filesystem::path& root, const std::string& name) {
    const TableSchema& schema = Schemas().at(name);
    // The entry is created before the file is read. A table whose file is absent or malformed
    // therefore exists with no rows, and Get() and Row() work on it without throwing.
    Table& table = tables_[name];
    table.name = name;
    table.keyColumn = schema.keyColumn;
    auto doc = ReadJson(root / "Assets" / "ABAssetRemote" / "Json" / (name + ".json"), findings_);
    if (!doc) return;
    if (!doc->is_array()) {
        findings_.push_back(name + ": the file is not a JSON array of rows");
        return;
    }
    // Copies the rows out of the local document. The index built below stores pointers to these
    // elements, so the vector must not grow or be reassigned once the loop has started.
    table.rows.assign(doc->begin(), doc->end());
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const Json& row = table.rows[i];
        // Rows are counted from 1 in messages. The position is used because the key itself may be
        // absent or broken.
        const std::string at = name + " row " + std::to_string(i + 1);
        if (!row.is_object()) {
            findings_.push_back(at + ": not an object");
            // The malformed row stays in table.rows, so code that loops over the rows must be able
            // to handle values that are not objects.
            continue;
        }
        for (const Column& c : schema.columns) {
            if (!row.contains(c.name)) {
                findings_.push_back(at + ": column " + c.name + " is missing");
                continue;
            }
            const std::string problem = KindProblem(row.at(c.name), c.kind);
            if (!problem.empty()) findings_.push_back(at + ": column " + c.name + " " + problem);
        }
        const auto key = OptInt(row, table.keyColumn);
        // A row without an integer key is left out of the index but can still be reached through
        // Get() and Where(). The column check above has already reported the key.
        if (!key) continue;
        // emplace keeps the first row when a key repeats, so Row() returns that one. Later rows
        // with the same key remain in table.rows and are still visited by the rules.
        if (!table.byKey.emplace(*key, &row).second) {
            findings_.push_back(name + ": key " + table.keyColumn + " " + std::to_string(*key) + " occurs twice");
        }
    }
}

// Throws for a name that was never loaded, so table names used by the rules have to match
// TableNames() exactly.
const Table& ContentSet::Get(const std::string& table) const { return tables_.at(table); }

// Returns null when no row has the key. The pointer refers to a row owned by this set and is valid
// only as long as the set is.
const Json* ContentSet::Row(const std::string& table, int key) const {
    const auto& byKey = tables_.at(table).byKey;
    const auto it = byKey.find(key);
    return it == byKey.end() ? nullptr : it->second;
}

std::vector<const Json*> ContentSet::Where(const std::string& table, const std::string& column, int value) const {
    std::vector<const Json*> out;
    for (const Json& row : tables_.at(table).rows) {
        // An empty optional never equals a value, so rows without the column, or with null in it,
        // are not matched even when 0 is searched for. Matches keep file order and may include
        // several rows.
        if (row.is_object() && OptInt(row, column) == value) out.push_back(&row);
    }
    return out;
}

// An absent column, null, a wrong type and a number too large for an int all give the same empty
// result. Callers cannot tell them apart; the difference is recorded only while loading.
std::optional<int> OptInt(const Json& row, const std::string& column) {
    if (!row.is_object() || !row.contains(column)) return std::nullopt;
    const Json& v = row.at(column);
    if (!IsInt32(v)) return std::nullopt;
    return v.get<int>();
}

int IntOr(const Json& row, const std::string& column, int fallback) {
    return OptInt(row, column).value_or(fallback);
}

std::string Text(const Json& row, const std::string& column) {
    if (!row.is_object() || !row.contains(column) || !row.at(column).is_string()) return {};
    return row.at(column).get<std::string>();
}

// Entries that are not 32-bit integers are dropped, so positions can shift: [1, null, 3] becomes
// 1, 3. A caller that gives meaning to the position should check the length as well.
std::vector<int> Ints(const Json& row, const std::string& column) {
    std::vector<int> out;
    if (!row.is_object() || !row.contains(column) || !row.at(column).is_array()) return out;
    for (const auto& e : row.at(column)) {
        if (IsInt32(e)) out.push_back(e.get<int>());
    }
    return out;
}

std::string Label(const std::string& table, const Json& row, const std::string& keyColumn) {
    const auto key = OptInt(row, keyColumn);
    return table + " " + (key ? std::to_string(*key) : std::string("?"));
}

std::optional<int> ParseInt(const std::string& text) {
    std::string t = Trim(text);
    // from_chars does not accept a leading plus sign, so one is removed first.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    int value = 0;
    const auto* end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, value);
    // Reaching the end is required, so "12a" is refused although its start is a number. A value
    // beyond the int range sets ec and is refused too.
    if (t.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::vector<int>> ParseIntList(const std::string& text) {
    std::vector<int> out;
    // Blank text is a valid empty list, whereas an empty result marks malformed text. "1,2" gives
    // 1 and 2; "1,2," is refused because of its empty last piece.
    if (Trim(text).empty()) return out;
    for (const auto& piece : Split(text, ',')) {
        const auto v = ParseInt(piece);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

std::optional<std::vector<std::vector<int>>> Parse2DIntList(const std::string& text) {
    std::vector<std::vector<int>> out;
    if (Trim(text).empty()) return out;
    for (const auto& part : Split(text, '|')) {
        auto list = ParseIntList(part);
        // A blank row is refused here although ParseIntList() accepts blank text, so every
        // returned row has at least one number. "5,10|6,3" gives the rows 5,10 and 6,3, while
        // "5,10|" is refused.
        if (!list || list->empty()) return std::nullopt;
        out.push_back(std::move(*list));
    }
    return out;
}

}  // namespace Tavo::ContentTest
