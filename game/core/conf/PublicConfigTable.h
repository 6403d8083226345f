#pragma once
// Configuration row PublicConfigTable: public settings; Value is parsed per setting id.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <string>
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct PublicConfigTable {
    // setting id
    int ID = 0;
    // setting name (not read)
    std::string Name;
    // description (not read)
    std::string Desc;
    // the value text
    std::string Value;

    static constexpr std::string_view TableName = "PublicConfigTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &PublicConfigTable::ID;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"ID", &PublicConfigTable::ID},
            Kiva::JsonField{"Name", &PublicConfigTable::Name},
            Kiva::JsonField{"Desc", &PublicConfigTable::Desc},
            Kiva::JsonField{"Value", &PublicConfigTable::Value}
        };
    }
};

}  // namespace Tavo::Game::Conf
