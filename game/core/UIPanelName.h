/*
 * Gives each panel key one compile-time definition, so a misspelt constant fails to compile where
 * a misspelt literal would not. The constants hold no changing state and need no order of calls:
 * `inline` lets every including source file share one object, and each view points at a literal
 * that lives as long as the program.
 */
#pragma once
// UIPanelName: the window keys of the game's panels, each equal to its own name.
#include <string_view>

namespace Tavo::Game::UIPanelName {

// The compiler does not compare identifier and text, so a rename has to change both.
inline constexpr std::string_view LoadingPanel = "LoadingPanel";
inline constexpr std::string_view ToastPanel = "ToastPanel";
inline constexpr std::string_view GlobalMaskPanel = "GlobalMaskPanel";
inline constexpr std::string_view BattlePausePanel = "BattlePausePanel";
inline constexpr std::string_view BattleSelectSkillPanel = "BattleSelectSkillPanel";
inline constexpr std::string_view BattleUnlockSkillPanel = "BattleUnlockSkillPanel";
inline constexpr std::string_view BattleResultPanel = "BattleResultPanel";
inline constexpr std::string_view BattleDetailsPanel = "BattleDetailsPanel";
inline constexpr std::string_view BattleBackPackPanel = "BattleBackPackPanel";
inline constexpr std::string_view BattleResetPanel = "BattleResetPanel";
// UIUtils::CloseAllViewOnNormalLayerExceptMainPanel spells this key as a literal, so a new text
// here must be repeated there.
inline constexpr std::string_view MainPanel = "MainPanel";
inline constexpr std::string_view MainBottomPanel = "MainBottomPanel";
inline constexpr std::string_view MainTopPanel = "MainTopPanel";
inline constexpr std::string_view SettingPanel = "SettingPanel";
inline constexpr std::string_view GuidePanel = "GuidePanel";
// Contains the text of GuidePanel, so keys need whole-string comparison; a substring search would
// match both.
inline constexpr std::string_view UIGuidePanel = "UIGuidePanel";
inline constexpr std::string_view UnitsPanel = "UnitsPanel";
inline constexpr std::string_view UnitDetailsPanel = "UnitDetailsPanel";
inline constexpr std::string_view TalentPanel = "TalentPanel";
inline constexpr std::string_view MapPanel = "MapPanel";
inline constexpr std::string_view PerkStatsPanel = "PerkStatsPanel";
inline constexpr std::string_view RewardPanel = "RewardPanel";
inline constexpr std::string_view BattleTestPanel = "BattleTestPanel";
// The one key without the Panel ending, so code must not rely on that suffix.
inline constexpr std::string_view BattleTmpGen = "BattleTmpGen";
inline constexpr std::string_view BattleRouteConfirmPanel = "BattleRouteConfirmPanel";
inline constexpr std::string_view BattleBottomPanel = "BattleBottomPanel";
inline constexpr std::string_view BattleTopPanel = "BattleTopPanel";
inline constexpr std::string_view BattleWaveEndPanel = "BattleWaveEndPanel";
inline constexpr std::string_view BattleRevivePanel = "BattleRevivePanel";

}  // namespace Tavo::Game::UIPanelName
