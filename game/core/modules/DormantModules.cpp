/*
 * Keeps profile purchase marks, shop counters, time-based stamina and task progress. Shop and task
 * state is saved as JSON text in the preferences; stamina points live in ItemModule as an item
 * stack, and only the time they are counted from is saved here. Init fetches ItemModule; the later
 * Inited step of stamina and tasks restores state and relies on that pointer, on the loaded
 * configuration and on tasks already added. The shop and task methods that change counters write
 * the whole state back at once, while the profile methods change memory only.
 */
#include "game/core/modules/DormantModules.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/TypedPrefs.h"
#include "game/core/ConfigManager.h"
#include "game/core/Game.h"
#include "game/core/GameDefInfo.h"
#include "game/core/modules/ItemModule.h"

namespace Tavo::Game {

using Json = nlohmann::ordered_json;

// Profile ---------------------------------------------------------------------

void RoleModule::AddPurchaseRecord(const std::string& itemId, const Kiva::DateTime& purchaseTime) {
    // Both maps are written together: HasPurchasedItem looks only at the status, UpdateLoginTime
    // only at the time. Buying the same item again overwrites the earlier time.
    characterData.PurchaseRecords[itemId] = purchaseTime;
    characterData.PurchaseStatus[itemId] = true;
}

bool RoleModule::HasPurchasedItem(const std::string& itemId) const {
    auto it = characterData.PurchaseStatus.find(itemId);
    return it != characterData.PurchaseStatus.end() && it->second;
}

// Drops purchases made before today, comparing calendar days rather than 24-hour spans: one made
// at 23:59 is already dropped at 00:01.
void RoleModule::UpdateLoginTime() {
    const Kiva::DateTime now = Kiva::DateTime::Now();
    characterData.LastLoginTime = now;
    const auto today = now.Date().Ticks();
    for (auto it = characterData.PurchaseRecords.begin(); it != characterData.PurchaseRecords.end();) {
        if (it->second.ToLocalTime().Date().Ticks() < today) {
            // The status goes first because its key is read from the record, which the next line
            // destroys.
            characterData.PurchaseStatus.erase(it->first);
            it = characterData.PurchaseRecords.erase(it);
        } else {
            ++it;
        }
    }
}

// Shop ------------------------------------------------------------------------

std::string ShopSystemBaseData::ToJson() const {
    Json items = Json::array();
    for (const auto& i : DailyShop.Items) {
        Json e;
        e["Item"] = i.Item.ToJson();
        e["PurchasedCount"] = i.PurchasedCount;
        e["DiscountValue"] = i.DiscountValue;
        items.push_back(std::move(e));
    }
    Json j;
    j["SpecialOfferShop"] = Json{{"packageId", SpecialOfferShop.packageId}, {"PurchasedCount", SpecialOfferShop.PurchasedCount}};
    Json daily;
    daily["AdResetCount"] = DailyShop.AdResetCount;
    daily["CoinResetCount"] = DailyShop.CoinResetCount;
    daily["Items"] = std::move(items);
    j["DailyShop"] = std::move(daily);
    j["DiamondShop"] = Json{{"PurchasedCounts", DiamondShop.PurchasedCounts}};
    return j.dump();
}

namespace {

// An absent member counts as success and leaves the default in place, so text lacking a newer
// field still loads; only a member of the wrong kind fails.
bool Int(const Json& o, const char* name, int& out) {
    auto it = o.find(name);
    if (it == o.end()) return true;
    if (!it->is_number_integer()) return false;
    out = it->get<int>();
    return true;
}

}  // namespace

// Absent sections keep their defaults, but one malformed entry rejects the whole text. Everything
// is gathered in a local object and moved to the result at the end, so a failure changes nothing.
bool ShopSystemBaseData::FromJson(const std::string& text, ShopSystemBaseData& out) {
    // With exceptions switched off, bad syntax yields a discarded value, which the next line
    // tests.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    ShopSystemBaseData d;
    if (auto s = j.find("SpecialOfferShop"); s != j.end()) {
        if (!s->is_object() || !Int(*s, "packageId", d.SpecialOfferShop.packageId) ||
            !Int(*s, "PurchasedCount", d.SpecialOfferShop.PurchasedCount))
            return false;
    }
    if (auto s = j.find("DailyShop"); s != j.end()) {
        if (!s->is_object() || !Int(*s, "AdResetCount", d.DailyShop.AdResetCount) ||
            !Int(*s, "CoinResetCount", d.DailyShop.CoinResetCount))
            return false;
        if (auto items = s->find("Items"); items != s->end()) {
            if (!items->is_array()) return false;
            for (const auto& e : *items) {
                DailyShopBaseItemData item;
                if (!e.is_object() || !Int(e, "PurchasedCount", item.PurchasedCount) || !Int(e, "DiscountValue", item.DiscountValue))
                    return false;
                if (auto i = e.find("Item"); i != e.end() && !BaseItemData::FromJson(*i, item.Item)) return false;
                d.DailyShop.Items.push_back(item);
            }
        }
    }
    if (auto s = j.find("DiamondShop"); s != j.end()) {
        if (!s->is_object()) return false;
        if (auto counts = s->find("PurchasedCounts"); counts != s->end()) {
            if (!counts->is_array()) return false;
            for (const auto& c : *counts) {
                if (!c.is_number_integer()) return false;
                d.DiamondShop.PurchasedCounts.push_back(c.get<int>());
            }
        }
    }
    out = std::move(d);
    return true;
}

// Empty text means nothing was saved yet and is not an error. Unreadable text is logged and the
// default state stays in use.
void ShopModule::Init() {
    GameModuleBase::Init();
    itemModule = Game::Instance()->GetModule<ItemModule>();
    const std::string saved = Kiva::TypedPrefs::GetString(GameDefInfo::ShopSaveKey, "");
    if (!saved.empty() && !ShopSystemBaseData::FromJson(saved, shopSystemBaseData))
        Kiva::Log::Error("ShopModule: the saved text under " + GameDefInfo::ShopSaveKey + " cannot be read");
    // The runtime view points at the saved parts.
    shopSystemData.SpecialOfferShop.BaseData = &shopSystemBaseData.SpecialOfferShop;
    // These pointers lead into this module's own member, so purchases show in the runtime view
    // without copying. They would dangle if the module were copied or moved and the source
    // destroyed.
    shopSystemData.DailyShop = &shopSystemBaseData.DailyShop;
    shopSystemData.DiamondShop.BaseData = &shopSystemBaseData.DiamondShop;
}

void ShopModule::SaveShopData() { Kiva::TypedPrefs::SetString(GameDefInfo::ShopSaveKey, shopSystemBaseData.ToJson()); }

void ShopModule::PurchaseDiamondItem(int itemIndex) {
    auto& counts = shopSystemBaseData.DiamondShop.PurchasedCounts;
    if (itemIndex < 0) return;
    // The list grows on demand: with 2 counters, buying index 4 makes it 5 long, with indexes 2
    // and 3 at 0.
    if (static_cast<std::size_t>(itemIndex) >= counts.size()) counts.resize(static_cast<std::size_t>(itemIndex) + 1, 0);
    counts[static_cast<std::size_t>(itemIndex)] += 1;
    SaveShopData();
}

// Clears the counters only; the offered items and their discounts stay.
void ShopModule::ResetDailyShop() {
    auto& d = shopSystemBaseData.DailyShop;
    d.CoinResetCount = 0;
    d.AdResetCount = 0;
    for (auto& i : d.Items) i.PurchasedCount = 0;
    SaveShopData();
}

void ShopModule::MoveToNextSpecialOffer() {
    auto& s = shopSystemBaseData.SpecialOfferShop;
    if (s.PurchasedCount != 0) return;
    s.packageId += 1;
    s.PurchasedCount = 0;
    SaveShopData();
}

void ShopModule::PurchaseSpecialOfferPackage() {
    shopSystemBaseData.SpecialOfferShop.PurchasedCount += 1;
    SaveShopData();
}

// Only counts the purchase; no payment or item changes hands here. Unlike the diamond list, this
// one does not grow, since an entry also needs its item and discount.
void ShopModule::PurchaseDailyItem(int itemIndex) {
    auto& items = shopSystemBaseData.DailyShop.Items;
    if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= items.size()) {
        Kiva::Log::Warning("ShopModule: no daily item " + std::to_string(itemIndex));
        return;
    }
    items[static_cast<std::size_t>(itemIndex)].PurchasedCount += 1;
    SaveShopData();
}

// Stamina ---------------------------------------------------------------------

void StaminaModule::Init() {
    GameModuleBase::Init();
    itemModule = Game::Instance()->GetModule<ItemModule>();
}

void StaminaModule::Inited() {
    const Kiva::DateTime now = Kiva::DateTime::Now();
    _lastConsumeTime = Kiva::TypedPrefs::GetDateTime(GameDefInfo::StaminaSaveKey, now);
    // A saved time in the future, as after the clock was set back, would make the elapsed time
    // negative and stop recovery until the clock caught up.
    if (_lastConsumeTime.ToUniversalTime().Ticks() > now.ToUniversalTime().Ticks()) _lastConsumeTime = now;
    // Must be set before RecoverStamina, which does nothing while the id is 0.
    staminaItemId = ConfigManager::instance()->StaminaId;
    RecoverStamina();
}

BaseItemData* StaminaModule::StaminaStack() {
    return itemModule && staminaItemId != 0 ? itemModule->GetItemData(staminaItemId) : nullptr;
}

// The cast is needed only because StaminaStack is not const; nothing is modified. A missing stack
// counts as 0.
int StaminaModule::Stamina() const {
    auto* self = const_cast<StaminaModule*>(this);
    const BaseItemData* s = self->StaminaStack();
    return s ? s->ItemCount : 0;
}

// The amount is a signed change, so a cost is negative: with 3 points held, -5 gives -2 and is
// refused with nothing changed.
bool StaminaModule::ConsumeStamina(int amount) {
    if (Stamina() + amount < 0) return false;
    if (itemModule) itemModule->ChangeItemData(std::vector<BaseItemData>{{staminaItemId, amount, 0}});
    // RecoverStamina leaves this time alone while stamina is full. Restarting it here keeps the
    // hours spent at full from being paid out as points after the next spend.
    _lastConsumeTime = Kiva::DateTime::Now();
    Kiva::TypedPrefs::SetDateTime(GameDefInfo::StaminaSaveKey, _lastConsumeTime);
    return true;
}

// Credits one point per whole RecoveryInterval seconds since the stored time, up to MaxStamina.
// Time away is covered too, because Inited calls this after loading.
void StaminaModule::RecoverStamina() {
    const int stamina = Stamina();
    if (stamina >= MaxStamina || !itemModule || staminaItemId == 0) return;
    const Kiva::DateTime now = Kiva::DateTime::Now();
    const std::int64_t elapsed =
        (now.ToUniversalTime().Ticks() - _lastConsumeTime.ToUniversalTime().Ticks()) / Kiva::DateTime::TicksPerSecond;
    const std::int64_t intervals = elapsed / RecoveryInterval;
    if (intervals <= 0) return;
    // The minimum is taken in 64 bits before narrowing, so a very long absence cannot overflow the
    // int.
    const int points = static_cast<int>(std::min<std::int64_t>(intervals, MaxStamina - stamina));
    itemModule->ChangeItemData(std::vector<BaseItemData>{{staminaItemId, points, 0}});
    // Below the maximum, the time advances only by the intervals paid. If the interval were 300
    // seconds, 700 elapsed would give 2 points and keep 100 towards the next; on reaching the
    // maximum the rest is dropped.
    _lastConsumeTime = stamina + points >= MaxStamina ? now : _lastConsumeTime.AddSeconds(points * RecoveryInterval);
    Kiva::TypedPrefs::SetDateTime(GameDefInfo::StaminaSaveKey, _lastConsumeTime);
}

// Tasks -----------------------------------------------------------------------

void TaskData::UpdateProgress(int amount) {
    // Progress is capped at the requirement: 8 plus 5 of 10 gives 10. Status is left to the
    // caller.
    BaseData.CurrentAmount = std::min(BaseData.CurrentAmount + amount, RequiredAmount);
    IsCompleted = BaseData.CurrentAmount >= RequiredAmount;
}

void TaskModule::Init() {
    GameModuleBase::Init();
    itemModule = Game::Instance()->GetModule<ItemModule>();
}

// A task with the same system and id is replaced, progress included.
void TaskModule::AddTask(TaskData task) {
    const std::string id = task.BaseData.TaskID;
    allTasks[task.System][id] = std::move(task);
}

// Applies saved amounts to tasks already registered, so AddTask has to run first; entries without
// a matching task are ignored. Malformed entries are skipped one by one, while a wrong outer shape
// abandons the load.
void TaskModule::Inited() {
    const std::string saved = Kiva::TypedPrefs::GetString(GameDefInfo::TasksSaveKey, "");
    if (saved.empty()) return;
    const Json j = Json::parse(saved, nullptr, false);
    const auto list = j.is_object() ? j.find("TaskBaseSaveDatas") : j.end();
    if (j.is_discarded() || !j.is_object() || list == j.end() || !list->is_array()) {
        Kiva::Log::Error("TaskModule: the saved text under " + GameDefInfo::TasksSaveKey + " cannot be read");
        return;
    }
    for (const auto& e : *list) {
        if (!e.is_object() || !e.contains("TaskID") || !e["TaskID"].is_string()) continue;
        const std::string id = e["TaskID"].get<std::string>();
        int amount = 0;
        if (!Int(e, "CurrentAmount", amount)) continue;
        // Saved entries name no system, so the id is looked up in each of them.
        for (auto& [system, tasks] : allTasks) {
            auto it = tasks.find(id);
            if (it == tasks.end()) continue;
            it->second.BaseData.CurrentAmount = std::min(amount, it->second.RequiredAmount);
            it->second.IsCompleted = it->second.BaseData.CurrentAmount >= it->second.RequiredAmount;
            // Restoring a finished task sets its status without calling GiveReward, otherwise the
            // reward would be paid again at each start.
            if (it->second.IsCompleted) it->second.Status = TaskStatus::Completed;
        }
    }
}

// Tasks without progress are left out, and on loading they keep the amount they were registered
// with.
void TaskModule::SaveAllTasks() {
    Json list = Json::array();
    for (const auto& [system, tasks] : allTasks)
        for (const auto& [id, t] : tasks)
            if (t.BaseData.CurrentAmount > 0) list.push_back(Json{{"TaskID", t.BaseData.TaskID}, {"CurrentAmount", t.BaseData.CurrentAmount}});
    Json j;
    j["TaskBaseSaveDatas"] = std::move(list);
    Kiva::TypedPrefs::SetString(GameDefInfo::TasksSaveKey, j.dump());
}

// Returns the stored task itself, so changes made through the pointer are what SaveAllTasks
// writes; null when the system or id is unknown.
TaskData* TaskModule::Find(TaskSystem system, const std::string& taskID) {
    auto s = allTasks.find(system);
    if (s == allTasks.end()) return nullptr;
    auto t = s->second.find(taskID);
    return t == s->second.end() ? nullptr : &t->second;
}

void TaskModule::UpdateTaskObjective(TaskSystem system, const std::string& taskID, int amount) {
    TaskData* task = Find(system, taskID);
    // Leaving early for a finished task keeps its reward from being given twice.
    if (!task || task->IsTaskCompleted()) return;
    task->UpdateProgress(amount);
    if (task->IsTaskCompleted()) {
        task->Status = TaskStatus::Completed;
        GiveReward(system, task->reward);
    }
    SaveAllTasks();
}

void TaskModule::GiveReward(TaskSystem system, const std::vector<BaseItemData>& reward) {
    // Pass tasks complete like the others, but no items are handed out for them here.
    if (system == TaskSystem::Pass || !itemModule) return;
    itemModule->ChangeItemData(&reward);
}

// Returns copies, so changing them does not affect the stored progress; an unknown system gives an
// empty list.
std::vector<TaskData> TaskModule::GetTasksByTaskSystem(TaskSystem system) const {
    std::vector<TaskData> out;
    auto s = allTasks.find(system);
    if (s == allTasks.end()) return out;
    for (const auto& [id, t] : s->second) out.push_back(t);
    return out;
}

}  // namespace Tavo::Game
