#include "game/core/modules/UnitsModule.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/TypedPrefs.h"
#include "game/core/ConfigManager.h"
#include "game/core/GameDefInfo.h"

namespace Tavo::Game {

std::string UnitsModule::GetUnlockHint(int unlockType, int parameter) {
    if (unlockType == 3) return Kiva::FormatIndexed("Talent Level {0} to unlock", parameter);
    if (unlockType == 2) {
        const std::string digits = std::to_string(parameter);
        // Digits 2 to 4 of the stage id, as many of them as there are.
        const std::string part = digits.size() > 1 ? digits.substr(1, 3) : std::string();
        int stage = 0;
        std::from_chars(part.data(), part.data() + part.size(), stage);
        return Kiva::FormatIndexed("Stage {0} to unlock", stage);
    }
    return {};
}

void UnitsModule::AddUnlocked(int id) {
    if (std::find(m_UnlockedUnitIDs.begin(), m_UnlockedUnitIDs.end(), id) == m_UnlockedUnitIDs.end())
        m_UnlockedUnitIDs.push_back(id);
}

void UnitsModule::Init() {
    GameModuleBase::Init();
    ConfigManager* config = ConfigManager::instance();
    const auto& unlockRows = config->CharaUnlockTable.GetAllItems();
    std::vector<int> firstRun;
    for (const auto& row : unlockRows)
        if (row->Type == 1) firstRun.push_back(row->ID);
    // Unlocked set.
    const std::string saved = Kiva::TypedPrefs::GetString(GameDefInfo::UnitsSaveKey, "");
    if (saved.empty()) {
        for (int id : firstRun) AddUnlocked(id);
    } else {
        std::vector<int> ids;
        bool ok = true;
        for (std::size_t start = 0; start <= saved.size();) {
            const auto bar = saved.find('|', start);
            const std::string part = saved.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            int v = 0;
            auto res = std::from_chars(part.data(), part.data() + part.size(), v);
            if (part.empty() || res.ec != std::errc() || res.ptr != part.data() + part.size()) ok = false;
            ids.push_back(v);
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        if (ok) {
            for (int id : ids) AddUnlocked(id);
        } else {
            Kiva::Log::Error("UnitsModule: the saved text under " + GameDefInfo::UnitsSaveKey + " (\"" + saved +
                             "\") holds a part that is not a number; using the first-run units without overwriting it");
            for (int id : firstRun) AddUnlocked(id);
        }
    }
    // Codex lists.
    m_CategorizedUnits[1];
    m_CategorizedUnits[2];
    for (const auto& row : unlockRows) {
        if (row->Type == 0) continue;
        const auto* unit = config->CharaTableLoader.FindById(row->ID);
        if (!unit) continue;
        const int para = row->Para.value_or(0);
        UnitData data(unit, row->Type == 1, para, GetUnlockHint(row->Type, para));
        if (row->UnitType == 2)
            m_CategorizedUnits[2].push_back(std::move(data));
        else if (row->UnitType == 1)
            m_CategorizedUnits[1].push_back(std::move(data));
        if (row->Type == 1) AddUnlocked(row->ID);
    }
    // Apply the set to each key's first entry.
    for (int id : m_UnlockedUnitIDs) {
        for (int category : {1, 2}) {
            auto& list = m_CategorizedUnits[category];
            auto it = std::find_if(list.begin(), list.end(), [&](const UnitData& u) { return u.UnitTable->Key == id; });
            if (it != list.end()) {
                it->IsUnlock = true;
                break;
            }
        }
    }
    SortAll();
}

void UnitsModule::SortAll() {
    for (auto& [category, list] : m_CategorizedUnits)
        std::stable_sort(list.begin(), list.end(), [](const UnitData& a, const UnitData& b) {
            if (a.IsUnlock != b.IsUnlock) return a.IsUnlock;
            if (a.UnitTable->Tier != b.UnitTable->Tier) return a.UnitTable->Tier > b.UnitTable->Tier;
            return a.UnitTable->Key < b.UnitTable->Key;
        });
}

void UnitsModule::Save() const {
    std::string text;
    for (std::size_t i = 0; i < m_UnlockedUnitIDs.size(); ++i) text += (i ? "|" : "") + std::to_string(m_UnlockedUnitIDs[i]);
    Kiva::TypedPrefs::SetString(GameDefInfo::UnitsSaveKey, text);
}

void UnitsModule::UnlockUnit(UnitData& unit) {
    if (unit.IsUnlock) return;
    unit.IsUnlock = true;
    AddUnlocked(unit.UnitTable->Key);
    if (std::find(m_TempUnlockedIDs.begin(), m_TempUnlockedIDs.end(), unit.UnitTable->Key) == m_TempUnlockedIDs.end())
        m_TempUnlockedIDs.push_back(unit.UnitTable->Key);
}

bool UnitsModule::CheckStageUnlock(int currentStage) {
    std::vector<int> keys;
    for (int category : {1, 2})
        for (const auto& u : m_CategorizedUnits[category])
            if (!u.IsUnlock && u.UnlockStage == currentStage) keys.push_back(u.UnitTable->Key);
    if (keys.empty()) return false;
    // Unlock by key: the lists are re-sorted after each unlock.
    for (int key : keys)
        for (int category : {1, 2})
            for (auto& u : m_CategorizedUnits[category])
                if (!u.IsUnlock && u.UnlockStage == currentStage && u.UnitTable->Key == key) UnlockUnit(u);
    SortAll();
    Save();
    return true;
}

bool UnitsModule::TalentUnlock(int unitID) {
    for (int category : {1, 2}) {
        for (auto& u : m_CategorizedUnits[category]) {
            if (!u.IsUnlock && u.UnitTable->Key == unitID) {
                UnlockUnit(u);
                SortAll();
                Save();
                return true;
            }
        }
    }
    return false;
}

std::vector<int> UnitsModule::FlushTempUnlocks() {
    std::vector<int> out = std::move(m_TempUnlockedIDs);
    m_TempUnlockedIDs.clear();
    return out;
}

}  // namespace Tavo::Game
