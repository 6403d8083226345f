/*
 * Keeps main and elite level progress: which levels are open, which are cleared and the state of
 * their three first-clear rewards. Start-up builds one entry per configured level and then lays
 * the saved progress over these entries by position. A battle result turns rewards from unclaimed
 * to claimable and may open further levels; claiming hands them to the inventory. The selected
 * level, the two record numbers and both lists are shared state, and changes to progress are saved
 * before LEVEL_CLEAR_REFRESH is broadcast.
 */
#include "game/core/modules/LevelModule.h"

#include <charconv>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/TypedPrefs.h"
#include "game/core/ConfigManager.h"
#include "game/core/Game.h"
#include "game/core/GameDefInfo.h"
#include "game/core/MessageName.h"
#include "game/core/Messenger.h"
#include "game/core/modules/ItemModule.h"

namespace Tavo::Game {
namespace {

nlohmann::ordered_json ToJson(const LevelData& d) {
    nlohmann::ordered_json j;
    j["LevelIndex"] = d.LevelIndex;
    j["ClaimableStateList"] = d.ClaimableStateList;
    j["IsClear"] = d.IsClear;
    j["IsUnlock"] = d.IsUnlock;
    return j;
}

// A field that is absent keeps its LevelData default, while one of the wrong type fails the whole
// level. The result is built in a local, so `out` changes only on success.
bool FromJson(const nlohmann::ordered_json& j, LevelData& out) {
    if (!j.is_object()) return false;
    LevelData d;
    if (auto it = j.find("LevelIndex"); it != j.end()) {
        if (!it->is_number_integer()) return false;
        d.LevelIndex = it->get<int>();
    }
    if (auto it = j.find("ClaimableStateList"); it != j.end()) {
        if (!it->is_array()) return false;
        // Emptied first so that the saved states replace the default ones instead of being
        // appended to them.
        d.ClaimableStateList.clear();
        for (const auto& s : *it) {
            if (!s.is_number_integer()) return false;
            d.ClaimableStateList.push_back(s.get<int>());
        }
    }
    if (auto it = j.find("IsClear"); it != j.end()) {
        if (!it->is_boolean()) return false;
        d.IsClear = it->get<bool>();
    }
    if (auto it = j.find("IsUnlock"); it != j.end()) {
        if (!it->is_boolean()) return false;
        d.IsUnlock = it->get<bool>();
    }
    out = std::move(d);
    return true;
}

// The whole text has to be a number: "12" and "-1" pass, while "12x" and an empty text fail. `out`
// may already be written when this returns false, as with "12x".
bool ParseInt(std::string_view s, int& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

// The order matters: entries are built from the level rows, and LoadProgress then overwrites their
// fresh state, so it has to come last.
void LevelModule::Init() {
    GameModuleBase::Init();
    itemModule = Game::Instance()->GetModule<ItemModule>();  // 1
    dropModule = nullptr;  // registered after this module: looked up when first needed
    BuildRewardTables();   // 2
    // 3. Level rows: the elite list is selected with the same "< 2000" test.
    for (const auto& row : ConfigManager::instance()->LevelFirstClearTableLoader.GetAllItems()) {
        // The lists borrow raw pointers, so the loaded configuration table must outlive their use
        // here.
        if (row->Stage < MAIN_LEVEL_STAGE_THRESHOLD) mainLevelFirstClearTables.push_back(row.get());
        if (row->Stage < MAIN_LEVEL_STAGE_THRESHOLD) eliteLevelFirstClearTables.push_back(row.get());
    }
    // The highest valid main index, not a count: 20 rows give 19, and no rows give -1.
    maxLevel = static_cast<int>(mainLevelFirstClearTables.size()) - 1;
    BuildMonsterRefreshTotals();  // 4
    BuildMonsterRosters();        // 5
    BuildEntries();               // 6
    LoadProgress();               // 7
}

// An item id without a table row still yields a stack, with quality 0.
BaseItemData LevelModule::RewardStack(int itemId, int count) const {
    const auto* row = ConfigManager::instance()->ItemTableLoader.FindById(itemId);
    return BaseItemData(itemId, count, row ? row->Rarity : 0);
}

// A level's position in the list is its index everywhere in this module, including in the saved
// progress, so reordering the configured rows would attach old progress to other levels.
void LevelModule::BuildEntries() {
    const auto build = [&](const std::vector<const Conf::LevelFirstClearTable*>& rows,
                           std::vector<BaseLevelShowItemRewardData>& list) {
        list.clear();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            BaseLevelShowItemRewardData e;
            e.Stage = rows[i]->Stage;
            e.RewardData = {RewardStack(rows[i]->ItemID1, rows[i]->ItemCnt1), RewardStack(rows[i]->ItemID2, rows[i]->ItemCnt2),
                            RewardStack(rows[i]->ItemID3, rows[i]->ItemCnt3)};
            e.levelData = LevelData(static_cast<int>(i));
            list.push_back(std::move(e));
        }
    };
    build(mainLevelFirstClearTables, mainLevelShowItemRewardDataList);
    build(eliteLevelFirstClearTables, eliteLevelShowItemRewardDataList);
}

// The record text is "main|elite": "4|-1" means main record 4 and no elite record yet.
void LevelModule::LoadProgress() {
    // Records.
    const std::string record = Kiva::TypedPrefs::GetString(GameDefInfo::LevelRecordSaveKey, "");
    recordLevel = 0;
    recordEliteLevel = -1;
    if (!record.empty()) {
        const auto bar = record.find('|');
        // Both halves are parsed into locals, so a text with only one readable half leaves both
        // defaults in place.
        int main = 0, elite = -1;
        if (bar == std::string::npos || !ParseInt(std::string_view(record).substr(0, bar), main) ||
            !ParseInt(std::string_view(record).substr(bar + 1), elite)) {
            Kiva::Log::Error("LevelModule: the saved text under " + GameDefInfo::LevelRecordSaveKey + " (\"" + record +
                             "\") cannot be read; using \"0|-1\" without overwriting it");
        } else {
            recordLevel = main;
            recordEliteLevel = elite;
        }
    }
    // The selection starts at the record of the current mode, which for elite can be -1.
    selectLevelInfo[0] = selectLevelInfo[1] == 1 ? recordLevel : recordEliteLevel;
    // Progress, by position.
    LoadList(GameDefInfo::MainLevelSaveKey, mainLevelShowItemRewardDataList);
    // The first main level is opened after every load, failed ones included, so there is always a
    // level to start with. Elite levels get no such opening.
    if (!mainLevelShowItemRewardDataList.empty()) mainLevelShowItemRewardDataList[0].levelData.IsUnlock = true;
    LoadList(GameDefInfo::EliteLevelSaveKey, eliteLevelShowItemRewardDataList);
}

// Accepts or rejects the saved list as a whole. Fewer levels than configured is fine: with 3 saved
// and 20 configured, positions 3 to 19 keep their fresh state. More than configured is refused,
// since the extra ones would have no entry.
bool LevelModule::LoadList(const std::string& key, std::vector<BaseLevelShowItemRewardData>& list) {
    const std::string text = Kiva::TypedPrefs::GetString(key, "");
    if (text.empty()) return true;  // fresh LevelData(i) already in place
    const auto fail = [&](const std::string& why) {
        Kiva::Log::Error("LevelModule: the saved text under " + key + " " + why +
                         "; using the first-run progress without overwriting it");
        for (std::size_t i = 0; i < list.size(); ++i) list[i].levelData = LevelData(static_cast<int>(i));
        return false;
    };
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("is not a JSON object");
    auto datas = j.find("LevelDatas");
    if (datas == j.end() || !datas->is_array()) return fail("has no LevelDatas list");
    if (datas->size() > list.size())
        return fail("holds " + std::to_string(datas->size()) + " levels, more than the " + std::to_string(list.size()) +
                    " configured");
    std::vector<LevelData> loaded;
    for (const auto& d : *datas) {
        LevelData ld;
        // There are three states because each level has three rewards, paired by index.
        if (!FromJson(d, ld) || ld.ClaimableStateList.size() != 3) return fail("holds a level that cannot be read");
        loaded.push_back(std::move(ld));
    }
    for (std::size_t k = 0; k < loaded.size(); ++k) list[k].levelData = std::move(loaded[k]);
    return true;
}

// Only unlocked levels are written, and LoadList puts saved entry k back at position k. Unlocked
// levels therefore have to form an unbroken run from index 0.
std::string LevelModule::ToSavedText(const std::vector<BaseLevelShowItemRewardData>& list) {
    nlohmann::ordered_json datas = nlohmann::ordered_json::array();
    for (const auto& e : list)
        if (e.levelData.IsUnlock) datas.push_back(ToJson(e.levelData));
    nlohmann::ordered_json j;
    j["LevelDatas"] = std::move(datas);
    return j.dump();
}

void LevelModule::SaveLevelProgress(int levelType) {
    Kiva::TypedPrefs::SetString(levelType == 1 ? GameDefInfo::MainLevelSaveKey : GameDefInfo::EliteLevelSaveKey,
                                ToSavedText(ListOf(levelType)));
}

void LevelModule::SaveRecords() {
    Kiva::TypedPrefs::SetString(GameDefInfo::LevelRecordSaveKey,
                                std::to_string(recordLevel) + "|" + std::to_string(recordEliteLevel));
}

// The record of the chosen mode follows the selection, downwards as well as upwards, and is
// written at once. Modes other than 1 count as elite.
void LevelModule::SetLevelInfo(int level, int levelModule) {
    selectLevelInfo = {level, levelModule};
    if (levelModule == 1)
        recordLevel = level;
    else
        recordEliteLevel = level;
    SaveRecords();
}

// Returns the index of the first level not yet cleared: cleared, cleared, open gives 2. When all
// are cleared it gives the last index, and for an empty list -1.
int LevelModule::FindLastClearedIndex(const std::vector<BaseLevelShowItemRewardData>& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].levelData.IsClear) return static_cast<int>(i);
    return static_cast<int>(list.size()) - 1;
}

// Tells how many rewards a lost main battle has earned. With Wave1 = 5 and Wave2 = 10, wave 4
// gives -1 for none, wave 7 gives 1 and wave 10 gives 2. Elite battles give -1, so a loss there
// earns nothing.
int LevelModule::GetWaveState(int levelType, int levelIndex, int wave) const {
    if (levelType != 1) return -1;
    const auto* row = GetLevelFirstClearTable(levelIndex, 1);
    if (!row) return -1;
    if (wave >= row->Wave2) return 2;
    if (wave < row->Wave1) return -1;
    return 1;
}

// Battle rewards are paid before the level is looked up, so they are kept on a loss and also when
// the level index is invalid. The return value is just isWin passed through.
bool LevelModule::ProcessLevelResult(bool isWin, int levelType, int levelIndex, int waveNumber,
                                     const std::vector<BaseItemData>& rewards) {
    if (itemModule) itemModule->ChangeItemData(&rewards);
    LevelData* data = GetLevelData(levelType, levelIndex);
    if (!data) {
        Kiva::Log::Warning(Kiva::FormatIndexed("LevelModule: no level type:{0} index:{1}", levelType, levelIndex));
        return isWin;
    }
    if (isWin)
        HandleWinCondition(levelType, levelIndex, *data);
    else
        HandleLossCondition(levelType, levelIndex, waveNumber, *data);
    return isWin;
}

// Raises the first one or two rewards to claimable; the third needs a win. Only unclaimed states
// are touched, so a reward already claimed is not offered again when the level is replayed.
void LevelModule::HandleLossCondition(int levelType, int levelIndex, int waveNumber, LevelData& levelData) {
    const int n = GetWaveState(levelType, levelIndex, waveNumber);
    if (n == -1) return;
    for (int i = 0; i < n && i < static_cast<int>(levelData.ClaimableStateList.size()); ++i)
        if (levelData.ClaimableStateList[static_cast<std::size_t>(i)] == REWARD_STATE_UNCLAIMED)
            levelData.ClaimableStateList[static_cast<std::size_t>(i)] = REWARD_STATE_CLAIMABLE;
    SaveLevelProgress(levelType);
}

// A level already cleared returns early, so winning it again changes no progress, saves nothing
// and broadcasts nothing. A first win makes all remaining unclaimed rewards claimable, including
// those for waves not reached in earlier losses.
void LevelModule::HandleWinCondition(int levelType, int levelIndex, LevelData& levelData) {
    if (levelData.IsClear) return;
    for (int& s : levelData.ClaimableStateList)
        if (s == REWARD_STATE_UNCLAIMED) s = REWARD_STATE_CLAIMABLE;
    levelData.IsClear = true;
    // Main level i is paired with elite level i, and the bound skips main levels beyond the elite
    // list. Winning main level 0 opens elite level 0 if it is still locked.
    if (levelType == 1 && levelIndex < static_cast<int>(eliteLevelShowItemRewardDataList.size())) {
        auto& elite = eliteLevelShowItemRewardDataList;
        if ((levelIndex == 0 && !elite[0].levelData.IsUnlock) || levelIndex == FindLastClearedIndex(elite) + 1) {
            elite[static_cast<std::size_t>(levelIndex)].levelData.IsUnlock = true;
            UpdateLevelProgression(2, recordEliteLevel, elite);
        }
    }
    UpdateLevelProgression(levelType, levelIndex, ListOf(levelType));
}

// Opens the level after `levelIndex` and moves the selection to it. Winning main level 3 with
// record 3 opens level 4 and makes 4 the record. After the last level there is nothing to open,
// yet the save and the broadcast still happen, because the caller has changed reward states.
void LevelModule::UpdateLevelProgression(int levelType, int levelIndex, std::vector<BaseLevelShowItemRewardData>& list) {
    const int next = levelIndex + 1;
    if (next <= maxLevel && next >= 0 && next < static_cast<int>(list.size())) {
        const int mainProgress = FindLastClearedIndex(mainLevelShowItemRewardDataList);
        bool unlock = false;
        if (levelType == 1) {
            unlock = recordLevel < next;
            if (unlock) recordLevel = next;
        } else {
            // Without an elite record the next elite level opens unconditionally. Otherwise it
            // must lie below the first uncleared main level: with main levels 0 to 4 cleared, that
            // index is 5, so elite 4 can open but elite 5 cannot.
            unlock = recordEliteLevel == -1 || (next < mainProgress && recordEliteLevel < next);
            if (unlock) recordEliteLevel = next;
        }
        if (unlock) {
            list[static_cast<std::size_t>(next)].levelData.IsUnlock = true;
            selectLevelInfo[0] = next;
        }
    }
    // Progress and records are both written before the broadcast, so listeners run after the state
    // is stored.
    SaveLevelProgress(levelType);
    SetLevelInfo(selectLevelInfo[0], selectLevelInfo[1]);
    Messenger::Broadcast(MessageName::LEVEL_CLEAR_REFRESH);
}

// Only ever raises the record: from 4, a value of 5 is taken and 4 is refused. It neither saves
// nor unlocks anything, which is left to the caller.
bool LevelModule::UpdateMainProgress(int nextIndex) {
    if (recordLevel >= nextIndex) return false;
    recordLevel = nextIndex;
    return true;
}

// Applies the same test as the elite branch of UpdateLevelProgression, with the main progress
// handed in by the caller, and likewise does not save.
bool LevelModule::UpdateEliteProgress(int nextIndex, int mainProgress) {
    if (!(recordEliteLevel == -1 || (nextIndex < mainProgress && recordEliteLevel < nextIndex))) return false;
    recordEliteLevel = nextIndex;
    return true;
}

// Takes the level index first and the type second, the reverse of GetFirstClearRewards and
// GetLevelData; both are ints, so a swap compiles silently. Returns what was granted, or an empty
// list when nothing was claimable. States claimable, claimable, unclaimed grant the first two
// rewards.
std::vector<BaseItemData> LevelModule::ClaimFirstClearRewards(int levelIndex, int levelType) {
    LevelData* data = GetLevelData(levelType, levelIndex);
    if (!data) return {};
    bool any = false;
    for (int s : data->ClaimableStateList) any = any || s == REWARD_STATE_CLAIMABLE;
    if (!any) return {};
    const std::vector<BaseItemData> rewards = GetFirstClearRewards(levelType, levelIndex);
    std::vector<BaseItemData> claim;
    for (std::size_t i = 0; i < data->ClaimableStateList.size() && i < rewards.size(); ++i)
        if (data->ClaimableStateList[i] == REWARD_STATE_CLAIMABLE) claim.push_back(rewards[i]);
    // With no reward found the states are left alone, so the claim stays open.
    if (claim.empty()) return claim;
    bool anyUnclaimed = false;
    // States become claimed before the items are added, so a listener on the item change that asks
    // again finds nothing left to claim.
    for (int& s : data->ClaimableStateList) {
        if (s == REWARD_STATE_CLAIMABLE) s = REWARD_STATE_CLAIMED;
        anyUnclaimed = anyUnclaimed || s == REWARD_STATE_UNCLAIMED;
    }
    // After a loss that earned two rewards the third is still unclaimed, so the level stays
    // uncleared and a later win is still handled as the first.
    data->IsClear = !anyUnclaimed;  // the rule as given: cleared once no reward is left unearned
    if (itemModule) itemModule->ChangeItemData(&claim);
    SaveLevelProgress(levelType);
    Messenger::Broadcast(MessageName::LEVEL_CLEAR_REFRESH);
    return claim;
}

std::vector<BaseItemData> LevelModule::GetFirstClearRewards(int levelType, int levelIndex) const {
    const auto* row = GetLevelFirstClearTable(levelIndex, levelType);
    if (!row) {
        Kiva::Log::Warning(Kiva::FormatIndexed("获取首次通关奖励失败：无效关卡 type:{0} index:{1}", levelType, levelIndex));
        return {};
    }
    return {RewardStack(row->ItemID1, row->ItemCnt1), RewardStack(row->ItemID2, row->ItemCnt2),
            RewardStack(row->ItemID3, row->ItemCnt3)};
}

// Any type other than 1 reads the elite rows, whereas GetLevelRewardInfo and GetAllLevelRewardInfo
// treat any type other than 2 as main. Callers should therefore pass only 1 or 2.
const Conf::LevelFirstClearTable* LevelModule::GetLevelFirstClearTable(int levelIndex, int levelType) const {
    const auto& rows = levelType == 1 ? mainLevelFirstClearTables : eliteLevelFirstClearTables;
    if (levelIndex < 0 || levelIndex >= static_cast<int>(rows.size())) {
        Kiva::Log::Warning(Kiva::FormatIndexed("获取配置表失败：无效索引 type:{0} index:{1}", levelType, levelIndex));
        return nullptr;
    }
    return rows[static_cast<std::size_t>(levelIndex)];
}

// Returns a pointer into the live list, so edits through it change the module's state but are not
// saved until SaveLevelProgress runs. An index out of range gives null without a warning.
BaseLevelShowItemRewardData* LevelModule::GetLevelRewardInfo(int level, int levelModule) {
    auto& list = levelModule == 2 ? eliteLevelShowItemRewardDataList : mainLevelShowItemRewardDataList;
    if (level < 0 || level >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(level)];
}

std::vector<BaseLevelShowItemRewardData>& LevelModule::GetAllLevelRewardInfo(int levelModule) {
    return levelModule == 2 ? eliteLevelShowItemRewardDataList : mainLevelShowItemRewardDataList;
}

std::vector<BaseLevelShowItemRewardData>& LevelModule::GetLevelDataList(int levelType) { return ListOf(levelType); }

LevelData* LevelModule::GetLevelData(int levelType, int levelIndex) {
    auto& list = ListOf(levelType);
    if (levelIndex < 0 || levelIndex >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(levelIndex)].levelData;
}

// Returns 0 when the selection points at no level, for example at -1 before any elite level is
// open.
int LevelModule::GetCurrentLevelStage() const {
    const auto& list = ListOf(selectLevelInfo[1]);
    const int i = selectLevelInfo[0];
    if (i < 0 || i >= static_cast<int>(list.size())) return 0;
    return list[static_cast<std::size_t>(i)].Stage;
}

const Conf::LevelFirstClearTable* LevelModule::GetCurrentLevelTable() const {
    return GetLevelFirstClearTable(selectLevelInfo[0], selectLevelInfo[1]);
}

// True if a level other than the selected one has a reward waiting. The selected level is left out
// only when its mode matches: with main level 3 selected, a claimable reward on main 3 alone gives
// false, but one on elite 3 gives true.
bool LevelModule::CheckRedDot(const std::vector<BaseLevelShowItemRewardData>& list, int moduleType) const {
    for (const auto& e : list) {
        bool claimable = false;
        for (int s : e.levelData.ClaimableStateList) claimable = claimable || s == REWARD_STATE_CLAIMABLE;
        if (!claimable) continue;
        if (selectLevelInfo[1] != moduleType || e.levelData.LevelIndex != selectLevelInfo[0]) return true;
    }
    return false;
}

// Recomputes both flags on each call, main first and elite second. The returned reference is to a
// shared member, so the next call overwrites what an earlier caller holds.
const std::vector<int>& LevelModule::GetRedDotStatus() {
    redList[0] = CheckRedDot(mainLevelShowItemRewardDataList, 1) ? 1 : 0;
    redList[1] = CheckRedDot(eliteLevelShowItemRewardDataList, 2) ? 1 : 0;
    return redList;
}

}  // namespace Tavo::Game
