#pragma once
// Configuration row UnitUnlockTable: unlock rules of the units codex.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct UnitUnlockTable {
    // unit id (key in the unit table)
    int ID = 0;
    // name
    std::string Name;
    // codex category: 1 hero, 2 item
    int UnitType = 0;
    // 0 not in the codex, 1 unlocked from the start, 2 when stage Para starts, 3 at talent level Para
    int Type = 0;
    // the rule's stage id or talent level
    std::optional<int> Para;

    static constexpr std::string_view TableName = "UnitUnlockTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &UnitUnlockTable::ID;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"ID", &UnitUnlockTable::ID},
            Kiva::JsonField{"Name", &UnitUnlockTable::Name},
            Kiva::JsonField{"UnitType", &UnitUnlockTable::UnitType},
            Kiva::JsonField{"Type", &UnitUnlockTable::Type},
            Kiva::JsonField{"Para", &UnitUnlockTable::Para}
        };
    }
};

}  // namespace Tavo::Game::Conf
