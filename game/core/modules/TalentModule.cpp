/*
 * Turns the saved talent level into running attribute totals and advances them one talent at a
 * time. Only the level is stored: Init registers what each table row adds and replays the rows
 * below the saved level, so the totals are rebuilt at every start. An upgrade applies the row
 * whose key equals the current level, then raises the level and saves it. Both paths go through
 * UpdateTalentTree, which needs the entries made by ProcessTalentTable.
 */
#include "game/core/modules/TalentModule.h"

#include <algorithm>

#include "engine/io/TypedPrefs.h"
#include "game/core/ConfigManager.h"
#include "game/core/Game.h"
#include "game/core/GameDefInfo.h"
#include "game/core/modules/ItemModule.h"
#include "game/core/modules/UnitsModule.h"

namespace Tavo::Game {

using T = Conf::TalentTable;

// The order matters: ProcessTalentTable takes the first column that holds a value, so moving an
// entry can change which attribute a row with several values raises. The names double as the keys
// of the totals.
const std::vector<std::pair<TalentModule::Column, std::string>>& TalentModule::PropertyMap() {
    static const std::vector<std::pair<Column, std::string>> map = {
        {&T::AtkFlat, "AtkFlat"},         {&T::AtkPct, "AtkPct"},           {&T::HPFlat, "HPFlat"},
        {&T::HPPct, "HPPct"},             {&T::SHD, "SHD"},                 {&T::CrtRate, "CrtRate"},
        {&T::CrtRes, "CrtRes"},           {&T::CrtDmg, "CrtDmg"},           {&T::CrtDmgRes, "CrtDmgRes"},
        {&T::HitRate, "HitRate"},         {&T::DodgeRate, "DodgeRate"},     {&T::Lifesteal, "Lifesteal"},
        {&T::DmgRefl, "DmgRefl"},         {&T::CDPct, "CDPct"},             {&T::AtkSpd, "AtkSpd"},
        {&T::DmgDeal, "DmgDeal"},         {&T::DmgTaken, "DmgTaken"},       {&T::BossDmgDeal, "BossDmgDeal"},
        {&T::BossDmgTaken, "BossDmgTaken"}, {&T::HealDeal, "HealDeal"},     {&T::HealTaken, "HealTaken"},
        {&T::SheildDeal, "SheildDeal"},   {&T::SheildTaken, "SheildTaken"}, {&T::PhysicalDeal, "PhysicalDeal"},
        {&T::FireDeal, "FireDeal"},       {&T::IceDeal, "IceDeal"},         {&T::ThunderDeal, "ThunderDeal"},
        {&T::LightDeal, "LightDeal"},     {&T::DarkDeal, "DarkDeal"},
    };
    return map;
}

// Has its own column order, separate from PropertyMap. A row with both AtkFlat and AtkPct gets an
// empty key, because AtkFlat is tested first.
std::string TalentModule::IconKeyOf(const Conf::TalentTable& row) {
    // Rules 1–17: an attribute column present decides the key (mostly empty).
    const std::pair<Column, const char*> columns[] = {
        {&T::AtkFlat, ""},      {&T::AtkPct, "Talent_Atk"}, {&T::HPFlat, ""},       {&T::HPPct, "Talent_Hp"},
        {&T::SHD, ""},          {&T::PhysicalDeal, ""},     {&T::FireDeal, ""},     {&T::ThunderDeal, ""},
        {&T::LightDeal, ""},    {&T::DarkDeal, ""},         {&T::IceDeal, ""},      {&T::AtkSpd, ""},
        {&T::CrtDmg, ""},       {&T::CDPct, ""},            {&T::CrtRate, ""},      {&T::BossDmgTaken, ""},
        {&T::BossDmgDeal, ""},
    };
    // Returning an empty key here is deliberate control flow: it ends the search, so such a row
    // never reaches the special lists below. Columns missing from this array, such as HitRate, do
    // fall through to them.
    for (const auto& [column, key] : columns)
        if ((row.*column).has_value()) return key;
    // Rules 18–24: the special talent lists.
    const auto in = [&](const std::vector<int>& list) { return std::find(list.begin(), list.end(), row.Key) != list.end(); };
    // The first list containing the key wins, so the order decides for a key present in several
    // lists.
    if (in(GameDefInfo::AddStepNumber)) return "Talent_Step";
    if (in(GameDefInfo::MasterMedicament_1)) return "Talent_Medicament_2";
    if (in(GameDefInfo::pharmaceuticalEnhancement)) return "Talent_Medicament_2";
    if (in(GameDefInfo::MasterMedicament_2)) return "Talent_Medicament_3";
    if (in(GameDefInfo::MasterMedicament_3)) return "Talent_Medicament_4";
    if (in(GameDefInfo::InitialRanger)) return "Talent_InitialRanger";
    if (in(GameDefInfo::InitialCommander)) return "Talent_InitialCommander";
    return {};
}

void TalentModule::Init() {
    GameModuleBase::Init();
    ConfigManager* config = ConfigManager::instance();
    _talentIndex = Kiva::TypedPrefs::GetInt(GameDefInfo::TalentLevelSaveKey, 1);
    for (const auto& row : config->TalentTableLoader.GetAllItems()) _talentTables.push_back(row.get());
    _itemModule = Game::Instance()->GetModule<ItemModule>();
    _unitsModule = Game::Instance()->GetModule<UnitsModule>();
    _talentMaterialId = config->CoinId;
    _talentMaterialMaxLevel = static_cast<int>(_talentTables.size());
    // Each row is registered before it is applied, since UpdateTalentTree finds nothing for an
    // unregistered key. With a saved level of 4, keys 1, 2 and 3 are applied and key 4 is the next
    // to buy.
    for (const auto* row : _talentTables) {
        ProcessTalentTable(*row);
        if (row->Key < _talentIndex) UpdateTalentTree(row->Key);
    }
    // Pushes one key per row, empty ones included, so icon positions match row positions.
    for (const auto* row : _talentTables) _talentShowIcons.push_back(IconKeyOf(*row));
}

// The pointer goes into a vector and is valid only until the next total is added. Null means no
// total has that name yet.
TalentData* TalentModule::Total(const std::string& name) {
    for (auto& [key, data] : _talentData)
        if (key == name) return &data;
    return nullptr;
}

// Records what the row adds and makes sure its total exists at 0, so talents not yet bought are
// listed too. Rows raising the same attribute share one total.
void TalentModule::ProcessTalentTable(const Conf::TalentTable& row) {
    for (const auto& [column, name] : PropertyMap()) {
        if (!(row.*column).has_value()) continue;
        _talentCalculateData.emplace_back(row.Key, TalentData{name, static_cast<float>(*(row.*column))});
        if (!Total(name)) _talentData.emplace_back(name, TalentData{name, 0.0f});
        return;
    }
    // The empty TalentKey marks a special talent; its total is filed under the row key as text and
    // counts 1 once bought.
    _talentCalculateData.emplace_back(row.Key, TalentData{"", 1.0f});
    const std::string key = std::to_string(row.Key);
    if (!Total(key)) _talentData.emplace_back(key, TalentData{"", 0.0f});
}

// Adds one row's amount to its total and does nothing for an unknown key. If keys 1 and 4 raise
// AtkFlat by 5 and 10, applying both leaves 15. Calling it twice for one key would count that
// talent twice.
void TalentModule::UpdateTalentTree(int level) {
    for (const auto& [key, add] : _talentCalculateData) {
        if (key != level) continue;
        const std::string target = add.TalentKey.empty() ? std::to_string(level) : add.TalentKey;
        const float amount = add.TalentKey.empty() ? 1.0f : add.TalentValue;
        if (TalentData* t = Total(target)) t->TalentValue += amount;
        return;
    }
}

void TalentModule::TalentLevelUpgrade(const BaseItemData& cost) {
    // The talent and the unit unlock both use the level before the increment, as that is the key
    // being bought.
    UpdateTalentTree(_talentIndex);
    if (auto it = GameDefInfo::TalentMasterMedicamentUnlockId.find(_talentIndex);
        it != GameDefInfo::TalentMasterMedicamentUnlockId.end() && _unitsModule)
        _unitsModule->TalentUnlock(it->second);
    // Stops at the row count plus one: with 30 rows, level 30 becomes 31 and 31 stays.
    if (_talentIndex <= _talentMaterialMaxLevel) ++_talentIndex;
    if (_itemModule) _itemModule->ChangeItemData(&cost);
    Kiva::TypedPrefs::SetInt(GameDefInfo::TalentLevelSaveKey, _talentIndex);
}

bool TalentModule::IsShowRed() const {
    if (!_itemModule) return false;
    const BaseItemData* held = _itemModule->GetItemData(_talentMaterialId);
    const int pos = _talentIndex - 1;
    // Keys start at 1 and positions at 0, so level 1 reads the price of row 0. A level outside the
    // table gives price 0 instead of reading past the end.
    const int price = pos >= 0 && pos < static_cast<int>(_talentTables.size()) ? _talentTables[static_cast<std::size_t>(pos)]->MatCnt : 0;
    return held && held->ItemCount >= price && _talentIndex < _talentMaterialMaxLevel;
}

}  // namespace Tavo::Game
