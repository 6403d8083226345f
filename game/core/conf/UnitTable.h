#pragma once
// Configuration row UnitTable: heroes, monsters and items of the battle.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct UnitTable {
    // unit id
    int Key = 0;
    // display name
    std::string Name;
    // name of the battle object template
    std::string Resource;
    // portrait sprite name
    std::string Portrait;
    // skeletal-animation data under "Game/Skelm/", with extension
    std::string SkelmPath;
    // description
    std::string Desc;
    // monster class: class-2 monsters are placed before class-1
    std::optional<int> Class;
    // 10-14 heroes and items by quality; 21 normal, 22 elite, 23 boss
    int Tier = 0;
    // base attack, hit points, speed (an entry with Atk is a hero, without an item)
    std::optional<int> Atk;
    std::optional<int> HP;
    std::optional<int> Spd;
    // food price in the shop
    std::optional<int> Price;
    // skill ids
    std::vector<int> Skill;
    // English texts, copied over Name and Desc in English
    std::string Name_en;
    std::string Desc_en;

    static constexpr std::string_view TableName = "UnitTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &UnitTable::Key;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Key", &UnitTable::Key},
            Kiva::JsonField{"Name", &UnitTable::Name},
            Kiva::JsonField{"Resource", &UnitTable::Resource},
            Kiva::JsonField{"Portrait", &UnitTable::Portrait},
            Kiva::JsonField{"SkelmPath", &UnitTable::SkelmPath},
            Kiva::JsonField{"Desc", &UnitTable::Desc},
            Kiva::JsonField{"Class", &UnitTable::Class},
            Kiva::JsonField{"Tier", &UnitTable::Tier},
            Kiva::JsonField{"Atk", &UnitTable::Atk},
            Kiva::JsonField{"HP", &UnitTable::HP},
            Kiva::JsonField{"Spd", &UnitTable::Spd},
            Kiva::JsonField{"Price", &UnitTable::Price},
            Kiva::JsonField{"Skill", &UnitTable::Skill},
            Kiva::JsonField{"Name_en", &UnitTable::Name_en},
            Kiva::JsonField{"Desc_en", &UnitTable::Desc_en}
        };
    }
};

}  // namespace Tavo::Game::Conf
