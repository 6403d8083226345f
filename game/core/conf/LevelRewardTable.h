#pragma once
// Configuration row LevelRewardTable: coins per killed monster, by stage.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct LevelRewardTable {
    // stage id
    int Stage = 0;
    // coins for a normal monster
    int MobCoin = 0;
    // coins for an elite
    int EliteCoin = 0;
    // coins for a boss
    int BOSSCoin = 0;

    static constexpr std::string_view TableName = "LevelRewardTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &LevelRewardTable::Stage;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Stage", &LevelRewardTable::Stage},
            Kiva::JsonField{"MobCoin", &LevelRewardTable::MobCoin},
            Kiva::JsonField{"EliteCoin", &LevelRewardTable::EliteCoin},
            Kiva::JsonField{"BOSSCoin", &LevelRewardTable::BOSSCoin}
        };
    }
};

}  // namespace Tavo::Game::Conf
