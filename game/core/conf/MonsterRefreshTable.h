#pragma once
// Configuration row MonsterRefreshTable: one row per stage; Key is the stage id.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct MonsterRefreshTable {
    // stage id
    int Key = 0;
    // stage name
    std::string Name;
    // stage background ("0": the default, chosen by the battle)
    std::string BG;
    // the TmplNo of the stage's wave templates
    int SpawnTmpl = 0;
    // unit template number
    int UnitTmpl = 0;
    // the TempID of the stage's terrain rows
    int TerraTmpl = 0;
    // unit keys of the four monster slots
    std::optional<int> Monster1;
    std::optional<int> Monster2;
    std::optional<int> Monster3;
    std::optional<int> Monster4;
    // monster hit-point rate in percent
    int IniHP = 0;
    // TypeID of the hit-point growth curve
    int HPType = 0;
    // percent applied to that curve
    int HPGrowth = 0;
    // monster attack rate in percent
    int IniATK = 0;
    // TypeID of the attack growth curve (0: none)
    int ATKType = 0;
    // percent applied to that curve
    int ATKGrowth = 0;
    // buff ids of the stage
    std::vector<std::optional<int>> BUFF;

    static constexpr std::string_view TableName = "MonsterRefreshTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &MonsterRefreshTable::Key;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Key", &MonsterRefreshTable::Key},
            Kiva::JsonField{"Name", &MonsterRefreshTable::Name},
            Kiva::JsonField{"BG", &MonsterRefreshTable::BG},
            Kiva::JsonField{"SpawnTmpl", &MonsterRefreshTable::SpawnTmpl},
            Kiva::JsonField{"UnitTmpl", &MonsterRefreshTable::UnitTmpl},
            Kiva::JsonField{"TerraTmpl", &MonsterRefreshTable::TerraTmpl},
            Kiva::JsonField{"Monster1", &MonsterRefreshTable::Monster1},
            Kiva::JsonField{"Monster2", &MonsterRefreshTable::Monster2},
            Kiva::JsonField{"Monster3", &MonsterRefreshTable::Monster3},
            Kiva::JsonField{"Monster4", &MonsterRefreshTable::Monster4},
            Kiva::JsonField{"IniHP", &MonsterRefreshTable::IniHP},
            Kiva::JsonField{"HPType", &MonsterRefreshTable::HPType},
            Kiva::JsonField{"HPGrowth", &MonsterRefreshTable::HPGrowth},
            Kiva::JsonField{"IniATK", &MonsterRefreshTable::IniATK},
            Kiva::JsonField{"ATKType", &MonsterRefreshTable::ATKType},
            Kiva::JsonField{"ATKGrowth", &MonsterRefreshTable::ATKGrowth},
            Kiva::JsonField{"BUFF", &MonsterRefreshTable::BUFF}
        };
    }
};

}  // namespace Tavo::Game::Conf
