// LevelModule: the stage monster rosters and the stage drop rewards, built
// once in Init.
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/core/ConfigManager.h"
#include "game/core/Game.h"
#include "game/core/modules/DropModule.h"
#include "game/core/modules/ItemModule.h"
#include "game/core/modules/LevelModule.h"

namespace Tavo::Game {
namespace {

// Merges by id with a linear scan over a vector, which keeps the lines in first-added order. For
// example, a boss added as id 5, type 3, count 1 and then found in a slot with a total of 10 stays
// one type 3 line with count 11.
void AddToRoster(LevelMonsterRoster& roster, int id, int type, const std::string& icon, int count) {
    for (auto& [key, line] : roster) {
        if (key == id) {
            line.MonsterCount += count;  // type and portrait stay those of the first addition
            return;
        }
    }
    roster.emplace_back(id, LevelMonsterData{id, type, icon, count});
}

// A unit without a table row gets an empty portrait, so its roster line is still built.
std::string PortraitOf(int unitKey) {
    const auto* row = ConfigManager::instance()->CharaTableLoader.FindById(unitKey);
    return row ? row->Portrait : std::string();
}

}  // namespace

// Fills the lookups that the roster and drop code read, so it has to run before
// BuildMonsterRosters. The maps hold borrowed pointers to rows owned by the config loaders. A
// later reward row of the same stage replaces the earlier one, while boss rows of one stage
// accumulate.
void LevelModule::BuildRewardTables() {
    ConfigManager* config = ConfigManager::instance();
    for (const auto& row : config->LevelRewardTableLoader.GetAllItems()) levelRewardDic[row->Stage] = row.get();
    for (const auto& row : config->BossMonsterTableLoader.GetAllItems()) bossMonsterTableDic[row->Stage].push_back(row.get());
    // Without the item module coinData stays null, and AddReward then adds no coin stack.
    coinData = itemModule ? itemModule->GetItemJosnData(config->CoinId) : nullptr;
}

// Sums the four slot counts over all rows sharing a template number; an absent count adds 0. Two
// rows of one template with Mon1Cnt 5 and 3 give totals[0] = 8.
void LevelModule::BuildMonsterRefreshTotals() {
    for (const auto& row : ConfigManager::instance()->MonsterRefreshTemplateTableLoader.GetAllItems()) {
        auto& totals = monsterRefreshDic[row->TmplNo];  // zero-initialised on first use
        totals[0] += row->Mon1Cnt.value_or(0);
        totals[1] += row->Mon2Cnt.value_or(0);
        totals[2] += row->Mon3Cnt.value_or(0);
        totals[3] += row->Mon4Cnt.value_or(0);
    }
}

void LevelModule::BuildMonsterRosters() {
    for (const auto& row : ConfigManager::instance()->MonsterRefreshTableLoader.GetAllItems()) {
        LevelMonsterRoster roster;
        // Bosses go in before the slots, so they lead the roster and a monster listed in both
        // places keeps its boss type. Each boss row counts as one monster.
        if (auto it = bossMonsterTableDic.find(row->Key); it != bossMonsterTableDic.end())
            for (const auto* boss : it->second)
                if (boss->MonID != 0) AddToRoster(roster, boss->MonID, boss->Montype, PortraitOf(boss->MonID), 1);
        const std::optional<int> slots[4] = {row->Monster1, row->Monster2, row->Monster3, row->Monster4};
        const auto totals = monsterRefreshDic.find(row->SpawnTmpl);
        for (int s = 0; s < 4; ++s) {
            if (!slots[s]) continue;
            // A template without totals gives count 0: the monster is still listed in the roster,
            // but the coin sum skips it.
            const int count = totals == monsterRefreshDic.end() ? 0 : totals->second[static_cast<std::size_t>(s)];
            AddToRoster(roster, *slots[s], NORMAL_MONSTER_TYPE, PortraitOf(*slots[s]), count);
        }
        levelMonsterDataDic[row->Key] = std::move(roster);  // a later row of the same key replaces
    }
}

// Returns a pointer into the map, or null for a stage without a roster, so callers must check it.
// The roster stays owned by the module.
const LevelMonsterRoster* LevelModule::GetLevelMonsterDataTable(int levelStage) const {
    auto it = levelMonsterDataDic.find(levelStage);
    return it == levelMonsterDataDic.end() ? nullptr : &it->second;
}

const LevelMonsterRoster* LevelModule::GetCurrentLevelLevelMonsterDataTable() const {
    return GetLevelMonsterDataTable(GetCurrentLevelStage());
}

const Conf::LevelRewardTable* LevelModule::GetLevelRewardTable(int levelStage) const {
    auto it = levelRewardDic.find(levelStage);
    return it == levelRewardDic.end() ? nullptr : it->second;
}

// A count of zero or less, or a missing item, leaves the list untouched, so an empty list means
// there was nothing to give.
void LevelModule::AddReward(std::vector<BaseItemData>& rewards, int count, const Conf::ItemTable* item) const {
    if (count <= 0 || !item) return;
    rewards.emplace_back(item->ID, count, item->Rarity);
}

void LevelModule::ProcessEliteMonster(const Conf::LevelRewardTable& row, int, const LevelMonsterData& data, int& coin,
                                      int) const {
    coin += row.EliteCoin * data.MonsterCount;
}

void LevelModule::ProcessBossMonster(const Conf::LevelRewardTable& row, int, const LevelMonsterData& data, int& coin,
                                     int) const {
    coin += row.BOSSCoin * data.MonsterCount;
}

// Adds up coins per roster line by monster type and returns at most one coin stack. With MobCoin 2
// and BOSSCoin 50, ten normal monsters and one boss give 10 * 2 + 1 * 50 = 70. The result is empty
// for an unknown stage, a zero sum or a missing coin item.
std::vector<BaseItemData> LevelModule::GetLevelDropReward(int levelStage, int /*type*/) const {
    const auto* reward = GetLevelRewardTable(levelStage);
    const auto* roster = GetLevelMonsterDataTable(levelStage);
    if (!reward || !roster) {
        Kiva::Log::Error(Kiva::FormatIndexed("无效关卡阶段：{0}", levelStage));
        return {};
    }
    int coins = 0;
    for (const auto& [id, line] : *roster) {
        if (line.MonsterCount <= 0) continue;
        switch (line.MonsterType) {
            case NORMAL_MONSTER_TYPE: coins += line.MonsterCount * reward->MobCoin; break;
            case ELITE_MONSTER_TYPE: ProcessEliteMonster(*reward, line.MonsterType, line, coins, 0); break;
            case BOSS_MONSTER_TYPE: ProcessBossMonster(*reward, line.MonsterType, line, coins, 0); break;
            default: break;
        }
    }
    std::vector<BaseItemData> rewards;
    AddReward(rewards, coins, coinData);
    return rewards;
}

// Clamps instead of failing: a negative index or an empty list gives 0, and an index past the end
// gives the last entry's stage. In a list of 20, index 25 reads entry 19.
int LevelModule::GetLevelStage(int levelIndex, bool isElite) const {
    if (levelIndex < 0) return 0;
    const auto& list = isElite ? eliteLevelShowItemRewardDataList : mainLevelShowItemRewardDataList;
    if (list.empty()) return 0;
    if (levelIndex >= static_cast<int>(list.size())) return list.back().Stage;
    return list[static_cast<std::size_t>(levelIndex)].Stage;
}

std::vector<BaseItemData> LevelModule::GetMainLevelResultReward(const std::vector<BaseItemData>& fastRaidConsumeItemData) {
    const int index = FindLastClearedIndex(mainLevelShowItemRewardDataList);
    const int stage = GetLevelStage(index, false);
    std::vector<BaseItemData> drop = GetLevelDropReward(stage, 1);
    if (drop.empty()) Kiva::Log::Warning(Kiva::FormatIndexed("获得关卡掉落奖励失败 level:{0}", index));
    if (itemModule) {
        itemModule->ChangeItemData(&fastRaidConsumeItemData);
        itemModule->ChangeItemData(&drop);
    }
    return drop;
}

// The first cell of each row is an amount. When the types differ, every monster yields the first
// row's amount; otherwise a weighted draw decides how often each row counts. Row amounts 1 and 3
// with times 4 and 2 give 4 * 1 + 2 * 3 = 10.
int LevelModule::CalculateWeaponDrawings(int currentType, int requiredType, int monsterCount,
                                         const std::vector<std::vector<int>>& wpMat) {
    if (wpMat.empty() || wpMat[0].empty()) return 0;
    if (currentType != requiredType) return monsterCount * wpMat[0][0];
    // Looked up on first need and cached in the member, which is why this method is not const.
    if (!dropModule) dropModule = Game::Instance()->GetModule<DropModule>();
    if (!dropModule) return 0;
    const std::vector<int> times = dropModule->CalculateWeightedResults(wpMat, monsterCount);
    int sum = 0;
    // The index into wpMat is not checked against its size, so the draw must return no more
    // entries than there are rows.
    for (std::size_t i = 0; i < times.size(); ++i) sum += times[i] * (wpMat[i].empty() ? 0 : wpMat[i][0]);
    return sum;
}

}  // namespace Tavo::Game
