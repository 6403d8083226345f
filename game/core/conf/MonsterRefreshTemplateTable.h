#pragma once
// Configuration row MonsterRefreshTemplateTable: wave templates; a stage has
// as many waves as its template has rows.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct MonsterRefreshTemplateTable {
    // row id
    int Key = 0;
    // template number
    int TmplNo = 0;
    // wave number, 1 up to the template's row count
    std::optional<int> Wave;
    // monsters of slots 1 to 4 the wave spawns
    std::optional<int> Mon1Cnt;
    std::optional<int> Mon2Cnt;
    std::optional<int> Mon3Cnt;
    std::optional<int> Mon4Cnt;
    // bounds of the delay between spawns, milliseconds
    int IntervalMin = 0;
    int IntervalMax = 0;
    // wave event
    std::optional<int> Event;

    static constexpr std::string_view TableName = "MonsterRefreshTemplateTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &MonsterRefreshTemplateTable::Key;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Key", &MonsterRefreshTemplateTable::Key},
            Kiva::JsonField{"TmplNo", &MonsterRefreshTemplateTable::TmplNo},
            Kiva::JsonField{"Wave", &MonsterRefreshTemplateTable::Wave},
            Kiva::JsonField{"Mon1Cnt", &MonsterRefreshTemplateTable::Mon1Cnt},
            Kiva::JsonField{"Mon2Cnt", &MonsterRefreshTemplateTable::Mon2Cnt},
            Kiva::JsonField{"Mon3Cnt", &MonsterRefreshTemplateTable::Mon3Cnt},
            Kiva::JsonField{"Mon4Cnt", &MonsterRefreshTemplateTable::Mon4Cnt},
            Kiva::JsonField{"IntervalMin", &MonsterRefreshTemplateTable::IntervalMin},
            Kiva::JsonField{"IntervalMax", &MonsterRefreshTemplateTable::IntervalMax},
            Kiva::JsonField{"Event", &MonsterRefreshTemplateTable::Event}
        };
    }
};

}  // namespace Tavo::Game::Conf
