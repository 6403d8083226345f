// Configuration tables: the text of any of the game's tables through the
// table loader (rows, the key map), then the public settings' list syntax.
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "fuzz/FuzzSupport.h"
#include "game/core/ConfigManager.h"
#include "game/core/JsonDataLoader.h"
#include "game/core/conf/BoardTemplateTable.h"
#include "game/core/conf/BossMonsterTable.h"
#include "game/core/conf/BuffTable.h"
#include "game/core/conf/ItemTable.h"
#include "game/core/conf/LevelFirstClearTable.h"
#include "game/core/conf/LevelRewardTable.h"
#include "game/core/conf/MonsterHPGrowthTable.h"
#include "game/core/conf/MonsterRefreshTable.h"
#include "game/core/conf/MonsterRefreshTemplateTable.h"
#include "game/core/conf/PublicConfigTable.h"
#include "game/core/conf/SkillBuffTable.h"
#include "game/core/conf/TalentTable.h"
#include "game/core/conf/TerrainEffectsTable.h"
#include "game/core/conf/UnitDrawTable.h"
#include "game/core/conf/UnitTable.h"
#include "game/core/conf/UnitUnlockTable.h"

namespace {

using namespace Tavo::Game;

using Tables = std::tuple<Conf::BoardTemplateTable, Conf::BossMonsterTable, Conf::BuffTable, Conf::ItemTable, Conf::LevelFirstClearTable,
                          Conf::LevelRewardTable, Conf::MonsterHPGrowthTable, Conf::MonsterRefreshTable,
                          Conf::MonsterRefreshTemplateTable, Conf::PublicConfigTable, Conf::SkillBuffTable,
                          Conf::TalentTable, Conf::TerrainEffectsTable, Conf::UnitDrawTable, Conf::UnitTable, Conf::UnitUnlockTable>;

// Runs the text through the loader of one row type. Dispatch instantiates it for every entry of
// Tables, so each row type there needs a KeyField member pointer that GetInfoById accepts.
template <class Row>
void LoadAs(std::string_view text) {
    JsonDataLoader<Row> loader;
    // Refused text is an ordinary outcome for arbitrary input, so it ends the run quietly instead
    // of aborting.
    if (!loader.LoadFromText(text, "fuzz.json")) return;
    // Reading every row back touches what the loader kept.
    for (const auto& row : loader.GetAllItems()) (void)loader.GetInfoById(row.get()->*Row::KeyField);
    // The branch is discarded at compile time for the other row types, so they need no Value
    // member that the list parsers accept.
    if constexpr (std::is_same_v<Row, Conf::PublicConfigTable>) {
        for (const auto& row : loader.GetAllItems()) {
            (void)ConfigManager::ParseIntList(row->Value);
            (void)ConfigManager::Parse2DIntList(row->Value);
        }
    }
}

// Turns a run-time index into a compile-time type: the fold compares `which` with each position in
// turn and calls LoadAs for the one that matches. The void() arm gives both sides of the
// conditional the same type. An index past the last table would load nothing.
template <std::size_t... I>
void Dispatch(std::size_t which, std::string_view text, std::index_sequence<I...>) {
    ((which == I ? LoadAs<std::tuple_element_t<I, Tables>>(text) : void()), ...);
}

template <std::size_t... I>
std::size_t IndexOf(std::string_view name, std::index_sequence<I...>) {
    // The table count stands for "not found", since valid positions end one below it. The caller
    // tests for exactly this value.
    std::size_t found = sizeof...(I);
    ((name == std::tuple_element_t<I, Tables>::TableName ? found = I : found), ...);
    return found;
}

}  // namespace

// Input: "<TableName>\n<table text>" (the seeds are the game's tables in that
// form); a name that is no table's picks one by its first byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavo::Fuzz::SetUpProcess();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kTables = std::tuple_size_v<Tables>;
    const std::size_t newline = input.find('\n');
    const std::string_view name = input.substr(0, newline);
    // Without a newline the whole input is the name and the text is empty. With "Ab\n[]" the
    // newline is at 2, so the name is "Ab" and the text "[]".
    const std::string_view text = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    std::size_t which = IndexOf(name, std::make_index_sequence<kTables>{});
    // The cast keeps bytes above 127 from becoming negative before the remainder. With 16 tables,
    // 'A' (65) gives 1, the second entry of Tables, so reordering that list changes what such
    // inputs load.
    if (which == kTables) which = name.empty() ? 0 : static_cast<unsigned char>(name[0]) % kTables;
    Dispatch(which, text, std::make_index_sequence<kTables>{});
    return 0;
}
