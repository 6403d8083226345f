#pragma once
// GameDefInfo: fixed game definitions shared by the modules and the screens —
// saved-data keys, the talent levels with special icons and unit unlocks, the
// colour and name tables of the unit tiers, the buffs of the battle's detail
// popup, and the skeletal-animation folder. Built once on first use; never
// changes. A lookup of a tier or buff id a table lacks is the caller's error:
// the tables' find helpers give null for it.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Tavo::Game {

struct GameDefInfo {
    static constexpr std::string_view GameName = "DRAQ";
    static inline bool IsDev = false;
    static constexpr std::string_view SkeletonFolder = "Game/Skelm/";
    static constexpr std::string_view DefaultSkeletonAnimation = "idle";

    static inline const std::string AudioSaveKey = "DRAQAudio";
    static inline const std::string ItemSaveKey = "DRAQItem";
    static inline const std::string MainLevelSaveKey = "DRAQMainLevel";
    static inline const std::string EliteLevelSaveKey = "DRAQEliteLevel";
    static inline const std::string LevelRecordSaveKey = "DRAQLevelRecord";
    static inline const std::string TimeSaveKey = "DRAQTime";
    static inline const std::string TalentLevelSaveKey = "DRAQTalentLevel";
    static inline const std::string UnitsSaveKey = "DRAQUnits";
    static inline const std::string TasksSaveKey = "DRAQTasks";
    static inline const std::string ShopSaveKey = "DRAQShop";
    static inline const std::string StaminaSaveKey = "DRAQStamina";

    static inline const std::vector<int> SpecialTalentType = {3, 6, 9, 12, 15, 20, 25, 30, 35, 40, 45, 50};
    static inline const std::vector<int> FightSelectSkillType = {3};
    static inline const std::vector<int> AddStepNumber = {3, 9, 20, 35, 45, 50};
    static inline const std::vector<int> MasterMedicament_1 = {6};
    static inline const std::vector<int> MasterMedicament_2 = {25};
    static inline const std::vector<int> MasterMedicament_3 = {40};
    static inline const std::vector<int> pharmaceuticalEnhancement = {15};
    static inline const std::vector<int> InitialRanger = {12};
    static inline const std::vector<int> InitialCommander = {30};
    static inline const std::map<int, int> TalentMasterMedicamentUnlockId = {{6, 20003}, {25, 20004}, {40, 20005}};

    // Through UIUtils::ConvertHexToColor, in order.
    static std::vector<Kiva::Color> ConvertHexToColors(const std::vector<std::string>& hexValues);

    static const std::map<int, std::vector<Kiva::Color>>& SkillQualityColorDict();
    static const std::map<int, std::string>& SkillQualityDescDict();
    static const std::map<int, std::vector<Kiva::Color>>& UnitDetailsColorDict();
    // Buff id → [text key of the description, icon name in the atlas].
    static const std::map<int, std::array<std::string, 2>>& BuffDescDict();
    static const std::map<int, Kiva::Color>& DetailsQualityColorDict();
};

}  // namespace Tavo::Game
