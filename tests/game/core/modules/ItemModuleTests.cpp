/*
 * Checks the item module's inventory (first-run seeding, loading, sufficiency checks, changes and
 * corrupt saves) and the drop module's weighted draws. Each item test sets the seed or the stored
 * text first and then starts a module, because starting is when the inventory is read or seeded.
 * Results are observed from three sides: the amounts in memory, the exact text in the store, and
 * the messages or log lines sent on the way. The drop test uses no fixture, as it needs neither
 * engine nor tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameDefInfo.h"
#include "game/core/MessageName.h"
#include "game/core/modules/DropModule.h"
#include "game/core/modules/ItemModule.h"
#include "tests/common/LogCapture.h"
#include "tests/game/core/modules/ModulesFixture.h"

using namespace Tavo::Game;
using Tavo::Testing::BroadcastLog;
using Tavo::Testing::LogCapture;

namespace {

constexpr int kCoin = 100001;
constexpr int kGem = 100002;  // a second item, added to the table by the fixture

class ItemModuleTest : public Tavo::Testing::ModulesFixture {
protected:
    void SetUp() override {
        ModulesFixture::SetUp();
        ASSERT_TRUE(Config().ItemTableLoader.LoadFromText(
            R"([{"ID":100001,"Name":"Coin","Rarity":1},{"ID":100002,"Name":"Gem","Rarity":3}])", "items"));
    }
    // Registering the module runs its first read, so a test must set InitialtItemData before
    // calling this.
    ItemModule& Make() { return *Host().AddModule(std::make_unique<ItemModule>()); }

    // Toast texts broadcast while alive.
    struct Toasts {
        Toasts() {
            Messenger::AddListener<std::string>(MessageName::SHOW_TMP_TOAST,
                                                Callback<std::string>(this, [this](std::string t) { texts.push_back(t); }));
        }
        // The callback is matched by its owner, not its body, so an empty one removes the
        // listener. It has to go before this object does, because the registered lambda writes to
        // texts through this.
        ~Toasts() { Messenger::RemoveListener<std::string>(MessageName::SHOW_TMP_TOAST, Callback<std::string>(this, [](std::string) {})); }
        std::vector<std::string> texts;
    };
};

}  // namespace

TEST_F(ItemModuleTest, FirstRunSeedsFromSetting5001AndSavesAtOnce) {
    Config().InitialtItemData = {{kCoin, 100}, {kGem, 0}};
    ItemModule& items = Make();
    // No change has been made yet, so the text was written by the start itself. The gem seeded
    // with 0 still gets an entry, and the qualities 1 and 3 come from the Rarity column.
    EXPECT_EQ(Saved(GameDefInfo::ItemSaveKey),
              R"({"Items":{"100001":{"ItemId":100001,"ItemCount":100,"Quality":1},"100002":{"ItemId":100002,"ItemCount":0,"Quality":3}}})");
    EXPECT_EQ(items.GetItemData(kCoin)->ItemCount, 100);
}

TEST_F(ItemModuleTest, SavedInventoryIsUsedAsItIsEvenWhenEmpty) {
    struct Case {
        const char* saved;
        int coins;
    };
    // An Items map that is present but empty counts as a saved inventory, not a first run, so no
    // seed is applied and coins read 0.
    const Case cases[] = {
        {R"({"Items":{}})", 0},
        {R"({"Items":{"100001":{"ItemId":100001,"ItemCount":7,"Quality":1}}})", 7},
    };
    for (const auto& c : cases) {
        Kiva::TypedPrefs::SetString(GameDefInfo::ItemSaveKey, c.saved);
        ItemModule items;
        items.Init();
        EXPECT_EQ(items.GetItemData(kCoin)->ItemCount, c.coins) << c.saved;
        EXPECT_EQ(Saved(GameDefInfo::ItemSaveKey), c.saved) << "a read writes nothing";
    }
}

TEST_F(ItemModuleTest, SufficiencyChecksAndToasts) {
    Config().InitialtItemData = {{kCoin, 99}};
    ItemModule& items = Make();
    Toasts toasts;
    LogCapture log;
    struct Case {
        int id, change;
        bool showTip, sufficient;
        const char* toast;  // null: none
    };
    // With 99 coins held, a cost of 100 fails and a cost of exactly 99 passes. Gems are not held
    // at all and count as 0, so even a cost of 1 fails. Coins have a toast text of their own.
    const Case cases[] = {
        {kCoin, -100, true, false, "Insufficient Gold"},
        {kCoin, -100, false, false, nullptr},
        {kCoin, -99, true, true, nullptr},
        {kGem, -1, true, false, "Insufficient Items"},
        {kGem, 5, true, true, nullptr},  // gains always pass
        {424242, -1, true, false, "Insufficient Items"},
    };
    for (const auto& c : cases) {
        toasts.texts.clear();
        const BaseItemData cost(c.id, c.change, 0);
        EXPECT_EQ(items.CheckItemSufficient(&cost, c.showTip), c.sufficient) << c.id << " " << c.change;
        EXPECT_EQ(toasts.texts, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
    }
    // The id missing from the table gives a warning in the log as well as the toast.
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "道具不存在: 424242"));
    const std::vector<BaseItemData> two{{kCoin, -1, 0}, {kGem, -1, 0}};
    toasts.texts.clear();
    EXPECT_FALSE(items.CheckItemSufficient(&two, true));
    EXPECT_EQ(toasts.texts.size(), 1u) << "the first failing entry ends the check";
    // A null list costs nothing and passes. The cast is needed to choose the list overload over
    // the single-item one.
    EXPECT_TRUE(items.CheckItemSufficient(static_cast<const std::vector<BaseItemData>*>(nullptr)));
}

TEST_F(ItemModuleTest, ChangesBroadcastOncePerItemAndSaveOnce) {
    Config().InitialtItemData = {{kCoin, 10}};
    ItemModule& items = Make();
    std::vector<std::pair<int, int>> updates;
    items.OnItemUpdated.Add(Kiva::Action<int, int>(this, [&](int id, int n) { updates.emplace_back(id, n); }));
    BroadcastLog coins({std::string(MessageName::COIN_ITEM)});
    // Coins appear twice to show that entries are applied in order: 10 + 5 = 15, then 0 + 2 gems,
    // then 15 - 3 = 12. OnItemUpdated reports each entry with its new total, while the coin
    // message goes out once for the whole call.
    items.ChangeItemData(std::vector<BaseItemData>{{kCoin, 5, 0}, {kGem, 2, 0}, {kCoin, -3, 0}});
    EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{kCoin, 15}, {kGem, 2}, {kCoin, 12}}));
    EXPECT_EQ(coins.seen.size(), 1u);
    // The change was passed with quality 0; the saved 3 comes from the item table.
    EXPECT_NE(Saved(GameDefInfo::ItemSaveKey).find(R"("100002":{"ItemId":100002,"ItemCount":2,"Quality":3})"), std::string::npos);

    const std::string before = Saved(GameDefInfo::ItemSaveKey);
    coins.seen.clear();
    items.ChangeItemData(std::vector<BaseItemData>{});
    EXPECT_TRUE(coins.seen.empty());
    // A known item read but never held becomes a zero stack, saved with the next change.
    Kiva::TypedPrefs::SetString(GameDefInfo::ItemSaveKey, before);
    // Replacing the table under the running module makes 100003 a known item that was never held.
    Config().ItemTableLoader.LoadFromText(R"([{"ID":100001,"Rarity":1},{"ID":100002,"Rarity":3},{"ID":100003,"Rarity":2}])", "items");
    EXPECT_EQ(items.GetItemData(100003)->ItemCount, 0);
    EXPECT_EQ(Saved(GameDefInfo::ItemSaveKey), before);
    // Changing only coins also writes the zero stack of 100003, because a save covers the whole
    // inventory.
    items.ChangeItemData(std::vector<BaseItemData>{{kCoin, 1, 0}});
    EXPECT_NE(Saved(GameDefInfo::ItemSaveKey).find(R"("100003":{"ItemId":100003,"ItemCount":0,"Quality":2})"), std::string::npos);
}

TEST_F(ItemModuleTest, CorruptSavedTextOrSeedEntryIsReportedAndNothingIsOverwritten) {
    struct Case {
        const char* saved;
    };
    // Three depths of damage: text that is not JSON, Items as an array instead of a map, and a
    // count of the wrong type.
    const Case cases[] = {{"not json"}, {R"({"Items":[1,2]})"}, {R"({"Items":{"1":{"ItemCount":"many"}}})"}};
    Config().InitialtItemData = {{kCoin, 100}};
    for (const auto& c : cases) {
        Kiva::TypedPrefs::SetString(GameDefInfo::ItemSaveKey, c.saved);
        LogCapture log;
        ItemModule items;
        items.Init();
        EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "DRAQItem")) << c.saved;
        EXPECT_EQ(items.GetItemData(kCoin)->ItemCount, 100) << "the first-run inventory in memory";
        EXPECT_EQ(Saved(GameDefInfo::ItemSaveKey), c.saved) << "not overwritten by the read";
    }
    // Without the key the next start is a first run again, which is what makes it read the seed
    // entries.
    Kiva::TypedPrefs::DeleteKey(GameDefInfo::ItemSaveKey);
    // The coin entry has an id but no count. It is reported and skipped, and the gem entry after
    // it still applies.
    Config().InitialtItemData = {{kCoin}, {kGem, 4}};
    LogCapture log;
    ItemModule items;
    items.Init();
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "fewer than two numbers"));
    EXPECT_EQ(items.GetItemData(kGem)->ItemCount, 4);
}

TEST(DropModule, DrawsFallOnRowsByCumulativeWeight) {
    const std::vector<long long> cumulative{2, 5};  // weights 2 and 3
    // Draws run from 1 to the total weight of 5: draws 1 and 2 fall on row 0, draws 3 to 5 on row
    // 1.
    const std::size_t expected[] = {0, 0, 1, 1, 1};
    for (long long r = 1; r <= 5; ++r) EXPECT_EQ(DropModule::RowOfDraw(cumulative, r), expected[r - 1]) << r;
    DropModule drop;
    // A fixed seed makes the counts below repeatable from run to run.
    drop.Seed(7);
    EXPECT_EQ(drop.CalculateWeightedResults({{10, 2}, {20, 3}}, 0), (std::vector<int>{0, 0}));
    const auto counts = drop.CalculateWeightedResults({{10, 2}, {20, 3}}, 1000);
    EXPECT_EQ(counts[0] + counts[1], 1000);
    // Row 0 holds 2 of 5 parts of the weight, so about 400 of 1000 draws are expected, with 80
    // allowed either way.
    EXPECT_NEAR(counts[0], 400, 80);
    // One row weighs zero and the other has no weight number, so there is nothing to draw from and
    // all five draws are dropped.
    EXPECT_EQ(drop.CalculateWeightedResults({{1, 0}, {2}}, 5), (std::vector<int>{0, 0}));
}
