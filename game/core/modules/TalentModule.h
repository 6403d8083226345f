#pragma once
// TalentModule: the player's place on the talent track — one level
// ("DRAQTalentLevel", default 1) = 1 + the talents bought, up to the row count
// + 1. Talents are the talent table's rows in file order, keys 1, 2, 3, …;
// each raises one attribute (the first property column present) or is a
// special talent. Keeps the running totals for the battle, one icon key per
// row, the bottom bar's red dot, and unlocks units at fixed levels.
#include <string>
#include <utility>
#include <vector>

#include "game/core/GameModuleBase.h"
#include "game/core/conf/TalentTable.h"
#include "game/core/modules/BaseItemData.h"

namespace Tavo::Game {

class ItemModule;
class UnitsModule;

struct TalentData {
    std::string TalentKey;  // attribute name; empty for a special talent
    float TalentValue = 0.0f;
};

class TalentModule : public GameModuleBase {
public:
    using Column = std::optional<int> Conf::TalentTable::*;
    // Attribute column → attribute name (each the column's own name), in order.
    static const std::vector<std::pair<Column, std::string>>& PropertyMap();

    void Init() override;
    void Inited() override {}

    // Buys the talent of the current level and spends `cost` (the caller
    // checked it). Past the last talent nothing is applied but the cost is
    // still spent and the level saved.
    void TalentLevelUpgrade(const BaseItemData& cost);
    int GetTalentLevel() const { return _talentIndex; }
    // Attribute name, or a special talent's key as text → total.
    const std::vector<std::pair<std::string, TalentData>>& GetTalentShowData() const { return _talentData; }
    const std::vector<std::string>& GetTalentShowIcon() const { return _talentShowIcons; }
    bool IsShowRed() const;
    int GetTalentMaterialMaxLevel() const { return _talentMaterialMaxLevel; }

    static std::string IconKeyOf(const Conf::TalentTable& row);

private:
    void ProcessTalentTable(const Conf::TalentTable& row);
    void UpdateTalentTree(int level);
    TalentData* Total(const std::string& name);

    int _talentIndex = 1;
    std::vector<const Conf::TalentTable*> _talentTables;
    std::vector<std::pair<int, TalentData>> _talentCalculateData;  // talent key → what it adds
    std::vector<std::pair<std::string, TalentData>> _talentData;
    std::vector<std::string> _talentShowIcons;
    int _talentMaterialId = 0;
    int _talentMaterialMaxLevel = 0;
    ItemModule* _itemModule = nullptr;
    UnitsModule* _unitsModule = nullptr;
};

}  // namespace Tavo::Game
