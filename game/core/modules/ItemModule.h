#pragma once
// ItemModule: the player's inventory between battles — one stack per item id,
// saved as one JSON text ("DRAQItem") after every change. The first run (no
// saved text) seeds it from public setting 5001. Answers whether a cost can
// be paid (optionally with a toast), applies gains and costs, and tells the
// screens which items changed ("COIN_ITEM" for the coin).
//
// Saved text: {"Items":{"<id>":{"ItemId":..,"ItemCount":..,"Quality":..},..}},
// every stack (zero stacks too) in the order first created.
//
// A saved text that cannot be read is logged as an error naming the key; the
// module then runs on the first-run inventory in memory and writes the key
// only at the next change, so nothing the player had is overwritten by a read.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "game/core/GameModuleBase.h"
#include "game/core/conf/ItemTable.h"
#include "game/core/modules/BaseItemData.h"

namespace Tavo::Game {

class ItemModule : public GameModuleBase {
public:
    using ItemUpdateHandler = Kiva::Action<int, int>;  // (itemId, newAmount)

    void Init() override;
    void Inited() override {}

    // The player's stack; a known item never held gets a zero stack (saved
    // with the next change); an unknown id warns "道具不存在: {0}" and gives null.
    BaseItemData* GetItemData(int itemId);
    const Conf::ItemTable* GetItemJosnData(int itemId) const;

    bool CheckItemSufficient(const BaseItemData* item, bool showTip = true);
    bool CheckItemSufficient(const std::vector<BaseItemData>* items, bool showTip = true);
    bool HasEnoughItems(const std::vector<std::pair<int, int>>& requiredItems, bool showTip = true);

    void ChangeItemData(const BaseItemData* item);
    void ChangeItemData(const std::vector<BaseItemData>* items);
    void ChangeItemData(const std::vector<BaseItemData>& items) { ChangeItemData(&items); }
    void SetDebugItem(int itemId, int amount);

    Kiva::Event<int, int> OnItemUpdated;

    // The inventory in its saved order.
    const std::vector<std::pair<std::string, BaseItemData>>& Items() const { return _items; }
    // The saved form of the inventory.
    std::string ToSavedText() const;

private:
    BaseItemData& StackOf(int itemId);  // creates {id, 0, Rarity} when missing
    BaseItemData* FindStack(int itemId);
    int QualityOf(int itemId) const;
    void Toast(int itemId);
    void Save();
    bool LoadSaved(const std::string& text);

    std::vector<std::pair<std::string, BaseItemData>> _items;  // id text → stack, insertion order
    std::vector<std::vector<int>> _initItemData;
    const Conf::ItemTable* _coinItemTable = nullptr;
    std::vector<std::pair<int, std::string>> _itemWarningMessages;
    std::vector<std::pair<int, std::string>> _refreshMessages;
};

}  // namespace Tavo::Game
