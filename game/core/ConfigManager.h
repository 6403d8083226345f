#pragma once
// ConfigManager: the sixteen configuration tables and the public settings read
// out of them.
//
// Creating it (the first instance() / Inst(), during boot) requests all sixteen
// tables from the remote asset tree in the same frame. Once every request has
// settled, successfully or not:
// - when all tables loaded, the public settings are parsed into the fields
//   below ("全局配置参数初始化完成"), and when the game runs in English the
//   English name and description columns of units, items and talents replace
//   the default ones;
// - when any table failed, "配置表加载失败，请检查JSON文件路径和格式" and the
//   error are logged, the failed table stays empty and the settings and the
//   English copy are not applied;
// - in both cases `loadDone` becomes true and "所有配置表加载完成" is logged.
// The boot waits for `loadDone`; the rows that arrived stay usable.
//
// Ownership: a plain singleton, never released in the game; the loaders and
// their rows live for the whole run and do not change after loading, apart
// from the English copy. Main thread only.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Promise.h"
#include "framework/base/Singleton.h"
#include "game/core/JsonDataLoader.h"
#include "game/core/conf/BoardTemplateTable.h"
#include "game/core/conf/BossMonsterTable.h"
#include "game/core/conf/BuffTable.h"
#include "game/core/conf/ItemTable.h"
#include "game/core/conf/LevelFirstClearTable.h"
#include "game/core/conf/LevelRewardTable.h"
#include "game/core/conf/MonsterHPGrowthTable.h"
#include "game/core/conf/MonsterRefreshTable.h"
#include "game/core/conf/MonsterRefreshTemplateTable.h"
#include "game/core/conf/PublicConfigTable.h"
#include "game/core/conf/SkillBuffTable.h"
#include "game/core/conf/TalentTable.h"
#include "game/core/conf/TerrainEffectsTable.h"
#include "game/core/conf/UnitDrawTable.h"
#include "game/core/conf/UnitTable.h"
#include "game/core/conf/UnitUnlockTable.h"

namespace Tavo::Game {

class ConfigManager : public Singleton<ConfigManager> {
public:
    // Ids of the public settings in PublicConfigTable.
    static constexpr int kStartUnlockUnitId = 2001;
    static constexpr int kStartBushuId = 2002;
    static constexpr int kBattleStartBagUnitsId = 2003;
    static constexpr int kGuide123BushuId = 2004;
    static constexpr int kGuide123BattleCoinId = 2005;
    static constexpr int kCoinIdId = 3001;
    static constexpr int kRefreshShopBattleCoinNumId = 4001;
    static constexpr int kWaveRewardBattleCoinNumId = 4002;
    static constexpr int kInitialItemDataId = 5001;

    JsonDataLoader<Conf::BuffTable> BuffTableLoader;
    JsonDataLoader<Conf::UnitTable> CharaTableLoader;
    JsonDataLoader<Conf::UnitUnlockTable> CharaUnlockTable;
    JsonDataLoader<Conf::SkillBuffTable> SkillBuffTableLoader;
    JsonDataLoader<Conf::MonsterRefreshTable> MonsterRefreshTableLoader;
    JsonDataLoader<Conf::MonsterRefreshTemplateTable> MonsterRefreshTemplateTableLoader;
    JsonDataLoader<Conf::BossMonsterTable> BossMonsterTableLoader;
    JsonDataLoader<Conf::MonsterHPGrowthTable> MonsterHPGrowthTableLoader;
    JsonDataLoader<Conf::BoardTemplateTable> BoardTemplateTableLoader;
    JsonDataLoader<Conf::ItemTable> ItemTableLoader;
    JsonDataLoader<Conf::LevelRewardTable> LevelRewardTableLoader;
    JsonDataLoader<Conf::LevelFirstClearTable> LevelFirstClearTableLoader;
    JsonDataLoader<Conf::TalentTable> TalentTableLoader;
    JsonDataLoader<Conf::PublicConfigTable> PublicConfigTableLoader;
    JsonDataLoader<Conf::UnitDrawTable> UnitDrawTableLoader;
    JsonDataLoader<Conf::TerrainEffectsTable> TerrainEffectsTableLoader;

    // Set once every table has settled; never cleared.
    bool loadDone = false;

    // The first inventory: (item id, count) pairs (setting 5001).
    std::vector<std::vector<int>> InitialtItemData;
    int CoinId = 0;     // setting 3001
    int StaminaId = 0;  // not configured; stays 0
    int TltMatId = 0;   // not configured; stays 0
    std::vector<int> StartUnlockUnit;  // setting 2001
    int StartBushu = 0;                // setting 2002
    std::vector<int> BattleStartBagUnits;  // setting 2003
    int RefreshShopBattleCoinNum = 0;      // setting 4001
    int WaveRewardBattleCoinNum = 0;       // setting 4002
    std::vector<int> Guide123Bushu;        // setting 2004
    std::vector<int> Guide123BattleCoin;   // setting 2005

    ConfigManager() = default;

    // Requests the sixteen tables (see above).
    void Init() override;
    void Dispose() override {}

    // "1, 2,3" -> [1, 2, 3]. Empty or white-space-only input gives an empty
    // list; any piece that is no 32-bit integer (an empty piece included)
    // logs one error line and gives an empty list.
    static std::vector<int> ParseIntList(std::string_view input);
    // "1001,5|1002,10" -> [[1001, 5], [1002, 10]], with the same rules.
    static std::vector<std::vector<int>> Parse2DIntList(std::string_view input);

private:
    template <class T>
    Kiva::Promise<void> CreateLoadTask(JsonDataLoader<T>& loader);

    void setPublicConfigArgument();
    void setTableLocalizationString();
    static void HandleLoadError(const std::exception_ptr& error);
    void OnLoadComplete();
};

}  // namespace Tavo::Game
