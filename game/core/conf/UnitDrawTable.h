#pragma once
// Configuration row UnitDrawTable: shop draw weights.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct UnitDrawTable {
    // row id
    int Key = 0;
    // draw template; the shop uses template 1
    int TmplID = 0;
    // applies to the shop opened when the wave reached is Wave + 1
    int Wave = 0;
    // five weights for unit tiers 10 to 14; 0 or less leaves the tier out
    std::vector<int> Weight;

    static constexpr std::string_view TableName = "UnitDrawTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &UnitDrawTable::Key;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Key", &UnitDrawTable::Key},
            Kiva::JsonField{"TmplID", &UnitDrawTable::TmplID},
            Kiva::JsonField{"Wave", &UnitDrawTable::Wave},
            Kiva::JsonField{"Weight", &UnitDrawTable::Weight}
        };
    }
};

}  // namespace Tavo::Game::Conf
