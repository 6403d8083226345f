/*
 * Registers the settings type with its named fields and serves one shared instance of it. A
 * successful load is kept in a single static reference that Instance and Forget both use, while
 * the defaults are a separate object that is never stored there.
 */
#include "game/core/GameInfoDef.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "framework/assets/AssetLoaderUtil.h"

namespace Tavo::Game {
namespace {
Kiva::Ref<GameInfoDef>& Held() {
    static Kiva::Ref<GameInfoDef> held;
    return held;
}
}  // namespace

void GameInfoDef::RegisterAsset() {
    Kiva::DataAssetRegistry::Register<GameInfoDef>("GameInfoDef")
        .Field("ServerHost", &GameInfoDef::ServerHost)
        .Field("ServerHostPay", &GameInfoDef::ServerHostPay)
        .Field("ServerHostLobby", &GameInfoDef::ServerHostLobby)
        .Field("gameName", &GameInfoDef::gameName)
        .Field("GameId", &GameInfoDef::GameId)
        .Field("ServerId", &GameInfoDef::ServerId)
        .Field("ChannelID", &GameInfoDef::ChannelID)
        .Field("Version", &GameInfoDef::Version)
        .Field("TimeZone", &GameInfoDef::TimeZone)
        .Field("curCastleIndex", &GameInfoDef::curCastleIndex);
}

const GameInfoDef& GameInfoDef::Instance() {
    if (!Held()) {
        if (auto* loaded = ::Game::Framework::AssetLoaderUtil::LoadAsset<GameInfoDef>(kAssetPath)) Held() = loaded;
    }
    if (Held()) return *Held();
    // Being static, the defaults can be returned by reference. They are not put into Held(), which
    // is what makes the next call try the load again.
    static const GameInfoDef defaults;
    Kiva::Log::Error(std::string("GameInfoDef: ") + kAssetPath + " cannot be loaded; using the built-in settings (Version 1)");
    return defaults;
}

// After this the next Instance() call loads again. Do not keep using a reference obtained earlier,
// as the asset may be gone.
void GameInfoDef::Forget() { Held() = nullptr; }

}  // namespace Tavo::Game
