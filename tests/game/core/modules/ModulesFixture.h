#pragma once
// A running engine with the game's real configuration tables loaded, a fresh
// key-value store in a temporary folder, and a Game host; the player-data
// modules are registered by the test (all six, or one at a time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"
#include "engine/io/TypedPrefs.h"
#include "engine/main/Engine.h"
#include "framework/assets/AAS.h"
#include "game/core/ConfigManager.h"
#include "game/core/Game.h"
#include "game/core/Messenger.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/TempDir.h"

namespace Tavo::Testing {

class ModulesFixture : public EngineFixture {
protected:
    void SetUp() override {
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        EngineFixture::SetUp();
        Kiva::KeyValueStore::Open(store_.Path() / "prefs.db");
        LoadTables();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Tavo::Game::ConfigManager::Release();
    }

    void LoadTables() {
        Tavo::Game::ConfigManager::Release();
        auto* config = Tavo::Game::ConfigManager::instance();
        ASSERT_TRUE(Kiva::HeadlessRunner().RunUntil([&] { return config->loadDone; }, 60));
    }
    Tavo::Game::ConfigManager& Config() { return *Tavo::Game::ConfigManager::instance(); }
    Tavo::Game::Game& Host() { return *Tavo::Game::Game::Instance(); }

    // The process ends (store saved and closed) and starts again on the same store.
    void Restart() {
        Kiva::KeyValueStore::Save();
        Kiva::Engine::Shutdown();
        Tavo::Game::ConfigManager::Release();
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        Kiva::Engine::Start();
        Kiva::KeyValueStore::Open(store_.Path() / "prefs.db");
        LoadTables();
    }

    static std::string Saved(const std::string& key) { return Kiva::TypedPrefs::GetString(key, "<none>"); }

private:
    TempDir store_{"modules-store"};
};

// Records the broadcasts of the named argument-less messages, in order.
class BroadcastLog {
public:
    explicit BroadcastLog(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& n : names_)
            Tavo::Game::Messenger::AddListener(n, Tavo::Game::Callback<>(this, [this, n] { seen.push_back(n); }, &n));
    }
    ~BroadcastLog() {
        for (const auto& n : names_) Tavo::Game::Messenger::RemoveListener(n, Tavo::Game::Callback<>(this, [] {}, &n));
    }
    BroadcastLog(const BroadcastLog&) = delete;
    BroadcastLog& operator=(const BroadcastLog&) = delete;
    std::vector<std::string> seen;

private:
    std::vector<std::string> names_;
};

}  // namespace Tavo::Testing
