#pragma once
// Configuration row LevelFirstClearTable: the level lists, one row per stage in
// play order; stages below 2000 form the main list.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <string>
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct LevelFirstClearTable {
    // stage id
    int Stage = 0;
    // name of the stage's picture
    std::string StageImage;
    // the monster shown for the stage
    int MonsterId = 0;
    // the waves tied to the three wave rewards
    int Wave1 = 0;
    int Wave2 = 0;
    int Wave3 = 0;
    // item id and count of each wave reward
    int ItemID1 = 0;
    int ItemCnt1 = 0;
    int ItemID2 = 0;
    int ItemCnt2 = 0;
    int ItemID3 = 0;
    int ItemCnt3 = 0;

    static constexpr std::string_view TableName = "LevelFirstClearTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &LevelFirstClearTable::Stage;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Stage", &LevelFirstClearTable::Stage},
            Kiva::JsonField{"StageImage", &LevelFirstClearTable::StageImage},
            Kiva::JsonField{"MonsterId", &LevelFirstClearTable::MonsterId},
            Kiva::JsonField{"Wave1", &LevelFirstClearTable::Wave1},
            Kiva::JsonField{"Wave2", &LevelFirstClearTable::Wave2},
            Kiva::JsonField{"Wave3", &LevelFirstClearTable::Wave3},
            Kiva::JsonField{"ItemID1", &LevelFirstClearTable::ItemID1},
            Kiva::JsonField{"ItemCnt1", &LevelFirstClearTable::ItemCnt1},
            Kiva::JsonField{"ItemID2", &LevelFirstClearTable::ItemID2},
            Kiva::JsonField{"ItemCnt2", &LevelFirstClearTable::ItemCnt2},
            Kiva::JsonField{"ItemID3", &LevelFirstClearTable::ItemID3},
            Kiva::JsonField{"ItemCnt3", &LevelFirstClearTable::ItemCnt3}
        };
    }
};

}  // namespace Tavo::Game::Conf
