#pragma once
// Configuration row TerrainEffectsTable: terrain per wave; a wave without a row has no terrain.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct TerrainEffectsTable {
    // row id
    int Key = 0;
    // terrain template, named by a stage's TerraTmpl
    int TempID = 0;
    // wave
    int Wave = 0;
    // first terrain kind and how many cells
    std::optional<int> Terra_1ID;
    std::optional<int> Terra_1Cnt;
    // second terrain kind and count
    std::optional<int> Terra_2ID;
    std::optional<int> Terra_2Cnt;

    static constexpr std::string_view TableName = "TerrainEffectsTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &TerrainEffectsTable::Key;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Key", &TerrainEffectsTable::Key},
            Kiva::JsonField{"TempID", &TerrainEffectsTable::TempID},
            Kiva::JsonField{"Wave", &TerrainEffectsTable::Wave},
            Kiva::JsonField{"Terra_1ID", &TerrainEffectsTable::Terra_1ID},
            Kiva::JsonField{"Terra_1Cnt", &TerrainEffectsTable::Terra_1Cnt},
            Kiva::JsonField{"Terra_2ID", &TerrainEffectsTable::Terra_2ID},
            Kiva::JsonField{"Terra_2Cnt", &TerrainEffectsTable::Terra_2Cnt}
        };
    }
};

}  // namespace Tavo::Game::Conf
