#pragma once
// Configuration row BoardTemplateTable: board templates: the barrier cells of a wave's board.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct BoardTemplateTable {
    // template id
    int ID = 0;
    // barrier cells, numbered from 1 in row order over the board's width; a mirrored layout reflects each row
    std::vector<int> Map;

    static constexpr std::string_view TableName = "BoardTemplateTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &BoardTemplateTable::ID;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"ID", &BoardTemplateTable::ID},
            Kiva::JsonField{"Map", &BoardTemplateTable::Map}
        };
    }
};

}  // namespace Tavo::Game::Conf
