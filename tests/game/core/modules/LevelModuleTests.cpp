#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameDefInfo.h"
#include "game/core/MessageName.h"
#include "game/core/modules/ItemModule.h"
#include "game/core/modules/LevelModule.h"
#include "tests/common/LogCapture.h"
#include "tests/game/core/modules/ModulesFixture.h"

using namespace Tavo::Game;
using Tavo::Testing::BroadcastLog;
using Tavo::Testing::LogCapture;

namespace {

constexpr int kCoin = 100001;
const std::string kClear(MessageName::LEVEL_CLEAR_REFRESH);

class LevelModuleTest : public Tavo::Testing::ModulesFixture {
protected:
    // The item module is registered first because the level module pays its coins into it. Stored
    // progress must be set before this call, since the level module reads it on starting.
    LevelModule& Make() {
        items_ = Host().AddModule(std::make_unique<ItemModule>());
        return *Host().AddModule(std::make_unique<LevelModule>());
    }
    int Coins() { return items_->GetItemData(kCoin)->ItemCount; }
    // A level has three reward states: 0 is not claimable yet, 1 is claimable and 2 is already
    // claimed.
    static std::vector<int> States(LevelModule& m, int type, int i) { return m.GetLevelData(type, i)->ClaimableStateList; }

    ItemModule* items_ = nullptr;
};

}  // namespace

TEST_F(LevelModuleTest, FirstRunSelectsLevelZeroAndSavesNothing) {
    LevelModule& m = Make();
    EXPECT_EQ(m.GetRecordLevel(1), 0);
    // -1 means that no level of this type has been unlocked; the first elite level opens only with
    // a main win.
    EXPECT_EQ(m.GetRecordLevel(2), -1);
    // The pair is the level index followed by the type, the reverse of GetLevelData's argument
    // order.
    EXPECT_EQ(m.GetLevelInfo(), (std::array<int, 2>{0, 1}));
    EXPECT_TRUE(m.GetLevelData(1, 0)->IsUnlock);
    EXPECT_FALSE(m.GetLevelData(1, 1)->IsUnlock);
    EXPECT_EQ(m.GetCurrentLevelStage(), 1001);
    EXPECT_EQ(Saved(GameDefInfo::MainLevelSaveKey), "<none>");
    EXPECT_EQ(Saved(GameDefInfo::LevelRecordSaveKey), "<none>");
}

TEST_F(LevelModuleTest, LossesMakeTheRewardsOfTheReachedWaveClaimable) {
    // Stage 1001: Wave1 = 1, Wave2 = 2.
    struct Case {
        int wave;
        std::vector<int> before, after;
        bool saved;
    };
    // Wave 5 is past both thresholds yet still leaves the third state at 0: on a loss only the
    // first two rewards can open, and the third takes a win.
    const Case cases[] = {
        {0, {0, 0, 0}, {0, 0, 0}, false},  // below Wave1: nothing
        {1, {0, 0, 0}, {1, 0, 0}, true},
        {2, {0, 0, 0}, {1, 1, 0}, true},
        {5, {2, 0, 0}, {2, 1, 0}, true},   // claimed stays claimed
    };
    LevelModule& m = Make();
    for (const auto& c : cases) {
        // All cases share one module, so the stored key is removed and the states are set by hand.
        // Whatever is in the store afterwards was written by this call alone.
        Kiva::TypedPrefs::DeleteKey(GameDefInfo::MainLevelSaveKey);
        m.GetLevelData(1, 0)->ClaimableStateList = c.before;
        const int coins = Coins();
        EXPECT_FALSE(m.ProcessLevelResult(false, 1, 0, c.wave, {{kCoin, 7, 1}}));
        EXPECT_EQ(States(m, 1, 0), c.after) << "wave " << c.wave;
        EXPECT_EQ(Saved(GameDefInfo::MainLevelSaveKey) != "<none>", c.saved) << "wave " << c.wave;
        EXPECT_EQ(Coins(), coins + 7) << "coins are added whatever the outcome";
    }
}

TEST_F(LevelModuleTest, FirstWinUnlocksEliteThenMainAndSelectsTheNextLevel) {
    LevelModule& m = Make();
    BroadcastLog log({kClear});
    m.ProcessLevelResult(true, 1, 0, 3, {});
    // A win opens all three rewards at once, including the third, which no wave count opens on a
    // loss.
    EXPECT_EQ(States(m, 1, 0), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(m.GetLevelData(1, 0)->IsClear);
    EXPECT_TRUE(m.GetLevelData(2, 0)->IsUnlock);
    EXPECT_TRUE(m.GetLevelData(1, 1)->IsUnlock);
    EXPECT_EQ(m.GetRecordLevel(2), 0);
    EXPECT_EQ(m.GetLevelInfo(), (std::array<int, 2>{1, 1}));
    // The record holds the highest unlocked main index, then the elite one: main 1 and elite 0.
    EXPECT_EQ(Saved(GameDefInfo::LevelRecordSaveKey), "1|0");
    // Only the levels unlocked so far are in the saved lists: two main levels here and one elite
    // level below.
    EXPECT_EQ(Saved(GameDefInfo::MainLevelSaveKey),
              R"({"LevelDatas":[{"LevelIndex":0,"ClaimableStateList":[1,1,1],"IsClear":true,"IsUnlock":true},)"
              R"({"LevelIndex":1,"ClaimableStateList":[0,0,0],"IsClear":false,"IsUnlock":true}]})");
    EXPECT_EQ(Saved(GameDefInfo::EliteLevelSaveKey),
              R"({"LevelDatas":[{"LevelIndex":0,"ClaimableStateList":[0,0,0],"IsClear":false,"IsUnlock":true}]})");
    EXPECT_EQ(log.seen, (std::vector<std::string>{kClear, kClear}));
    // A second win of a cleared level only adds the coins.
    log.seen.clear();
    const std::string main = Saved(GameDefInfo::MainLevelSaveKey);
    const int coins = Coins();
    // The level is already clear, so neither the saved text nor the messages change; just the 5
    // coins are added.
    m.ProcessLevelResult(true, 1, 0, 3, {{kCoin, 5, 1}});
    EXPECT_EQ(Coins(), coins + 5);
    EXPECT_EQ(Saved(GameDefInfo::MainLevelSaveKey), main);
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(LevelModuleTest, WinningTheLastLevelUnlocksNothing) {
    LevelModule& m = Make();
    const int last = m.maxLevelIndex();
    // Each win unlocks and selects the next level, so after winning every level below the last,
    // the last one is selected.
    for (int i = 0; i < last; ++i) m.ProcessLevelResult(true, 1, i, 3, {});
    EXPECT_EQ(m.GetLevelInfo()[0], last);
    BroadcastLog log({kClear});
    // There is no next level to open: the win marks this one clear and still broadcasts, but the
    // selection stays where it is.
    m.ProcessLevelResult(true, 1, last, 3, {});
    EXPECT_TRUE(m.GetLevelData(1, last)->IsClear);
    EXPECT_EQ(m.GetLevelInfo()[0], last);
    EXPECT_FALSE(log.seen.empty());
    EXPECT_EQ(m.GetLastClearedMainLevel(), last);
}

TEST_F(LevelModuleTest, ClaimsGiveClaimableRewardsOnce) {
    LevelModule& m = Make();
    // A loss at wave 1 reaches the first threshold only, which leaves one reward to claim.
    m.ProcessLevelResult(false, 1, 0, 1, {});  // [1, 0, 0]
    const int coins = Coins();
    // The level index comes first here and the type second, unlike in GetLevelData and
    // GetFirstClearRewards.
    const auto claim = m.ClaimFirstClearRewards(0, 1);
    ASSERT_EQ(claim.size(), 1u);
    EXPECT_EQ(claim[0], (BaseItemData{kCoin, 60, 1}));
    EXPECT_EQ(Coins(), coins + 60);
    EXPECT_EQ(States(m, 1, 0), (std::vector<int>{2, 0, 0}));
    // Claiming a reward does not clear the level; that takes a win.
    EXPECT_FALSE(m.GetLevelData(1, 0)->IsClear);
    const std::string saved = Saved(GameDefInfo::MainLevelSaveKey);
    // A repeated claim finds no state at 1, so it returns an empty list and leaves the stored text
    // as it was.
    EXPECT_TRUE(m.ClaimFirstClearRewards(0, 1).empty());
    EXPECT_EQ(Saved(GameDefInfo::MainLevelSaveKey), saved);
    // The win opens the two remaining rewards and leaves the claimed one at 2, so the next claim
    // returns two entries and not three.
    m.ProcessLevelResult(true, 1, 0, 3, {});
    EXPECT_EQ(m.ClaimFirstClearRewards(0, 1).size(), 2u);
    EXPECT_TRUE(m.GetLevelData(1, 0)->IsClear);
    LogCapture log;
    // An index outside the table gives an empty list and a warning, not a failure.
    EXPECT_TRUE(m.ClaimFirstClearRewards(99, 1).empty());
    EXPECT_TRUE(m.GetFirstClearRewards(1, 99).empty());
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "获取首次通关奖励失败：无效关卡 type:1 index:99"));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "获取配置表失败：无效索引 type:1 index:99"));
}

TEST_F(LevelModuleTest, RedDotIgnoresTheSelectedLevel) {
    LevelModule& m = Make();
    m.GetLevelData(1, 0)->ClaimableStateList = {1, 0, 0};
    // Level 0 has a claimable reward but is also the selected level, so it does not light the dot.
    // Selecting level 1 below makes it count. The result has one entry for main and one for elite.
    EXPECT_EQ(m.GetRedDotStatus(), (std::vector<int>{0, 0}));
    m.SetLevelInfo(1, 1);
    EXPECT_EQ(m.GetRedDotStatus(), (std::vector<int>{1, 0}));
}

TEST_F(LevelModuleTest, SavedProgressIsRestoredByPositionAndCorruptTextIsNotOverwritten) {
    // The stored LevelIndex values 5, 9 and 3 disagree with their places on purpose. The entries
    // must land on levels 0, 1 and 2 all the same, so the [1,0,0] of the second one is expected at
    // index 1.
    Kiva::TypedPrefs::SetString(GameDefInfo::MainLevelSaveKey,
                                R"({"LevelDatas":[{"LevelIndex":5,"ClaimableStateList":[2,2,2],"IsClear":true,"IsUnlock":true},)"
                                R"({"LevelIndex":9,"ClaimableStateList":[1,0,0],"IsClear":false,"IsUnlock":true},)"
                                R"({"LevelIndex":3,"ClaimableStateList":[0,0,0],"IsClear":false,"IsUnlock":true}]})");
    // Main progress has reached index 2 and no elite level is open; the selection is expected to
    // start at that main record.
    Kiva::TypedPrefs::SetString(GameDefInfo::LevelRecordSaveKey, "2|-1");
    {
        LevelModule& m = Make();
        EXPECT_EQ(States(m, 1, 1), (std::vector<int>{1, 0, 0}));
        EXPECT_TRUE(m.GetLevelData(1, 2)->IsUnlock);
        EXPECT_EQ(m.GetLevelInfo()[0], 2);
    }
    struct Case {
        const char* key;
        std::string text;
    };
    std::string tooMany = R"({"LevelDatas":[)";
    // Twenty entries are more than the module accepts. The text is valid JSON, so the count alone
    // is what gets it rejected.
    for (int i = 0; i < 20; ++i) tooMany += std::string(i ? "," : "") + R"({"LevelIndex":0,"ClaimableStateList":[0,0,0],"IsClear":false,"IsUnlock":true})";
    tooMany += "]}";
    const Case cases[] = {
        {"DRAQLevelRecord", "7"},
        {"DRAQLevelRecord", "a|b"},
        {"DRAQMainLevel", "garbage"},
        {"DRAQMainLevel", tooMany},
    };
    for (const auto& c : cases) {
        // Both keys are cleared first so that the one written next is the only stored progress,
        // and the error can be tied to it.
        Kiva::TypedPrefs::DeleteKey(GameDefInfo::MainLevelSaveKey);
        Kiva::TypedPrefs::DeleteKey(GameDefInfo::LevelRecordSaveKey);
        Kiva::TypedPrefs::SetString(c.key, c.text);
        LogCapture log;
        ItemModule items;
        items.Init();
        LevelModule m;
        m.Init();
        EXPECT_TRUE(log.Contains(Kiva::LogType::Error, c.key)) << c.text;
        // Rejected text leaves the first-run state: level 0 selected and unlocked, level 1 locked.
        EXPECT_EQ(m.GetLevelInfo()[0], 0) << c.text;
        EXPECT_TRUE(m.GetLevelData(1, 0)->IsUnlock);
        EXPECT_FALSE(m.GetLevelData(1, 1)->IsUnlock) << c.text;
        EXPECT_EQ(Saved(c.key), c.text) << "a read never overwrites";
    }
}

TEST_F(LevelModuleTest, RostersAndDropRewards) {
    // A stage of its own: slot monsters A (totals 5) and B (3), a boss row for A.
    ASSERT_TRUE(Config().MonsterRefreshTableLoader.LoadFromText(
        R"([{"Key":9001,"SpawnTmpl":77,"Monster1":30001,"Monster2":30002,"Monster3":null}])", "refresh"));
    // Both rows belong to template 77 and are summed per slot: 2 + 3 = 5 for the first monster,
    // and 3 plus a null that counts as nothing for the second.
    ASSERT_TRUE(Config().MonsterRefreshTemplateTableLoader.LoadFromText(
        R"([{"Key":1,"TmplNo":77,"Mon1Cnt":2,"Mon2Cnt":3},{"Key":2,"TmplNo":77,"Mon1Cnt":3,"Mon2Cnt":null}])", "tmpl"));
    ASSERT_TRUE(Config().BossMonsterTableLoader.LoadFromText(R"([{"Key":1,"Stage":9001,"Montype":3,"MonID":30001}])", "boss"));
    ASSERT_TRUE(Config().LevelRewardTableLoader.LoadFromText(R"([{"Stage":9001,"MobCoin":2,"EliteCoin":9,"BOSSCoin":50}])", "reward"));
    LevelModule& m = Make();
    const auto* roster = m.GetLevelMonsterDataTable(9001);
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(roster->size(), 2u);
    // The boss row gives monster 30001 type 3 and adds one to its count, 5 + 1 = 6. Monster 30002
    // has no boss row and stays at type 1 with 3.
    EXPECT_EQ((*roster)[0].second.MonsterType, 3);
    EXPECT_EQ((*roster)[0].second.MonsterCount, 6);
    EXPECT_EQ((*roster)[1].second.MonsterType, 1);
    EXPECT_EQ((*roster)[1].second.MonsterCount, 3);
    // 6 × 50 (boss line) + 3 × 2.
    EXPECT_EQ(m.GetLevelDropReward(9001, 1), (std::vector<BaseItemData>{{kCoin, 306, 1}}));
    LogCapture log;
    EXPECT_TRUE(m.GetLevelDropReward(4242, 1).empty());
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "无效关卡阶段：4242"));
    // A negative index gives stage 0, while one past the end falls back to the last stage of the
    // table.
    EXPECT_EQ(m.GetLevelStage(-1, false), 0);
    EXPECT_EQ(m.GetLevelStage(999, false), m.GetAllLevelRewardInfo(1).back().Stage);
}
