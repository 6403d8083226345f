#pragma once
// Configuration row ItemTable: items.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct ItemTable {
    // item id
    int ID = 0;
    // display name
    std::string Name;
    // caption text
    std::string Caption;
    // item type
    std::optional<int> Type;
    // quality given to stacks of this item
    int Rarity = 0;
    // description
    std::string Desc;
    // where the item comes from
    std::vector<int> Source;
    // English texts, copied over Name and Desc in English
    std::string Name_en;
    std::string Desc_en;

    static constexpr std::string_view TableName = "ItemTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &ItemTable::ID;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"ID", &ItemTable::ID},
            Kiva::JsonField{"Name", &ItemTable::Name},
            Kiva::JsonField{"Caption", &ItemTable::Caption},
            Kiva::JsonField{"Type", &ItemTable::Type},
            Kiva::JsonField{"Rarity", &ItemTable::Rarity},
            Kiva::JsonField{"Desc", &ItemTable::Desc},
            Kiva::JsonField{"Source", &ItemTable::Source},
            Kiva::JsonField{"Name_en", &ItemTable::Name_en},
            Kiva::JsonField{"Desc_en", &ItemTable::Desc_en}
        };
    }
};

}  // namespace Tavo::Game::Conf
