#pragma once
// Player-data modules the game defines but never registers: a profile with
// purchase records, a shop with special offers / a daily shop / a diamond
// shop ("DRAQShop"), stamina that recovers over time ("DRAQStamina") and tasks
// of several task systems ("DRAQTasks"). Reachable through their public
// operations; nothing in the game creates them.
//
// Rules the game leaves open, as built here:
// - Profile day rule: UpdateLoginTime clears purchase records (and their
//   status) made on an earlier local calendar day than now.
// - PurchaseSpecialOfferPackage counts one purchase of the current package;
//   PurchaseDailyItem counts one purchase of that daily item; both save.
// - Stamina recovers one point per whole 600 s since the last consume time,
//   up to 50; the consume time moves on by the recovered intervals (the
//   remainder keeps counting), and jumps to now once full. A saved time in
//   the future counts as now.
// - Saved task progress is matched to task definitions by TaskID; a task
//   whose progress reaches its required amount is Completed, saved, and its
//   reward given through GiveReward.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/os/DateTime.h"
#include "game/core/GameModuleBase.h"
#include "game/core/modules/BaseItemData.h"

namespace Tavo::Game {

class ItemModule;

// Profile ---------------------------------------------------------------------

struct CharacterData {
    std::string Name, Avatar, UID;
    Kiva::DateTime LastLoginTime = Kiva::DateTime::Now();
    std::map<std::string, Kiva::DateTime> PurchaseRecords;
    std::map<std::string, bool> PurchaseStatus;
    CharacterData(std::string uid, std::string name, std::string avatar)
        : Name(std::move(name)), Avatar(std::move(avatar)), UID(std::move(uid)) {}
};

class RoleModule : public GameModuleBase {
public:
    void Init() override { GameModuleBase::Init(); }
    void Inited() override {}
    void AddPurchaseRecord(const std::string& itemId, const Kiva::DateTime& purchaseTime);
    bool HasPurchasedItem(const std::string& itemId) const;
    void UpdateLoginTime();
    CharacterData characterData{"", "", ""};
};

// Shop ------------------------------------------------------------------------

struct SpecialOfferShopBaseData {
    int packageId = 0;
    int PurchasedCount = 0;
};
struct SpecialOfferShopData {
    SpecialOfferShopBaseData* BaseData = nullptr;  // the saved part, owned by ShopSystemBaseData
    std::vector<BaseItemData> Items;
    float OriginalPrice = 0;
    int DiscountPrice = 0;
    int DiscountValue = 0;
};
struct DailyShopBaseItemData {
    BaseItemData Item;
    int PurchasedCount = 0;
    int DiscountValue = 0;
};
struct DailyShopBaseData {
    int AdResetCount = 0;
    int CoinResetCount = 0;
    std::vector<DailyShopBaseItemData> Items;
};
struct CoinShopData {
    std::vector<BaseItemData> Items;
};
struct DiamondShopBaseData {
    std::vector<int> PurchasedCounts;
};
struct DiamondShopData {
    DiamondShopBaseData* BaseData = nullptr;
    std::vector<BaseItemData> Items;
};
struct ShopSystemBaseData {
    SpecialOfferShopBaseData SpecialOfferShop;
    DailyShopBaseData DailyShop;
    DiamondShopBaseData DiamondShop;
    std::string ToJson() const;
    static bool FromJson(const std::string& text, ShopSystemBaseData& out);
};
struct ShopSystemData {
    SpecialOfferShopData SpecialOfferShop;
    DailyShopBaseData* DailyShop = nullptr;
    CoinShopData CoinShop;
    DiamondShopData DiamondShop;
};

class ShopModule : public GameModuleBase {
public:
    void Init() override;
    void Inited() override {}
    void SaveShopData();
    void PurchaseDiamondItem(int itemIndex);
    void ResetDailyShop();
    void MoveToNextSpecialOffer();
    void PurchaseSpecialOfferPackage();
    void PurchaseDailyItem(int itemIndex);

    ShopSystemData shopSystemData;
    ShopSystemBaseData shopSystemBaseData;
    ItemModule* itemModule = nullptr;
};

// Stamina ---------------------------------------------------------------------

class StaminaModule : public GameModuleBase {
public:
    static constexpr int MaxStamina = 50;
    static constexpr int RecoveryInterval = 600;  // seconds per point

    void Init() override;
    void Inited() override;
    // Adds `amount` (negative: consume); false, changing nothing, when the
    // result would be below 0.
    bool ConsumeStamina(int amount);
    void RecoverStamina();
    int Stamina() const;
    Kiva::DateTime lastConsumeTime() const { return _lastConsumeTime; }

private:
    BaseItemData* StaminaStack();

    Kiva::DateTime _lastConsumeTime;
    int staminaItemId = 0;
    ItemModule* itemModule = nullptr;
};

// Tasks -----------------------------------------------------------------------

enum class TaskSystem { Daily = 1, Achievement = 2, Pass = 3, Seven = 4, CheckIn = 5 };
enum class TaskStatus { Locked = 0, DayLocked = 1, InProgress = 2, Completed = 3 };
enum class TaskType {
    ConsumeGold = 1, ConsumeDiamond = 2, ConsumeStamina = 3, WatchAd = 4, Share = 5, ShopPurchase = 6,
    DailyLogin = 7, UpgradeHero = 8, UpgradeRelic = 9, RefreshShop = 10, RecruitHero = 11, KillBoss = 12,
    KillNormalMonster = 13, MainLevelClear = 14, EliteLevelClear = 15, HaveLevelArmor = 16, HaveLevelWeapon = 17,
    SevenPoints = 18,
};

struct TaskBaseData {
    std::string TaskID;
    int CurrentAmount = 0;
};

struct TaskData {
    TaskBaseData BaseData;
    std::string Title, Description;
    TaskSystem System = TaskSystem::Daily;
    TaskType Type = TaskType::DailyLogin;
    TaskStatus Status = TaskStatus::InProgress;
    int RequiredAmount = 1;
    bool IsCompleted = false;
    std::vector<BaseItemData> reward;

    void UpdateProgress(int amount);
    bool IsTaskCompleted() const { return IsCompleted; }
};

class TaskModule : public GameModuleBase {
public:
    void Init() override;
    void Inited() override;
    // Adds a task definition (no configuration for tasks exists in the game).
    void AddTask(TaskData task);
    void SaveAllTasks();
    void UpdateTaskObjective(TaskSystem system, const std::string& taskID, int amount);
    void GiveReward(TaskSystem system, const std::vector<BaseItemData>& reward);
    std::vector<TaskData> GetTasksByTaskSystem(TaskSystem system) const;
    TaskData* Find(TaskSystem system, const std::string& taskID);

private:
    std::map<TaskSystem, std::map<std::string, TaskData>> allTasks;
    ItemModule* itemModule = nullptr;
};

}  // namespace Tavo::Game
