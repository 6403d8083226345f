#pragma once
// Configuration row BuffTable: buffs. Every filled attribute column becomes a
// modifier of the battle attribute of the same name (AggroRngPct, CrtRes and
// SkillCDFlat are not attributes).
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct BuffTable {
    // buff id
    int ID = 0;
    // display texts
    std::string Name;
    std::string Desc;
    std::string ParaDesc;
    // display parameters
    std::vector<int> Para;
    // trigger type
    std::optional<int> TrgType;
    // trigger parameter and chance
    std::optional<int> TrgPara;
    std::optional<int> TrgChance;
    // flat cool-down change
    std::optional<int> SkillCDFlat;
    // attribute value
    std::optional<int> SkillCDPct;
    // how the duration is counted; empty counts as 2
    std::optional<int> BUFFDurationType;
    // the duration's parameter
    std::optional<int> BUFFDurationPara;
    // attribute value
    std::optional<int> Number;
    std::optional<float> Multi;
    // range change in percent
    std::optional<float> AggroRngPct;
    // attribute values
    std::optional<int> BulletCnt;
    std::optional<int> Penetration;
    std::optional<int> Bounce;
    // attribute values (seconds)
    std::optional<float> Duration;
    std::optional<float> DmgIntvl;
    // attribute value
    std::optional<int> DmgCnt;
    // attribute values
    std::optional<float> DmgRngPct;
    std::optional<float> BulletRngPct;
    std::optional<float> AtkFlat;
    std::optional<float> AtkPct;
    std::optional<float> MaxHpFlat;
    std::optional<float> MaxHpPct;
    std::optional<float> SheildCvt;
    std::optional<float> SheildPct;
    std::optional<float> SpdPct;
    std::optional<float> CrtRate;
    std::optional<float> CrtRes;
    std::optional<float> CrtDmg;
    std::optional<float> CrtDmgRes;
    std::optional<float> HitRate;
    std::optional<float> DodgeRate;
    std::optional<float> Lifesteal;
    std::optional<float> DmgRefl;
    std::optional<float> CDPct;
    std::optional<float> AtkSpd;
    std::optional<float> DmgDeal;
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
    std::optional<int> PhysicalTaken;
    std::optional<int> FireTaken;
    std::optional<int> IceTaken;
    std::optional<int> ThunderTaken;
    std::optional<int> LightTaken;
    std::optional<int> DarkTaken;
    // buff ids that exclude this buff
    std::vector<std::optional<int>> MutExBuff;
    // buff ids that this buff replaces
    std::vector<std::optional<int>> ReplaceBUff;
    // stacking: 1 a new buff replaces the held one; -1 a new one is refused while
    // one is held; n > 1 at most n held at once; 0 or empty no limit
    std::optional<int> Stack;

    static constexpr std::string_view TableName = "BuffTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &BuffTable::ID;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"ID", &BuffTable::ID},
            Kiva::JsonField{"Name", &BuffTable::Name},
            Kiva::JsonField{"Desc", &BuffTable::Desc},
            Kiva::JsonField{"ParaDesc", &BuffTable::ParaDesc},
            Kiva::JsonField{"Para", &BuffTable::Para},
            Kiva::JsonField{"TrgType", &BuffTable::TrgType},
            Kiva::JsonField{"TrgPara", &BuffTable::TrgPara},
            Kiva::JsonField{"TrgChance", &BuffTable::TrgChance},
            Kiva::JsonField{"SkillCDFlat", &BuffTable::SkillCDFlat},
            Kiva::JsonField{"SkillCDPct", &BuffTable::SkillCDPct},
            Kiva::JsonField{"BUFFDurationType", &BuffTable::BUFFDurationType},
            Kiva::JsonField{"BUFFDurationPara", &BuffTable::BUFFDurationPara},
            Kiva::JsonField{"Number", &BuffTable::Number},
            Kiva::JsonField{"Multi", &BuffTable::Multi},
            Kiva::JsonField{"AggroRngPct", &BuffTable::AggroRngPct},
            Kiva::JsonField{"BulletCnt", &BuffTable::BulletCnt},
            Kiva::JsonField{"Penetration", &BuffTable::Penetration},
            Kiva::JsonField{"Bounce", &BuffTable::Bounce},
            Kiva::JsonField{"Duration", &BuffTable::Duration},
            Kiva::JsonField{"DmgIntvl", &BuffTable::DmgIntvl},
            Kiva::JsonField{"DmgCnt", &BuffTable::DmgCnt},
            Kiva::JsonField{"DmgRngPct", &BuffTable::DmgRngPct},
            Kiva::JsonField{"BulletRngPct", &BuffTable::BulletRngPct},
            Kiva::JsonField{"AtkFlat", &BuffTable::AtkFlat},
            Kiva::JsonField{"AtkPct", &BuffTable::AtkPct},
            Kiva::JsonField{"MaxHpFlat", &BuffTable::MaxHpFlat},
            Kiva::JsonField{"MaxHpPct", &BuffTable::MaxHpPct},
            Kiva::JsonField{"SheildCvt", &BuffTable::SheildCvt},
            Kiva::JsonField{"SheildPct", &BuffTable::SheildPct},
            Kiva::JsonField{"SpdPct", &BuffTable::SpdPct},
            Kiva::JsonField{"CrtRate", &BuffTable::CrtRate},
            Kiva::JsonField{"CrtRes", &BuffTable::CrtRes},
            Kiva::JsonField{"CrtDmg", &BuffTable::CrtDmg},
            Kiva::JsonField{"CrtDmgRes", &BuffTable::CrtDmgRes},
            Kiva::JsonField{"HitRate", &BuffTable::HitRate},
            Kiva::JsonField{"DodgeRate", &BuffTable::DodgeRate},
            Kiva::JsonField{"Lifesteal", &BuffTable::Lifesteal},
            Kiva::JsonField{"DmgRefl", &BuffTable::DmgRefl},
            Kiva::JsonField{"CDPct", &BuffTable::CDPct},
            Kiva::JsonField{"AtkSpd", &BuffTable::AtkSpd},
            Kiva::JsonField{"DmgDeal", &BuffTable::DmgDeal},
            Kiva::JsonField{"DmgTaken", &BuffTable::DmgTaken},
            Kiva::JsonField{"BossDmgDeal", &BuffTable::BossDmgDeal},
            Kiva::JsonField{"BossDmgTaken", &BuffTable::BossDmgTaken},
            Kiva::JsonField{"HealDeal", &BuffTable::HealDeal},
            Kiva::JsonField{"HealTaken", &BuffTable::HealTaken},
            Kiva::JsonField{"SheildDeal", &BuffTable::SheildDeal},
            Kiva::JsonField{"SheildTaken", &BuffTable::SheildTaken},
            Kiva::JsonField{"PhysicalDeal", &BuffTable::PhysicalDeal},
            Kiva::JsonField{"FireDeal", &BuffTable::FireDeal},
            Kiva::JsonField{"IceDeal", &BuffTable::IceDeal},
            Kiva::JsonField{"ThunderDeal", &BuffTable::ThunderDeal},
            Kiva::JsonField{"LightDeal", &BuffTable::LightDeal},
            Kiva::JsonField{"DarkDeal", &BuffTable::DarkDeal},
            Kiva::JsonField{"PhysicalTaken", &BuffTable::PhysicalTaken},
            Kiva::JsonField{"FireTaken", &BuffTable::FireTaken},
            Kiva::JsonField{"IceTaken", &BuffTable::IceTaken},
            Kiva::JsonField{"ThunderTaken", &BuffTable::ThunderTaken},
            Kiva::JsonField{"LightTaken", &BuffTable::LightTaken},
            Kiva::JsonField{"DarkTaken", &BuffTable::DarkTaken},
            Kiva::JsonField{"MutExBuff", &BuffTable::MutExBuff},
            Kiva::JsonField{"ReplaceBUff", &BuffTable::ReplaceBUff},
            Kiva::JsonField{"Stack", &BuffTable::Stack}
        };
    }
};

}  // namespace Tavo::Game::Conf
