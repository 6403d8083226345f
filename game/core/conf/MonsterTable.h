#pragma once
// Configuration row MonsterTable: a declared monster row. No table is loaded
// into it and nothing reads it; it keeps the column set for tools.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct MonsterTable {
    int Key = 0;
    std::string Name;
    std::string Resource;
    std::string Portrait;
    std::string Desc;
    int Tier = 0;
    std::optional<float> Atk;
    std::optional<float> HP;
    std::optional<float> Spd;
    std::vector<int> Skill;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Key", &MonsterTable::Key},
            Kiva::JsonField{"Name", &MonsterTable::Name},
            Kiva::JsonField{"Resource", &MonsterTable::Resource},
            Kiva::JsonField{"Portrait", &MonsterTable::Portrait},
            Kiva::JsonField{"Desc", &MonsterTable::Desc},
            Kiva::JsonField{"Tier", &MonsterTable::Tier},
            Kiva::JsonField{"Atk", &MonsterTable::Atk},
            Kiva::JsonField{"HP", &MonsterTable::HP},
            Kiva::JsonField{"Spd", &MonsterTable::Spd},
            Kiva::JsonField{"Skill", &MonsterTable::Skill}
        };
    }
};

}  // namespace Tavo::Game::Conf
