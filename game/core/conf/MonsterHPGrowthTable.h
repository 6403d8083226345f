#pragma once
// Configuration row MonsterHPGrowthTable: growth curves, named by a stage's HPType or ATKType.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct MonsterHPGrowthTable {
    // curve id
    int TypeID = 0;
    // growth in percent for waves 1 to 15
    int T1 = 0;
    int T2 = 0;
    int T3 = 0;
    int T4 = 0;
    int T5 = 0;
    int T6 = 0;
    int T7 = 0;
    int T8 = 0;
    int T9 = 0;
    int T10 = 0;
    int T11 = 0;
    int T12 = 0;
    int T13 = 0;
    int T14 = 0;
    int T15 = 0;

    static constexpr std::string_view TableName = "MonsterHPGrowthTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &MonsterHPGrowthTable::TypeID;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"TypeID", &MonsterHPGrowthTable::TypeID},
            Kiva::JsonField{"T1", &MonsterHPGrowthTable::T1},
            Kiva::JsonField{"T2", &MonsterHPGrowthTable::T2},
            Kiva::JsonField{"T3", &MonsterHPGrowthTable::T3},
            Kiva::JsonField{"T4", &MonsterHPGrowthTable::T4},
            Kiva::JsonField{"T5", &MonsterHPGrowthTable::T5},
            Kiva::JsonField{"T6", &MonsterHPGrowthTable::T6},
            Kiva::JsonField{"T7", &MonsterHPGrowthTable::T7},
            Kiva::JsonField{"T8", &MonsterHPGrowthTable::T8},
            Kiva::JsonField{"T9", &MonsterHPGrowthTable::T9},
            Kiva::JsonField{"T10", &MonsterHPGrowthTable::T10},
            Kiva::JsonField{"T11", &MonsterHPGrowthTable::T11},
            Kiva::JsonField{"T12", &MonsterHPGrowthTable::T12},
            Kiva::JsonField{"T13", &MonsterHPGrowthTable::T13},
            Kiva::JsonField{"T14", &MonsterHPGrowthTable::T14},
            Kiva::JsonField{"T15", &MonsterHPGrowthTable::T15}
        };
    }
};

}  // namespace Tavo::Game::Conf
