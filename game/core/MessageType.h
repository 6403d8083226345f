#pragma once
// Message kinds of the enum-keyed event table (SimpleEventManager).
namespace Tavo::Game {

enum class MessageType : int {
    GAME_START = 0,
    GAME_STOP = 1,
    GAME_PAUSE = 2,
    EFFECT_GETITEM = 3,
    GAME_SHOW_WAITING = 4,
    GAME_HIDE_WAITING = 5,
    GAME_SHOWTIP = 6,
    GAME_SHOWWIND = 7,
};

}  // namespace Tavo::Game
