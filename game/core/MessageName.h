#pragma once
// The message names of the game, in declaration order. The comment above each
// name gives the callback signature its senders and listeners use ("-" for a
// name that nothing sends or hears).
//
// MN_WAVE_BATTLE_START has the same text as MN_BATTLE_START: the two constants
// name one message.
#include <string_view>

namespace Tavo::Game::MessageName {

// - (never used)
inline constexpr std::string_view MN_TEST_MSG = "TestMsg";
// - (never used)
inline constexpr std::string_view O_INPUT_MSG = "OnInputCallBackMsg";
// Callback<>: an uninterruptible panel animation starts
inline constexpr std::string_view GLOBALMASK_SHOW = "GLOBALMASK_SHOW";
// Callback<>: that animation ends
inline constexpr std::string_view GLOBALMASK_HIDE = "GLOBALMASK_HIDE";
// Callback<>: a language was set
inline constexpr std::string_view CHANGELANGUAGE = "CHANGELANGUAGE";
// Callback<std::string>: a toast text to show
inline constexpr std::string_view SHOW_TMP_TOAST = "SHOW_TMP_TOAST";
// Callback<>: the time module's one-second clock
inline constexpr std::string_view SECONDTIME_REFRESH = "SECONDTIME_REFRESH";
// Callback<>: the date has changed
inline constexpr std::string_view NEXTDAY_REFRESH = "NEXTDAY_REFRESH";
// Callback<>
inline constexpr std::string_view OPEN_MUSIC = "OPEN_MUSIC";
// Callback<>
inline constexpr std::string_view CLOSE_MUSIC = "CLOSE_MUSIC";
// Callback<>
inline constexpr std::string_view OPEN_SOUND = "OPEN_SOUND";
// Callback<>
inline constexpr std::string_view CLOSE_SOUND = "CLOSE_SOUND";
// Callback<>: the coin item changed
inline constexpr std::string_view COIN_ITEM = "COIN_ITEM";
// - (never used)
inline constexpr std::string_view TALENT_ITEM = "TALENT_ITEM";
// Callback<>: the loading screen closed
inline constexpr std::string_view LOADINGFINISH = "LOADINGFINISH";
// Callback<>
inline constexpr std::string_view MAINPANEL_SHOW_EFFECT = "MAINPANEL_SHOW_EFFECT";
// Callback<>
inline constexpr std::string_view MAINPANEL_HIDE_EFFECT = "MAINPANEL_HIDE_EFFECT";
// (button type, clicked bottom-bar button)
inline constexpr std::string_view MAINBOTTOM_CLICKITEM = "MAINBOTTOM_CLICKITEM";
// Callback<>: the stage carousel's move ended
inline constexpr std::string_view MAIN_LEVELMAP_MOVE_FINISH = "MAIN_LEVELMAP_MOVE_FINISH";
// (clicked reward chest entry)
inline constexpr std::string_view MAIN_MAP_REWARD_CLICKITEM = "MAIN_MAP_REWARD_CLICKITEM";
// Callback<>: level progress or chests changed
inline constexpr std::string_view LEVEL_CLEAR_REFRESH = "LEVEL_CLEAR_REFRESH";
// Callback<int, int>: level, list kind
inline constexpr std::string_view LEVEL_REWARD_REFRESH = "LEVEL_REWARD_REFRESH";
// Callback<>: a stage-map entry was selected
inline constexpr std::string_view LEVELMAP_SELECT = "LEVELMAP_SELECT";
// (clicked talent entry, its index as int)
inline constexpr std::string_view TALENT_CLICK = "TALENT_CLICK";
// (item stack BaseItemData)
inline constexpr std::string_view TALENT_UPGRADE = "TALENT_UPGRADE";
// (clicked unit's data)
inline constexpr std::string_view UNITITEM_CLICK = "UNITITEM_CLICK";
// Callback<int>: shop card index
inline constexpr std::string_view BATTLE_SELECT_SKILLITEM = "BATTLE_SELECT_SKILLITEM";
// (int entry index, 3D position)
inline constexpr std::string_view BATTLEBACKPACKITEM_CLICK = "BATTLEBACKPACKITEM_CLICK";
// - (never used)
inline constexpr std::string_view UIGUIDE_STEP = "UIGUIDE_STEP";
// - (never used)
inline constexpr std::string_view MN_OUTMENU = "MN_OUTMENU";
// Callback<>
inline constexpr std::string_view MN_INMENU = "MN_INMENU";
// Callback<>: battle start, and the walker finished the route
inline constexpr std::string_view MN_BATTLE_START = "MN_BATTLE_START";
// (same message as MN_BATTLE_START)
inline constexpr std::string_view MN_WAVE_BATTLE_START = "MN_BATTLE_START";
// Callback<bool>: won
inline constexpr std::string_view MN_BATTLE_END = "MN_BATTLE_END";
// Callback<>: the route was reset or a wave snapshot restored
inline constexpr std::string_view MN_RESET_QIPAN = "MN_RESET_QIPAN";
// Callback<>: the route confirm button
inline constexpr std::string_view MN_CONFIRM_ROUTE = "MN_CONFIRM_ROUTE";
// (list of wave icons {id, type}, bool)
inline constexpr std::string_view MN_SetWaveIcon = "MN_SetWaveIcon";
// (list of (int, text) pairs)
inline constexpr std::string_view MN_SetMonsterUi = "MN_SetMonsterUi";
// Callback<int, int, bool>: steps left (or -1), int, bool
inline constexpr std::string_view MN_SetBushu = "MN_SetBushu";
// Callback<bool>: the route can be confirmed
inline constexpr std::string_view MN_SetBConfirmBtn = "MN_SetBConfirmBtn";
// Callback<int, int>: food, coins collected
inline constexpr std::string_view MN_SetBattleCoin = "MN_SetBattleCoin";
// - (never used)
inline constexpr std::string_view MN_Guide1End = "MN_Guide1End";
// Callback<int>: hearts
inline constexpr std::string_view MN_SetHeart = "MN_SetHeart";

}  // namespace Tavo::Game::MessageName
