#pragma once
// Configuration row BossMonsterTable: elite and boss monsters by stage and wave.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct BossMonsterTable {
    // row id
    int Key = 0;
    // stage id
    int Stage = 0;
    // wave in which the monster comes
    int Wave = 0;
    // 2 elite, 3 boss
    int Montype = 0;
    // the monster's key in the unit table (0: no monster)
    int MonID = 0;
    // hit points, used unchanged
    int HP = 0;
    // attack, used unchanged
    int Atk = 0;

    static constexpr std::string_view TableName = "BossMonsterTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &BossMonsterTable::Key;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Key", &BossMonsterTable::Key},
            Kiva::JsonField{"Stage", &BossMonsterTable::Stage},
            Kiva::JsonField{"Wave", &BossMonsterTable::Wave},
            Kiva::JsonField{"Montype", &BossMonsterTable::Montype},
            Kiva::JsonField{"MonID", &BossMonsterTable::MonID},
            Kiva::JsonField{"HP", &BossMonsterTable::HP},
            Kiva::JsonField{"Atk", &BossMonsterTable::Atk}
        };
    }
};

}  // namespace Tavo::Game::Conf
