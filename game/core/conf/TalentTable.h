#pragma once
// Configuration row TalentTable: the talent track, one row per talent in buying order.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct TalentTable {
    // talent level (1, 2, 3, ... in file order)
    int Key = 0;
    // display texts
    std::string Name;
    std::string Desc;
    // coins needed
    int MatCnt = 0;
    // when filled, drawn as a special talent
    std::optional<int> Type;
    // the attribute the talent raises and by how much
    std::optional<int> AtkFlat;
    std::optional<int> AtkPct;
    std::optional<int> HPFlat;
    std::optional<int> HPPct;
    std::optional<int> SHD;
    std::optional<int> CrtRate;
    std::optional<int> CrtRes;
    std::optional<int> CrtDmg;
    std::optional<int> CrtDmgRes;
    std::optional<int> HitRate;
    std::optional<int> DodgeRate;
    std::optional<int> Lifesteal;
    std::optional<int> DmgRefl;
    std::optional<int> CDPct;
    std::optional<int> AtkSpd;
    std::optional<int> DmgDeal;
    std::optional<int> DmgTaken;
    std::optional<int> BossDmgDeal;
    std::optional<int> BossDmgTaken;
    std::optional<int> HealDeal;
    std::optional<int> HealTaken;
    std::optional<int> SheildDeal;
    std::optional<int> SheildTaken;
    std::optional<int> PhysicalDeal;
    std::optional<int> FireDeal;
    std::optional<int> IceDeal;
    std::optional<int> ThunderDeal;
    std::optional<int> LightDeal;
    std::optional<int> DarkDeal;
    // special value
    std::optional<int> Sp;
    // English texts, copied over Name and Desc in English
    std::string Name_en;
    std::string Desc_en;

    static constexpr std::string_view TableName = "TalentTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &TalentTable::Key;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"Key", &TalentTable::Key},
            Kiva::JsonField{"Name", &TalentTable::Name},
            Kiva::JsonField{"Desc", &TalentTable::Desc},
            Kiva::JsonField{"MatCnt", &TalentTable::MatCnt},
            Kiva::JsonField{"Type", &TalentTable::Type},
            Kiva::JsonField{"AtkFlat", &TalentTable::AtkFlat},
            Kiva::JsonField{"AtkPct", &TalentTable::AtkPct},
            Kiva::JsonField{"HPFlat", &TalentTable::HPFlat},
            Kiva::JsonField{"HPPct", &TalentTable::HPPct},
            Kiva::JsonField{"SHD", &TalentTable::SHD},
            Kiva::JsonField{"CrtRate", &TalentTable::CrtRate},
            Kiva::JsonField{"CrtRes", &TalentTable::CrtRes},
            Kiva::JsonField{"CrtDmg", &TalentTable::CrtDmg},
            Kiva::JsonField{"CrtDmgRes", &TalentTable::CrtDmgRes},
            Kiva::JsonField{"HitRate", &TalentTable::HitRate},
            Kiva::JsonField{"DodgeRate", &TalentTable::DodgeRate},
            Kiva::JsonField{"Lifesteal", &TalentTable::Lifesteal},
            Kiva::JsonField{"DmgRefl", &TalentTable::DmgRefl},
            Kiva::JsonField{"CDPct", &TalentTable::CDPct},
            Kiva::JsonField{"AtkSpd", &TalentTable::AtkSpd},
            Kiva::JsonField{"DmgDeal", &TalentTable::DmgDeal},
            Kiva::JsonField{"DmgTaken", &TalentTable::DmgTaken},
            Kiva::JsonField{"BossDmgDeal", &TalentTable::BossDmgDeal},
            Kiva::JsonField{"BossDmgTaken", &TalentTable::BossDmgTaken},
            Kiva::JsonField{"HealDeal", &TalentTable::HealDeal},
            Kiva::JsonField{"HealTaken", &TalentTable::HealTaken},
            Kiva::JsonField{"SheildDeal", &TalentTable::SheildDeal},
            Kiva::JsonField{"SheildTaken", &TalentTable::SheildTaken},
            Kiva::JsonField{"PhysicalDeal", &TalentTable::PhysicalDeal},
            Kiva::JsonField{"FireDeal", &TalentTable::FireDeal},
            Kiva::JsonField{"IceDeal", &TalentTable::IceDeal},
            Kiva::JsonField{"ThunderDeal", &TalentTable::ThunderDeal},
            Kiva::JsonField{"LightDeal", &TalentTable::LightDeal},
            Kiva::JsonField{"DarkDeal", &TalentTable::DarkDeal},
            Kiva::JsonField{"Sp", &TalentTable::Sp},
            Kiva::JsonField{"Name_en", &TalentTable::Name_en},
            Kiva::JsonField{"Desc_en", &TalentTable::Desc_en}
        };
    }
};

}  // namespace Tavo::Game::Conf
