/*
 * Holds the player's item stacks in memory, answers whether costs can be paid and applies changes.
 * Start-up either restores the saved text or seeds stacks from configuration. Later changes go
 * through one path that updates the stacks, tells listeners, broadcasts refresh messages and then
 * writes the whole inventory. Checking and changing are separate steps, so a caller that must not
 * overspend checks first.
 */
#include "game/core/modules/ItemModule.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/TypedPrefs.h"
#include "game/core/ConfigManager.h"
#include "game/core/GameDefInfo.h"
#include "game/core/MessageName.h"
#include "game/core/Messenger.h"

namespace Tavo::Game {

// Configuration comes first because seeding reads each item's quality from the item table. A
// successful load returns at once, without writing anything.
void ItemModule::Init() {
    GameModuleBase::Init();
    ConfigManager* config = ConfigManager::instance();
    // 1. Configuration.
    _initItemData = config->InitialtItemData;
    if (config->ItemTableLoader.GetAllItems().empty()) Kiva::Log::Error("ItemModule 道具表配置错误");
    // 2. Common items.
    _coinItemTable = config->ItemTableLoader.FindById(config->CoinId);
    if (!_coinItemTable) Kiva::Log::Error(Kiva::FormatIndexed("关键道具配置缺失: {0}", config->CoinId));
    // 3. Message mappings.
    _itemWarningMessages = {{config->CoinId, "Insufficient Gold"}};
    _refreshMessages = {{config->CoinId, std::string(MessageName::COIN_ITEM)}};
    // 4. Player data.
    const std::string saved = Kiva::TypedPrefs::GetString(GameDefInfo::ItemSaveKey, "");
    if (!saved.empty()) {
        if (LoadSaved(saved)) return;
        Kiva::Log::Error("ItemModule: the saved text under " + GameDefInfo::ItemSaveKey +
                         " cannot be read; starting from the first-run inventory without overwriting it");
        _items.clear();
        for (const auto& seed : _initItemData) {
            if (seed.size() < 2) continue;  // reported when seeding on a first run
            StackOf(seed[0]).ItemCount += seed[1];
        }
        return;  // written at the next change only
    }
    // Reached only when nothing is saved yet. The save after this loop stores the seeded stacks,
    // so the next start loads them instead of seeding again.
    for (const auto& seed : _initItemData) {
        if (seed.size() < 2) {
            Kiva::Log::Error("ItemModule: an initial item entry of setting 5001 has fewer than two numbers; skipped");
            continue;
        }
        const std::string id = std::to_string(seed[0]);
        auto it = std::find_if(_items.begin(), _items.end(), [&](const auto& p) { return p.first == id; });
        if (it == _items.end())
            _items.emplace_back(id, BaseItemData(seed[0], seed[1], QualityOf(seed[0])));
        else
            it->second = BaseItemData(seed[0], seed[1], QualityOf(seed[0]));  // a repeated id: the last entry holds
    }
    Save();
}

// Fills a local list and swaps it in only after every entry has been read, so a false return
// leaves the inventory as it was. The parser is told not to throw; broken text comes back as a
// discarded value.
bool ItemModule::LoadSaved(const std::string& text) {
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    auto items = j.find("Items");
    if (items == j.end() || !items->is_object()) return false;
    std::vector<std::pair<std::string, BaseItemData>> loaded;
    for (auto it = items->begin(); it != items->end(); ++it) {
        BaseItemData d;
        if (!BaseItemData::FromJson(it.value(), d)) return false;
        loaded.emplace_back(it.key(), d);
    }
    _items = std::move(loaded);
    return true;
}

int ItemModule::QualityOf(int itemId) const {
    const auto* row = GetItemJosnData(itemId);
    return row ? row->Rarity : 0;
}

// Matches the text key, not the ItemId inside the stack. The pointer leads into a vector, so it
// stays valid only until another stack is added.
BaseItemData* ItemModule::FindStack(int itemId) {
    const std::string id = std::to_string(itemId);
    for (auto& [key, stack] : _items)
        if (key == id) return &stack;
    return nullptr;
}

BaseItemData& ItemModule::StackOf(int itemId) {
    if (auto* s = FindStack(itemId)) return *s;
    _items.emplace_back(std::to_string(itemId), BaseItemData(itemId, 0, QualityOf(itemId)));
    return _items.back().second;
}

const Conf::ItemTable* ItemModule::GetItemJosnData(int itemId) const {
    const auto* row = ConfigManager::instance()->ItemTableLoader.FindById(itemId);
    if (!row) Kiva::Log::Warning(Kiva::FormatIndexed("道具不存在: {0}", itemId));
    return row;
}

// Even a plain query can add a zero stack, which may move the vector and invalidate pointers
// obtained earlier.
BaseItemData* ItemModule::GetItemData(int itemId) {
    if (auto* s = FindStack(itemId)) return s;
    if (!ConfigManager::instance()->ItemTableLoader.FindById(itemId)) {
        Kiva::Log::Warning(Kiva::FormatIndexed("道具不存在: {0}", itemId));
        return nullptr;
    }
    return &StackOf(itemId);
}

void ItemModule::Toast(int itemId) {
    std::string text = "Insufficient Items";
    for (const auto& [id, message] : _itemWarningMessages)
        if (id == itemId) text = message;
    Messenger::Broadcast<std::string>(MessageName::SHOW_TMP_TOAST, text);
}

bool ItemModule::CheckItemSufficient(const BaseItemData* item, bool showTip) {
    if (!item) return true;
    const std::vector<BaseItemData> one{*item};
    return CheckItemSufficient(&one, showTip);
}

// Costs are negative counts: holding 30 with an entry of -50 gives -20, which fails, while gains
// pass. The sum is made in long long so that two large ints cannot overflow. An unknown item
// counts as 0 held. Stops at the first shortage, so at most one toast appears.
bool ItemModule::CheckItemSufficient(const std::vector<BaseItemData>* items, bool showTip) {
    if (!items || items->empty()) return true;
    for (const auto& entry : *items) {
        const BaseItemData* held = GetItemData(entry.ItemId);
        const long long total = static_cast<long long>(held ? held->ItemCount : 0) + entry.ItemCount;
        if (total < 0) {
            if (showTip) Toast(entry.ItemId);
            return false;
        }
    }
    return true;
}

// Here the required amounts are positive, unlike the signed entries of CheckItemSufficient:
// needing 50 while holding 30 fails.
bool ItemModule::HasEnoughItems(const std::vector<std::pair<int, int>>& requiredItems, bool showTip) {
    for (const auto& [id, required] : requiredItems) {
        const BaseItemData* held = GetItemData(id);
        if ((held ? held->ItemCount : 0) < required) {
            if (showTip) Toast(id);
            return false;
        }
    }
    return true;
}

void ItemModule::ChangeItemData(const BaseItemData* item) {
    if (!item) return;
    const std::vector<BaseItemData> one{*item};
    ChangeItemData(&one);
}

// Applies signed amounts without testing the balance, so a count can drop below zero if the caller
// skipped the check. OnItemUpdated fires for each entry with the running amount; the refresh
// message goes out once per item id. For entries +5 and +3 on a stack of 10, handlers see 15 and
// then 18, followed by one broadcast.
void ItemModule::ChangeItemData(const std::vector<BaseItemData>* items) {
    if (!items || items->empty()) return;
    std::vector<int> changed;
    for (const auto& entry : *items) {
        BaseItemData& stack = StackOf(entry.ItemId);
        stack.ItemCount += entry.ItemCount;
        if (std::find(changed.begin(), changed.end(), entry.ItemId) == changed.end()) changed.push_back(entry.ItemId);
        OnItemUpdated.Invoke(entry.ItemId, stack.ItemCount);
    }
    for (int id : changed)
        for (const auto& [itemId, message] : _refreshMessages)
            if (itemId == id) Messenger::Broadcast(message);
    // One write covers the whole batch and comes after the handlers and broadcasts.
    Save();
}

// Sets the amount outright, with no event, broadcast or save; the value reaches storage with the
// next change.
void ItemModule::SetDebugItem(int itemId, int amount) { StackOf(itemId).ItemCount = amount; }

// The ordered JSON type keeps insertion order, so stacks come back from LoadSaved in the order
// they were created.
std::string ItemModule::ToSavedText() const {
    nlohmann::ordered_json items = nlohmann::ordered_json::object();
    for (const auto& [id, stack] : _items) items[id] = stack.ToJson();
    nlohmann::ordered_json j;
    j["Items"] = std::move(items);
    return j.dump();
}

void ItemModule::Save() { Kiva::TypedPrefs::SetString(GameDefInfo::ItemSaveKey, ToSavedText()); }

}  // namespace Tavo::Game
