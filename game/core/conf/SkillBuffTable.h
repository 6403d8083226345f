#pragma once
// Configuration row SkillBuffTable: skills. Multi, AggroRng, Knockback,
// BulletCnt, Penetration, Bounce, Duration, DmgIntvl, DmgCnt, DmgRng,
// BulletRng, BulletSpd, ElmtTyPe and ReplaceSkill, when filled, are attribute
// values of the skill.
// Filled by the JSON reader; plain data, read-only after loading (apart from the
// English texts copied in at boot).
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/io/JsonField.h"

namespace Tavo::Game::Conf {

struct SkillBuffTable {
    // skill id
    int ID = 0;
    // display texts
    std::string Name;
    std::string Desc;
    // icon name
    std::string Icon;
    // sub-effect ids
    std::vector<int> SubEffect;
    // 1 fires on its cool-down; 7 is a sub-skill of the skill TrgPara
    std::optional<int> TrgType;
    // with trigger 1 the cool-down in milliseconds (empty: 1)
    std::optional<int> TrgPara;
    // trigger chance
    std::optional<int> TrgChance;
    // target selection and its parameter
    std::optional<int> TargetType;
    std::optional<int> TargetPara;
    // kind of effect
    std::optional<int> EffectType;
    // buff id applied
    std::optional<int> Buff;
    // base value
    std::optional<int> Base;
    // attribute values
    std::optional<int> Multi;
    std::optional<int> Knockback;
    // attack range in pixels (empty: 99.99 world units)
    std::optional<int> AggroRng;
    // attribute values
    std::optional<int> BulletCnt;
    std::optional<int> Penetration;
    std::optional<int> Bounce;
    // attribute values (seconds)
    std::optional<float> Duration;
    std::optional<float> DmgIntvl;
    // attribute values
    std::optional<int> DmgCnt;
    std::optional<int> DmgRng;
    std::optional<int> BulletRng;
    std::optional<int> BulletSpd;
    std::optional<int> ElmtTyPe;
    std::optional<int> ReplaceSkill;
    // display parameter text
    std::string ParaDesc;
    // display parameter
    std::optional<int> Para;

    static constexpr std::string_view TableName = "SkillBuffTable";
    // The integer column the table is indexed by.
    static constexpr auto KeyField = &SkillBuffTable::ID;

    static constexpr auto JsonFields() {
        return std::tuple{
            Kiva::JsonField{"ID", &SkillBuffTable::ID},
            Kiva::JsonField{"Name", &SkillBuffTable::Name},
            Kiva::JsonField{"Desc", &SkillBuffTable::Desc},
            Kiva::JsonField{"Icon", &SkillBuffTable::Icon},
            Kiva::JsonField{"SubEffect", &SkillBuffTable::SubEffect},
            Kiva::JsonField{"TrgType", &SkillBuffTable::TrgType},
            Kiva::JsonField{"TrgPara", &SkillBuffTable::TrgPara},
            Kiva::JsonField{"TrgChance", &SkillBuffTable::TrgChance},
            Kiva::JsonField{"TargetType", &SkillBuffTable::TargetType},
            Kiva::JsonField{"TargetPara", &SkillBuffTable::TargetPara},
            Kiva::JsonField{"EffectType", &SkillBuffTable::EffectType},
            Kiva::JsonField{"Buff", &SkillBuffTable::Buff},
            Kiva::JsonField{"Base", &SkillBuffTable::Base},
            Kiva::JsonField{"Multi", &SkillBuffTable::Multi},
            Kiva::JsonField{"Knockback", &SkillBuffTable::Knockback},
            Kiva::JsonField{"AggroRng", &SkillBuffTable::AggroRng},
            Kiva::JsonField{"BulletCnt", &SkillBuffTable::BulletCnt},
            Kiva::JsonField{"Penetration", &SkillBuffTable::Penetration},
            Kiva::JsonField{"Bounce", &SkillBuffTable::Bounce},
            Kiva::JsonField{"Duration", &SkillBuffTable::Duration},
            Kiva::JsonField{"DmgIntvl", &SkillBuffTable::DmgIntvl},
            Kiva::JsonField{"DmgCnt", &SkillBuffTable::DmgCnt},
            Kiva::JsonField{"DmgRng", &SkillBuffTable::DmgRng},
            Kiva::JsonField{"BulletRng", &SkillBuffTable::BulletRng},
            Kiva::JsonField{"BulletSpd", &SkillBuffTable::BulletSpd},
            Kiva::JsonField{"ElmtTyPe", &SkillBuffTable::ElmtTyPe},
            Kiva::JsonField{"ReplaceSkill", &SkillBuffTable::ReplaceSkill},
            Kiva::JsonField{"ParaDesc", &SkillBuffTable::ParaDesc},
            Kiva::JsonField{"Para", &SkillBuffTable::Para}
        };
    }
};

}  // namespace Tavo::Game::Conf
