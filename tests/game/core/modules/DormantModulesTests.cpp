/*
 * Exercises the shop, stamina, task and role modules on a running engine with a temporary store.
 * The set-up swaps in a two-row item table and seeds ten coins, then registers the item module,
 * through which the stamina and task tests see amounts change. To check saving, a test compares
 * the stored text or builds a second module on the stack and calls Init on it, so its state has to
 * come from the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameDefInfo.h"
#include "game/core/modules/DormantModules.h"
#include "game/core/modules/ItemModule.h"
#include "tests/game/core/modules/ModulesFixture.h"

using namespace Tavo::Game;

namespace {

constexpr int kCoin = 100001;
constexpr int kStamina = 100009;

class DormantModulesTest : public Tavo::Testing::ModulesFixture {
protected:
    void SetUp() override {
        // Must come first: the base set-up releases and reloads the configuration, which would
        // discard the overrides made below.
        ModulesFixture::SetUp();
        ASSERT_TRUE(Config().ItemTableLoader.LoadFromText(R"([{"ID":100001,"Rarity":1},{"ID":100009,"Rarity":0}])", "items"));
        Config().StaminaId = kStamina;
        Config().InitialtItemData = {{kCoin, 10}};
        // The table and seed have to be in place by now, because registering the module builds the
        // first-run inventory from them.
        items_ = Host().AddModule(std::make_unique<ItemModule>());
    }
    ItemModule* items_ = nullptr;
};

}  // namespace

TEST_F(DormantModulesTest, ShopSavesItsBasePartsAndCountsPurchases) {
    auto& shop = *Host().AddModule(std::make_unique<ShopModule>());
    shop.shopSystemBaseData.DailyShop.Items.push_back({{kCoin, 5, 1}, 0, 10});
    // Index 1 is bought and index 0 is not, so the saved counts are [0,1]: counts are kept by
    // position.
    shop.PurchaseDiamondItem(1);
    shop.PurchaseDailyItem(0);
    shop.PurchaseSpecialOfferPackage();
    shop.MoveToNextSpecialOffer();  // bought: stays
    EXPECT_EQ(shop.shopSystemBaseData.SpecialOfferShop.packageId, 0);
    EXPECT_EQ(Saved(GameDefInfo::ShopSaveKey),
              R"({"SpecialOfferShop":{"packageId":0,"PurchasedCount":1},"DailyShop":{"AdResetCount":0,"CoinResetCount":0,)"
              R"("Items":[{"Item":{"ItemId":100001,"ItemCount":5,"Quality":1},"PurchasedCount":1,"DiscountValue":10}]},)"
              R"("DiamondShop":{"PurchasedCounts":[0,1]}})");
    shop.ResetDailyShop();
    EXPECT_EQ(shop.shopSystemBaseData.DailyShop.Items[0].PurchasedCount, 0);
    // With the count back at zero the offer is no longer held in place, and the next move goes
    // from package 0 to 1.
    shop.shopSystemBaseData.SpecialOfferShop.PurchasedCount = 0;
    shop.MoveToNextSpecialOffer();
    EXPECT_EQ(shop.shopSystemBaseData.SpecialOfferShop.packageId, 1);
    // Read back into a fresh module, through the runtime view.
    ShopModule again;
    // Reading back packageId 1 also proves that MoveToNextSpecialOffer saved, since the test
    // itself only changed memory.
    again.Init();
    EXPECT_EQ(again.shopSystemData.DiamondShop.BaseData->PurchasedCounts, (std::vector<int>{0, 1}));
    EXPECT_EQ(again.shopSystemData.SpecialOfferShop.BaseData->packageId, 1);
}

TEST_F(DormantModulesTest, StaminaCannotGoBelowZeroAndRecoversByWholeIntervals) {
    items_->ChangeItemData(std::vector<BaseItemData>{{kStamina, 10, 0}});
    auto& stamina = *Host().AddModule(std::make_unique<StaminaModule>());
    stamina.Inited();
    // Costs are passed as negative numbers. 11 is more than the 10 held, so the call is refused
    // and the amount stays whole.
    EXPECT_FALSE(stamina.ConsumeStamina(-11));
    EXPECT_EQ(stamina.Stamina(), 10);
    EXPECT_TRUE(stamina.ConsumeStamina(-4));
    EXPECT_EQ(stamina.Stamina(), 6);
    EXPECT_TRUE(Kiva::TypedPrefs::HasKey(GameDefInfo::StaminaSaveKey));
    struct Case {
        int secondsAgo;
        int expected;
    };
    // One point returns per full 600 seconds: 599 s gives none, 600 s gives one (6 to 7), 1810 s
    // gives three (9), and 60000 s would give 100 but stops at the cap of 50.
    const Case cases[] = {{599, 6}, {600, 7}, {3 * 600 + 10, 9}, {100 * 600, 50}};
    for (const auto& c : cases) {
        // The cases share one registered item module, so the amount is reset to 6 or the previous
        // recovery would carry over.
        items_->SetDebugItem(kStamina, 6);
        Kiva::TypedPrefs::SetDateTime(GameDefInfo::StaminaSaveKey, Kiva::DateTime::Now().AddSeconds(-c.secondsAgo));
        StaminaModule s;
        s.Init();
        s.Inited();
        EXPECT_EQ(s.Stamina(), c.expected) << c.secondsAgo;
    }
}

TEST_F(DormantModulesTest, TasksProgressCompleteRewardAndSave) {
    auto& tasks = *Host().AddModule(std::make_unique<TaskModule>());
    TaskData daily;
    daily.BaseData.TaskID = "d1";
    daily.System = TaskSystem::Daily;
    daily.RequiredAmount = 3;
    daily.reward = {{kCoin, 50, 1}};
    tasks.AddTask(daily);
    TaskData pass = daily;
    pass.BaseData.TaskID = "p1";
    pass.System = TaskSystem::Pass;
    tasks.AddTask(pass);
    tasks.UpdateTaskObjective(TaskSystem::Daily, "d1", 2);
    EXPECT_EQ(Saved(GameDefInfo::TasksSaveKey), R"({"TaskBaseSaveDatas":[{"TaskID":"d1","CurrentAmount":2}]})");
    // 2 + 5 is capped at the required 3. Completion pays the 50 coins on the spot: 10 + 50 = 60.
    tasks.UpdateTaskObjective(TaskSystem::Daily, "d1", 5);
    EXPECT_EQ(tasks.Find(TaskSystem::Daily, "d1")->BaseData.CurrentAmount, 3);
    EXPECT_EQ(tasks.Find(TaskSystem::Daily, "d1")->Status, TaskStatus::Completed);
    EXPECT_EQ(items_->GetItemData(kCoin)->ItemCount, 60);
    tasks.UpdateTaskObjective(TaskSystem::Daily, "d1", 1);  // finished: ignored
    EXPECT_EQ(items_->GetItemData(kCoin)->ItemCount, 60);
    tasks.UpdateTaskObjective(TaskSystem::Pass, "p1", 3);  // the pass system gives nothing here
    EXPECT_EQ(items_->GetItemData(kCoin)->ItemCount, 60);
    EXPECT_EQ(tasks.GetTasksByTaskSystem(TaskSystem::Seven).size(), 0u);
    TaskModule again;
    again.Init();
    again.AddTask(daily);
    // The order is Init, task definitions, then Inited; after all three the saved 3 of 3 shows as
    // completed.
    again.Inited();
    EXPECT_TRUE(again.Find(TaskSystem::Daily, "d1")->IsTaskCompleted());
}

TEST_F(DormantModulesTest, ProfileRecordsPurchasesAndForgetsEarlierDays) {
    RoleModule role;
    role.AddPurchaseRecord("7", Kiva::DateTime::Now());
    role.AddPurchaseRecord("8", Kiva::DateTime::Now().AddDays(-2));
    EXPECT_TRUE(role.HasPurchasedItem("7"));
    EXPECT_FALSE(role.HasPurchasedItem("9"));
    // Updating the login time drops the record from two days ago and keeps the one made today.
    role.UpdateLoginTime();
    EXPECT_TRUE(role.HasPurchasedItem("7"));
    EXPECT_FALSE(role.HasPurchasedItem("8"));
}
