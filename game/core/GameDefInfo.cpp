/*
 * Holds the lookup tables for tier colours, tier names and battle buffs. Each table is a
 * function-local static, built on the first call and returned by const reference, so callers share
 * one copy that stays valid for the rest of the run. The colour tables pass their hex strings
 * through one converter, and callers pick a colour by its position in the row.
 */
#include "game/core/GameDefInfo.h"

#include "game/core/UIUtils.h"

namespace Tavo::Game {

// Gives one colour per input string in the same order, so four strings give positions 0 to 3 and
// an empty list gives an empty result.
std::vector<Kiva::Color> GameDefInfo::ConvertHexToColors(const std::vector<std::string>& hexValues) {
    std::vector<Kiva::Color> out;
    out.reserve(hexValues.size());
    for (const auto& h : hexValues) out.push_back(UIUtils::ConvertHexToColor(h));
    return out;
}

// Rows have four colours and exist for keys 0 and 11 to 14. Key 0 has colours here but no entry in
// the name table or the unit details table, so a lookup that works here can miss there.
const std::map<int, std::vector<Kiva::Color>>& GameDefInfo::SkillQualityColorDict() {
    static const std::map<int, std::vector<Kiva::Color>> d = {
        {0, ConvertHexToColors({"7d7d7d", "696969", "fafafa", "334553"})},
        {11, ConvertHexToColors({"259e00", "079700", "f5fcff", "079700"})},
        {12, ConvertHexToColors({"3978d7", "175cba", "f5fcff", "175cba"})},
        {13, ConvertHexToColors({"8732a3", "7c39a2", "fdf5ff", "7c38a2"})},
        {14, ConvertHexToColors({"c15411", "cb6e23", "fffbf5", "bf5a08"})},
    };
    return d;
}

const std::map<int, std::string>& GameDefInfo::SkillQualityDescDict() {
    static const std::map<int, std::string> d = {{11, "Uncommon"}, {12, "Rare"}, {13, "Epic"}, {14, "Legendary"}};
    return d;
}

// Rows here have five colours, one more than in the skill table, so a position in one table does
// not carry over to the other.
const std::map<int, std::vector<Kiva::Color>>& GameDefInfo::UnitDetailsColorDict() {
    static const std::map<int, std::vector<Kiva::Color>> d = {
        {11, ConvertHexToColors({"f7ffe6", "a0eb76", "85b07e", "54b32c", "079700"})},
        {12, ConvertHexToColors({"effdff", "71cdfa", "81a2ca", "3978d7", "175cba"})},
        {13, ConvertHexToColors({"fcf8ff", "e09ff8", "b9a6c3", "8732a3", "7c38a2"})},
        {14, ConvertHexToColors({"fff5e9", "ffc15f", "e7c2a3", "c15411", "bf5a08"})},
    };
    return d;
}

// The text key is the id with "Buff_" in front, while icons are shared: 400030 and 400050 both use
// the same one.
const std::map<int, std::array<std::string, 2>>& GameDefInfo::BuffDescDict() {
    static const std::map<int, std::array<std::string, 2>> d = {
        {100051, {"Buff_100051", "Buff_CurrentWaveAtk"}},
        {100071, {"Buff_100071", "Buff_CurrentWaveAtk"}},
        {100081, {"Buff_100081", "Buff_Atk"}},
        {100091, {"Buff_100091", "Buff_CurrentWaveAtk"}},
        {100101, {"Buff_100101", "Buff_Atk"}},
        {100111, {"Buff_100111", "Buff_CurrentWaveAtk"}},
        {100121, {"Buff_100121", "Buff_CurrentWaveAtk"}},
        {100161, {"Buff_100161", "Buff_CurrentWaveAtk"}},
        {200011, {"Buff_200011", "Buff_Number"}},
        {200021, {"Buff_200021", "Buff_Atk"}},
        {400020, {"Buff_400020", "Buff_Reduce_Attack"}},
        {400030, {"Buff_400030", "Buff_Reduce_The_Upper_Limit_Of_Life"}},
        {400050, {"Buff_400050", "Buff_Reduce_The_Upper_Limit_Of_Life"}},
    };
    return d;
}

const std::map<int, Kiva::Color>& GameDefInfo::DetailsQualityColorDict() {
    // The lambda fills the map once during the static's initialisation, which lets the finished
    // table be const.
    static const std::map<int, Kiva::Color> d = [] {
        std::map<int, Kiva::Color> m;
        const Kiva::Color good = ConvertHexToColors({"56c000"})[0];
        const Kiva::Color bad = ConvertHexToColors({"#9372d0"})[0];
        // These two lists together cover the same thirteen ids as BuffDescDict. A new buff needs
        // an entry in both tables, or one of the two lookups will miss it.
        for (int id : {100051, 100071, 100081, 100091, 100101, 100111, 100121, 100161, 200011, 200021}) m[id] = good;
        for (int id : {400020, 400030, 400050}) m[id] = bad;
        return m;
    }();
    return d;
}

}  // namespace Tavo::Game
