/*
 * Exercises unit unlocking, talent purchases, day-change detection and the host that owns the game
 * modules, using fixtures that share one base. State passes through two channels: saved
 * preferences, which a module reads back when it starts, and the host, through which modules reach
 * one another. A test that needs a particular save therefore writes it before the module is
 * created or initialised, and installs its log or broadcast capture before the call that emits.
 * The closing test joins levels, items, talents and units in one playthrough, then restarts on the
 * same store to show what persists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/os/DateTime.h"
#include "game/core/GameDefInfo.h"
#include "game/core/MessageName.h"
#include "game/core/modules/DropModule.h"
#include "game/core/modules/ItemModule.h"
#include "game/core/modules/LevelModule.h"
#include "game/core/modules/TalentModule.h"
#include "game/core/modules/TimeModule.h"
#include "game/core/modules/UnitsModule.h"
#include "tests/common/LogCapture.h"
#include "tests/game/core/modules/ModulesFixture.h"

using namespace Tavo::Game;
using Tavo::Testing::BroadcastLog;
using Tavo::Testing::LogCapture;

namespace {

// Item key of the coins that talent upgrades spend and that the level rewards pay out.
constexpr int kCoin = 100001;

// TEST_F takes its suite name from the fixture class, so these empty subclasses give each area its
// own suite while sharing one setup.
class UnitsModuleTest : public Tavo::Testing::ModulesFixture {};
class TalentModuleTest : public Tavo::Testing::ModulesFixture {};
class TimeModuleTest : public Tavo::Testing::ModulesFixture {};
class GameHostTest : public Tavo::Testing::ModulesFixture {};

// Keeps the list's order and dereferences UnitTable unchecked, so every entry must have its table
// row.
std::vector<int> KeysOf(const std::vector<UnitData>& list) {
    std::vector<int> out;
    for (const auto& u : list) out.push_back(u.UnitTable->Key);
    return out;
}

}  // namespace

TEST(UnitsModuleHint, TextsByUnlockType) {
    struct Case {
        int type, para;
        const char* text;
    };
    // For type 2 the results fit dropping the first digit of the parameter and reading the rest as
    // a number: 1012 leaves 012, so 12; 12 leaves 2; 7 leaves nothing, so 0. A remainder by 1000
    // would agree on 1005 and 1012 but not on the two short values.
    const Case cases[] = {
        {1, 0, ""}, {3, 25, "Talent Level 25 to unlock"}, {2, 1005, "Stage 5 to unlock"},
        {2, 1012, "Stage 12 to unlock"}, {2, 12, "Stage 2 to unlock"}, {2, 7, "Stage 0 to unlock"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnitsModule::GetUnlockHint(c.type, c.para), c.text) << c.type << "/" << c.para;
}

TEST_F(UnitsModuleTest, FirstRunHoldsTheStartUnitsAndStageStartsUnlockOnce) {
    UnitsModule units;
    units.Init();
    EXPECT_EQ(units.GetAvailableUnits(), (std::vector<int>{10001, 10002, 10003, 10005, 10006, 20002}));
    // Starting with the default set writes nothing; the save appears with the first real unlock,
    // and then holds the whole set with the new ids appended, not just the additions.
    EXPECT_EQ(Saved(GameDefInfo::UnitsSaveKey), "<none>");
    EXPECT_TRUE(units.CheckStageUnlock(1005));
    EXPECT_EQ(Saved(GameDefInfo::UnitsSaveKey), "10001|10002|10003|10005|10006|20002|10011|10013");
    // Flushing hands over the units unlocked since the last flush and empties that list, so a
    // repeated stage check, which unlocks nothing new, leaves it empty.
    EXPECT_EQ(units.FlushTempUnlocks(), (std::vector<int>{10011, 10013}));
    EXPECT_FALSE(units.CheckStageUnlock(1005));
    EXPECT_TRUE(units.FlushTempUnlocks().empty());
    EXPECT_TRUE(units.TalentUnlock(20003));
    EXPECT_FALSE(units.TalentUnlock(20003));
    EXPECT_EQ(units.FlushTempUnlocks(), std::vector<int>{20003});
    // Codex order: unlocked first, tier descending, key ascending.
    for (const auto& [category, list] : units.GetHandbookData()) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            const auto& a = list[i - 1];
            const auto& b = list[i];
            // The first field that differs decides: unlock state, then tier, then key. The key
            // comparison is strict, so a unit listed twice in a category would fail here too.
            const bool ordered = a.IsUnlock != b.IsUnlock ? a.IsUnlock
                                 : a.UnitTable->Tier != b.UnitTable->Tier ? a.UnitTable->Tier > b.UnitTable->Tier
                                                                            : a.UnitTable->Key < b.UnitTable->Key;
            EXPECT_TRUE(ordered) << category << ": " << a.UnitTable->Key << " before " << b.UnitTable->Key;
        }
    }
}

TEST_F(UnitsModuleTest, SavedSetsAndCorruptOnes) {
    Kiva::TypedPrefs::SetString(GameDefInfo::UnitsSaveKey, "10001|99999");
    {
        UnitsModule units;
        units.Init();
        const auto ids = units.GetAvailableUnits();
        EXPECT_EQ(ids.front(), 10001);
        EXPECT_EQ(ids[1], 99999) << "an id without an unlock row stays in the set";
        const auto keys = KeysOf(units.GetHandbookData().at(1));
        // The unknown id survives in the owned set yet must not reach the handbook, whose entries
        // are read through their table row.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), 99999), 0);
    }
    Kiva::TypedPrefs::SetString(GameDefInfo::UnitsSaveKey, "10001|x|10004");
    // The capture has to exist before Init, because the parse error is logged while the save is
    // being read.
    LogCapture log;
    UnitsModule units;
    units.Init();
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "DRAQUnits"));
    EXPECT_EQ(units.GetAvailableUnits().size(), 6u) << "the first-run set";
    // One bad entry rejects the whole list, so 10004 is not salvaged, and falling back to the
    // defaults leaves the stored text untouched.
    EXPECT_EQ(Saved(GameDefInfo::UnitsSaveKey), "10001|x|10004");
}

TEST_F(TalentModuleTest, SavedLevelRebuildsTotalsAndIconsFollowTheRules) {
    ASSERT_TRUE(Config().TalentTableLoader.LoadFromText(
        R"([{"Key":1,"MatCnt":10,"AtkFlat":10,"HPFlat":4},{"Key":2,"MatCnt":10,"AtkPct":5},{"Key":3,"MatCnt":10},{"Key":4,"MatCnt":10,"HPPct":2}])",
        "talents"));
    // The level names the next talent to buy, so a saved 4 means talents 1 to 3 are owned and row
    // 4 still counts as 0.
    Kiva::TypedPrefs::SetInt(GameDefInfo::TalentLevelSaveKey, 4);
    Host().AddModule(std::make_unique<ItemModule>());
    Host().AddModule(std::make_unique<UnitsModule>());
    TalentModule& t = *Host().AddModule(std::make_unique<TalentModule>());
    std::map<std::string, float> totals;
    for (const auto& [name, d] : t.GetTalentShowData()) totals[name] = d.TalentValue;
    // Row 1 also carries HPFlat 4, but only its AtkFlat is shown. Row 3 has no stat, so it is
    // listed under its own key with the value 1.
    EXPECT_EQ(totals, (std::map<std::string, float>{{"AtkFlat", 10}, {"AtkPct", 5}, {"3", 1}, {"HPPct", 0}}));
    EXPECT_EQ(t.GetTalentShowIcon(), (std::vector<std::string>{"", "Talent_Atk", "Talent_Step", "Talent_Hp"}));
}

TEST_F(TalentModuleTest, BuyingSpendsUnlocksAndStopsAtTheEnd) {
    auto& items = *Host().AddModule(std::make_unique<ItemModule>());
    auto& units = *Host().AddModule(std::make_unique<UnitsModule>());
    TalentModule& t = *Host().AddModule(std::make_unique<TalentModule>());
    EXPECT_EQ(t.GetTalentLevel(), 1);
    items.ChangeItemData(std::vector<BaseItemData>{{kCoin, 100000, 1}});
    const int rows = t.GetTalentMaterialMaxLevel();
    for (int level = 1; level <= rows; ++level) {
        // The red mark goes out one step early: at level == rows the last talent can still be
        // bought, but the mark is already off.
        EXPECT_EQ(t.IsShowRed(), level < rows) << level;
        // The caller supplies the price, so one coin per step is enough here whatever the table's
        // MatCnt says.
        t.TalentLevelUpgrade({kCoin, -1, 0});
        // Buying talent 6 unlocks unit 20003 through the units module, which must show up both in
        // memory and in the save.
        if (level == 6) {
            const auto ids = units.GetAvailableUnits();
            EXPECT_NE(std::find(ids.begin(), ids.end(), 20003), ids.end());
            EXPECT_NE(Saved(GameDefInfo::UnitsSaveKey).find("20003"), std::string::npos);
        }
    }
    EXPECT_EQ(t.GetTalentLevel(), rows + 1);
    const int coins = items.GetItemData(kCoin)->ItemCount;
    t.TalentLevelUpgrade({kCoin, -1, 0});
    EXPECT_EQ(t.GetTalentLevel(), rows + 1);
    EXPECT_EQ(items.GetItemData(kCoin)->ItemCount, coins - 1) << "buying past the last talent still spends";
    EXPECT_FALSE(t.IsShowRed());
    EXPECT_EQ(Kiva::TypedPrefs::GetInt(GameDefInfo::TalentLevelSaveKey, 0), rows + 1);
}

TEST_F(TimeModuleTest, NewDayDetectionAndFormats) {
    const std::string nextDay(MessageName::NEXTDAY_REFRESH);
    {
        BroadcastLog log({nextDay});
        TimeModule t;
        t.Init();
        t.Inited();
        EXPECT_TRUE(log.seen.empty()) << "first run: the last start defaults to now";
        EXPECT_TRUE(Kiva::TypedPrefs::HasKey(GameDefInfo::TimeSaveKey));
    }
    // Moves the stored start back one day, so the next start sees a date change and broadcasts
    // exactly once.
    Kiva::TypedPrefs::SetDateTime(GameDefInfo::TimeSaveKey, Kiva::DateTime::Now().AddDays(-1));
    {
        BroadcastLog log({nextDay});
        TimeModule t;
        t.Init();
        t.Inited();
        EXPECT_EQ(log.seen.size(), 1u);
    }
    {
        // Relies on the block before it: that start stored the current time, so this one finds no
        // new day.
        BroadcastLog log({nextDay});
        TimeModule t;
        t.Init();
        t.Inited();
        EXPECT_TRUE(log.seen.empty()) << "a second start on the same day";
    }
    TimeModule t;
    t.Init();
    using F = TimeModule::TimeFormat;
    struct Case {
        long long seconds;
        F format;
        const char* text;
    };
    // 90061 is 86400 + 3600 + 60 + 1: HHMMSS drops the whole day, DHHMMSS puts it in front. MMSS
    // does not wrap at an hour, so 3725 gives 62 minutes and 5 seconds. A negative duration prints
    // like its absolute value.
    const Case cases[] = {
        {3725, F::HHMMSS, "01:02:05"}, {90061, F::HHMMSS, "01:01:01"}, {90061, F::DHHMMSS, "1:01:01:01"},
        {3725, F::MMSS, "62:05"},      {-3725, F::HHMMSS, "01:02:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.FormatDuration(c.seconds, c.format), c.text) << c.seconds;
    LogCapture log;
    // The cast yields a value outside the supported formats, which must give an empty string and a
    // warning rather than a guess.
    EXPECT_EQ(t.FormatDuration(5, static_cast<F>(0)), "");
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "不支持的时间格式: 0"));
    EXPECT_EQ(TimeModule::ConvertToUnixTime(TimeModule::ConvertFromUnixTime(1700000000)), 1700000000);
}

namespace {

// Looks up a later module from Init (none) and from Inited (found).
struct EarlyModule : GameModuleBase {
    void Init() override {
        GameModuleBase::Init();
        seenInInit = Tavo::Game::Game::Instance()->GetModule<DropModule>() != nullptr;
    }
    void Inited() override { seenInInited = Tavo::Game::Game::Instance()->GetModule<DropModule>() != nullptr; }
    // Both flags start at the opposite of the expected result, so a hook that never runs fails the
    // test.
    bool seenInInit = true, seenInInited = false;
};

}  // namespace

TEST_F(GameHostTest, RegistersSixModulesInOrderAndFindsThemByExactType) {
    auto& host = Host();
    host.RegisterModules();
    host.RegisterModules();  // once only
    const auto modules = host.Modules();
    ASSERT_EQ(modules.size(), 6u);
    EXPECT_EQ(modules[0], host.GetModule<TimeModule>());
    EXPECT_EQ(modules[1], host.GetModule<ItemModule>());
    EXPECT_EQ(modules[2], host.GetModule<UnitsModule>());
    EXPECT_EQ(modules[3], host.GetModule<TalentModule>());
    EXPECT_EQ(modules[4], host.GetModule<LevelModule>());
    EXPECT_EQ(modules[5], host.GetModule<DropModule>());
    // Lookup does not match through inheritance: every registered module derives from this base,
    // yet asking for the base finds none.
    EXPECT_EQ(host.GetModule<GameModuleBase>(), nullptr);
    for (auto* m : modules) EXPECT_TRUE(m->isInit);
}

TEST_F(GameHostTest, AModuleSeesLaterModulesOnlyFromInited) {
    auto& host = Host();
    // Adding a module runs its Init at once, before the next one is added. Inited waits for
    // RunInited, when the whole list is in place, so lookups of later modules belong there.
    auto* early = host.AddModule(std::make_unique<EarlyModule>());
    host.AddModule(std::make_unique<DropModule>());
    host.RunInited();
    EXPECT_FALSE(early->seenInInit);
    EXPECT_TRUE(early->seenInInited);
}

namespace {

struct RecordingModule : GameModuleBase {
    std::vector<std::string> events;
    void OnApplicationPause(bool p) override { events.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { events.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { events.push_back("quit"); }
};

}  // namespace

TEST_F(GameHostTest, FansApplicationEventsOutToTheModules) {
    auto& host = Host();
    auto* m = host.AddModule(std::make_unique<RecordingModule>());
    // Pause and focus travel through the engine's senders, while quit is called on the host
    // directly; the module must record all of them in call order.
    Kiva::Engine::SendApplicationPause(true);
    Kiva::Engine::SendApplicationPause(false);
    Kiva::Engine::SendApplicationFocus(false);
    host.OnApplicationQuit();
    EXPECT_EQ(m->events, (std::vector<std::string>{"pause", "resume", "blur", "quit"}));
}

TEST_F(GameHostTest, ProgressSurvivesARestart) {
    // First run: the tutorial stage is won, stage 1002 unlocks, its chest is
    // claimed, talents are bought with the coins up to the level that unlocks
    // a unit; then the process restarts on the same store.
    Host().RegisterModules();
    auto* level = Host().GetModule<LevelModule>();
    auto* items = Host().GetModule<ItemModule>();
    auto* talents = Host().GetModule<TalentModule>();
    auto* units = Host().GetModule<UnitsModule>();
    EXPECT_EQ(items->GetItemData(kCoin)->ItemCount, 100);
    // Coins go from 100 to 140 with this reward, then to 400 with the 260 from the first-clear
    // rewards.
    level->ProcessLevelResult(true, 1, 0, 3, {{kCoin, 40, 1}});
    EXPECT_TRUE(level->GetLevelData(1, 1)->IsUnlock);
    EXPECT_EQ(level->GetCurrentLevelStage(), 1002);
    EXPECT_EQ(level->ClaimFirstClearRewards(0, 1).size(), 3u);  // 60 + 80 + 120
    EXPECT_EQ(items->GetItemData(kCoin)->ItemCount, 400);
    // Talents 1..6 cost 50 + 60 + 100 + 80 + 100 + 170 = 560: the cheat panel tops up.
    items->ChangeItemData(std::vector<BaseItemData>{{kCoin, 200, 1}});
    for (int i = 0; i < 6; ++i) {
        // Levels count from 1 and table rows from 0, so level 1 pays for row 0. The price is
        // negated because a cost is a negative item change.
        const BaseItemData cost{kCoin, -Config().TalentTableLoader.GetAllItems()[static_cast<std::size_t>(talents->GetTalentLevel() - 1)]->MatCnt, 0};
        ASSERT_TRUE(items->CheckItemSufficient(&cost, false));
        talents->TalentLevelUpgrade(cost);
    }
    EXPECT_EQ(talents->GetTalentLevel(), 7);
    // 400 + 200 - 560 leaves 40.
    EXPECT_EQ(items->GetItemData(kCoin)->ItemCount, 40);
    const auto unlocked = units->GetAvailableUnits();
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), 20003), unlocked.end());

    // The module pointers taken above belong to the host before the restart, so each is fetched
    // again before use; unlocked is a copy and stays valid for the final comparison.
    Restart();
    Host().RegisterModules();
    level = Host().GetModule<LevelModule>();
    items = Host().GetModule<ItemModule>();
    talents = Host().GetModule<TalentModule>();
    units = Host().GetModule<UnitsModule>();
    EXPECT_EQ(items->GetItemData(kCoin)->ItemCount, 40);
    EXPECT_TRUE(level->GetLevelData(1, 0)->IsClear);
    // One state for each of the three rewards claimed before the restart; 2 is the value a claimed
    // reward keeps, so the claim itself was saved.
    EXPECT_EQ(level->GetLevelData(1, 0)->ClaimableStateList, (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(level->GetLevelData(1, 1)->IsUnlock);
    EXPECT_EQ(level->GetCurrentLevelStage(), 1002);
    EXPECT_EQ(talents->GetTalentLevel(), 7);
    EXPECT_EQ(units->GetAvailableUnits(), unlocked);
}
