#pragma once
// GameInfoDef: the settings asset "GameInfoDef.asset". Only Version is read
// by the game. Instance() loads it synchronously through the game's asset
// loader on first use and keeps it; while none is held each call tries again.
// A missing asset is an error line and the defaults stand in (Version 1), so
// the boot never reads a null asset.
#include <string>

#include "engine/assets/DataAsset.h"

namespace Tavo::Game {

class GameInfoDef : public Kiva::DataAsset {
public:
    static constexpr const char* kAssetPath = "GameInfoDef.asset";

    std::string ServerHost = "https://api.tavo.example:8021";
    std::string ServerHostPay = "https://pay.tavo.example:8031";
    std::string ServerHostLobby = "wss://lobby.tavo.example:8041";
    std::string gameName = "tavogame";
    int GameId = 1003;
    int ServerId = 1;
    int ChannelID = 1;
    int Version = 1;
    std::string TimeZone = "Asia/Shanghai";
    int curCastleIndex = 1;

    // The loaded asset, or the built-in defaults when it cannot be loaded.
    static const GameInfoDef& Instance();
    static void RegisterAsset();
    static void Forget();  // tests
};

}  // namespace Tavo::Game
