#pragma once
// LevelModule: the player's progress through the stages — which levels are
// unlocked and cleared, which of each level's three first-clear wave rewards
// are claimable (1) or claimed (2), and which level is selected. A win clears
// the level and unlocks the next; a loss makes the rewards the reached wave
// earned claimable. Everything is saved at once after each change:
//   "DRAQMainLevel" / "DRAQEliteLevel": {"LevelDatas":[<LevelData>...]} of the
//       unlocked entries in list order;
//   "DRAQLevelRecord": "<recordLevel>|<recordEliteLevel>", first run "0|-1".
// The main list (type 1) is what every screen uses; the elite list (type 2)
// holds the same rows and advances only with main wins.
//
// The module also holds each stage's monster roster and the stage drop
// rewards (LevelModuleMonsters.cpp).
//
// Saved text that cannot be read (not JSON, a record without "|", more saved
// levels than configured) is logged as an error naming the key; the module
// runs on the first-run state for that key and writes it only at the next
// change of it.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/core/GameModuleBase.h"
#include "game/core/conf/BossMonsterTable.h"
#include "game/core/conf/ItemTable.h"
#include "game/core/conf/LevelFirstClearTable.h"
#include "game/core/conf/LevelRewardTable.h"
#include "game/core/modules/BaseItemData.h"

namespace Tavo::Game {

class ItemModule;
class DropModule;

struct LevelData {
    int LevelIndex = 0;
    std::vector<int> ClaimableStateList{0, 0, 0};
    bool IsClear = false;
    bool IsUnlock = false;

    LevelData() = default;
    explicit LevelData(int levelIndex) : LevelIndex(levelIndex) {}
};

struct BaseLevelShowItemRewardData {
    LevelData levelData;
    int Stage = 0;
    std::vector<BaseItemData> RewardData;
};

struct LevelMonsterData {
    int MonsterId = 0;
    int MonsterType = 0;
    std::string MonsterIcon;
    int MonsterCount = 0;
};
using LevelMonsterRoster = std::vector<std::pair<int, LevelMonsterData>>;  // monster id → line, first-added order

class LevelModule : public GameModuleBase {
public:
    static constexpr int MAIN_LEVEL_STAGE_THRESHOLD = 2000;
    static constexpr int REWARD_STATE_UNCLAIMED = 0;
    static constexpr int REWARD_STATE_CLAIMABLE = 1;
    static constexpr int REWARD_STATE_CLAIMED = 2;
    static constexpr int NORMAL_MONSTER_TYPE = 1;
    static constexpr int ELITE_MONSTER_TYPE = 2;
    static constexpr int BOSS_MONSTER_TYPE = 3;

    void Init() override;

    bool ProcessLevelResult(bool isWin, int levelType, int levelIndex, int waveNumber, const std::vector<BaseItemData>& rewards);
    std::vector<BaseItemData> ClaimFirstClearRewards(int levelIndex, int levelType);
    std::vector<BaseItemData> GetFirstClearRewards(int levelType, int levelIndex) const;
    void SetLevelInfo(int level, int levelModule);
    std::array<int, 2> GetLevelInfo() const { return selectLevelInfo; }
    int GetRecordLevel(int type) const { return type == 1 ? recordLevel : recordEliteLevel; }
    BaseLevelShowItemRewardData* GetLevelRewardInfo(int level, int levelModule);
    std::vector<BaseLevelShowItemRewardData>& GetAllLevelRewardInfo(int levelModule);
    std::vector<BaseLevelShowItemRewardData>& GetLevelDataList(int levelType);
    LevelData* GetLevelData(int levelType, int levelIndex);
    const Conf::LevelFirstClearTable* GetLevelFirstClearTable(int levelIndex, int levelType) const;
    int GetCurrentLevelStage() const;
    const Conf::LevelFirstClearTable* GetCurrentLevelTable() const;
    int GetLastClearedMainLevel() const { return FindLastClearedIndex(mainLevelShowItemRewardDataList); }
    int GetLastClearedEliteLevel() const { return FindLastClearedIndex(eliteLevelShowItemRewardDataList); }
    const std::vector<int>& GetRedDotStatus();
    int GetWaveState(int levelType, int levelIndex, int wave) const;
    bool UpdateMainProgress(int nextIndex);
    bool UpdateEliteProgress(int nextIndex, int mainProgress);
    int maxLevelIndex() const { return maxLevel; }

    // Stage rosters and drop rewards -------------------------------------------
    const LevelMonsterRoster* GetLevelMonsterDataTable(int levelStage) const;
    const LevelMonsterRoster* GetMonsterData(int levelStage) const { return GetLevelMonsterDataTable(levelStage); }
    const LevelMonsterRoster* GetCurrentLevelLevelMonsterDataTable() const;
    const Conf::LevelRewardTable* GetLevelRewardTable(int levelStage) const;
    std::vector<BaseItemData> GetLevelDropReward(int levelStage, int type) const;
    std::vector<BaseItemData> GetMainLevelResultReward(const std::vector<BaseItemData>& fastRaidConsumeItemData);
    int GetLevelStage(int levelIndex, bool isElite) const;
    int CalculateWeaponDrawings(int currentType, int requiredType, int monsterCount, const std::vector<std::vector<int>>& wpMat);
    void ProcessEliteMonster(const Conf::LevelRewardTable& row, int type, const LevelMonsterData& data, int& coin, int weaponDrawings) const;
    void ProcessBossMonster(const Conf::LevelRewardTable& row, int type, const LevelMonsterData& data, int& coin, int weaponDrawings) const;
    void AddReward(std::vector<BaseItemData>& rewards, int count, const Conf::ItemTable* item) const;

    static int FindLastClearedIndex(const std::vector<BaseLevelShowItemRewardData>& list);
    static std::string ToSavedText(const std::vector<BaseLevelShowItemRewardData>& list);

private:
    void BuildRewardTables();
    void BuildMonsterRefreshTotals();
    void BuildMonsterRosters();
    void BuildEntries();
    void LoadProgress();
    bool LoadList(const std::string& key, std::vector<BaseLevelShowItemRewardData>& list);
    void SaveLevelProgress(int levelType);
    void SaveRecords();
    void HandleLossCondition(int levelType, int levelIndex, int waveNumber, LevelData& levelData);
    void HandleWinCondition(int levelType, int levelIndex, LevelData& levelData);
    void UpdateLevelProgression(int levelType, int levelIndex, std::vector<BaseLevelShowItemRewardData>& list);
    bool CheckRedDot(const std::vector<BaseLevelShowItemRewardData>& list, int moduleType) const;
    std::vector<BaseLevelShowItemRewardData>& ListOf(int levelType) {
        return levelType == 1 ? mainLevelShowItemRewardDataList : eliteLevelShowItemRewardDataList;
    }
    const std::vector<BaseLevelShowItemRewardData>& ListOf(int levelType) const {
        return levelType == 1 ? mainLevelShowItemRewardDataList : eliteLevelShowItemRewardDataList;
    }
    BaseItemData RewardStack(int itemId, int count) const;

    std::vector<const Conf::LevelFirstClearTable*> mainLevelFirstClearTables, eliteLevelFirstClearTables;
    std::vector<BaseLevelShowItemRewardData> mainLevelShowItemRewardDataList, eliteLevelShowItemRewardDataList;
    int maxLevel = -1;
    std::array<int, 2> selectLevelInfo{0, 1};
    int recordLevel = -1;
    int recordEliteLevel = -1;
    std::vector<int> redList{0, 0};
    ItemModule* itemModule = nullptr;
    DropModule* dropModule = nullptr;

    std::map<int, const Conf::LevelRewardTable*> levelRewardDic;
    std::map<int, std::vector<const Conf::BossMonsterTable*>> bossMonsterTableDic;
    std::map<int, std::array<int, 4>> monsterRefreshDic;
    std::map<int, LevelMonsterRoster> levelMonsterDataDic;
    const Conf::ItemTable* coinData = nullptr;
};

}  // namespace Tavo::Game
