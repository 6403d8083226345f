#pragma once
// UnitsModule: which heroes and items the player has unlocked ("DRAQUnits",
// the ids joined by "|"; empty means the unlock table's Type 1 ids). Units
// unlock from the start (Type 1), when stage Para is started (Type 2) or at
// talent level Para (Type 3). Builds the codex sections (heroes, items),
// each sorted unlocked first, tier descending, key ascending, and keeps the
// ids unlocked since the last battle start for it to announce.
//
// Nothing is saved in Init. A saved part that is not a number is logged as an
// error naming the key; the module then runs on the first-run set and writes
// the key only at the next unlock.
#include <map>
#include <string>
#include <vector>

#include "game/core/GameModuleBase.h"
#include "game/core/conf/UnitTable.h"
#include "game/core/conf/UnitUnlockTable.h"

namespace Tavo::Game {

struct UnitData {
    const Conf::UnitTable* UnitTable = nullptr;
    bool IsUnlock = false;
    int UnlockStage = 0;
    std::string UnlockDesc;
    UnitData(const Conf::UnitTable* unitTable, bool isUnlock, int unlockStage, std::string unlockDesc)
        : UnitTable(unitTable), IsUnlock(isUnlock), UnlockStage(unlockStage), UnlockDesc(std::move(unlockDesc)) {}
};

enum class CodexUnitsType { Title = 0, Unit = 1, Item = 2 };

struct CodexUnitsData {
    CodexUnitsType CodexType = CodexUnitsType::Title;
    std::string Title;
    std::vector<UnitData> UnitDatas;
    CodexUnitsData(CodexUnitsType type, std::string title) : CodexType(type), Title(std::move(title)) {}
    CodexUnitsData(CodexUnitsType type, std::vector<UnitData> units) : CodexType(type), UnitDatas(std::move(units)) {}
};

class UnitsModule : public GameModuleBase {
public:
    void Init() override;
    void Inited() override {}

    bool CheckStageUnlock(int currentStage);
    bool TalentUnlock(int unitID);
    std::vector<int> GetAvailableUnits() const { return m_UnlockedUnitIDs; }
    const std::map<int, std::vector<UnitData>>& GetHandbookData() const { return m_CategorizedUnits; }
    std::vector<int> FlushTempUnlocks();

    // "Talent Level {0} to unlock" (3), "Stage {0} to unlock" with digits 2–4
    // of the stage id (2), else empty. A shorter stage id uses the digits it has.
    static std::string GetUnlockHint(int unlockType, int parameter);

private:
    void UnlockUnit(UnitData& unit);
    void SortAll();
    void Save() const;
    void AddUnlocked(int id);

    std::map<int, std::vector<UnitData>> m_CategorizedUnits;
    std::vector<int> m_UnlockedUnitIDs;
    std::vector<int> m_TempUnlockedIDs;
};

}  // namespace Tavo::Game
