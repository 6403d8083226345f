// The real game booting headless from its boot scene: loading screen, string
// table, catalogue, tables, host, the scene "Game", then the tutorial battle
// (first run) or the main menu (tutorial done).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/TypedPrefs.h"
#include "engine/main/Engine.h"
#include "engine/main/HeadlessRendering.h"
#include "engine/os/Application.h"
#include "engine/os/Time.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "framework/assets/AAS.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "framework/base/DontDestroyBehaviour.h"
#include "framework/ui/Quib.h"
#include "framework/ui/ZuQuib.h"
#include "game/battle/GameScene.h"
#include "game/core/Auralet.h"
#include "game/core/ConfigManager.h"
#include "game/core/CoreComponents.h"
#include "game/core/Game.h"
#include "game/core/GameDefInfo.h"
#include "game/core/GameInfoDef.h"
#include "game/core/LoadingManager.h"
#include "game/core/widgets/UiWidthSlider.h"
#include "engine/ui/Image.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using namespace Tavo::Game;
using Tavo::Testing::LogCapture;
namespace fs = std::filesystem;

namespace {

// Boots the whole game against the real content folder and an empty temporary home. SetUp only
// prepares paths and registrations; each test starts the engine itself, so it can first put saved
// data into the home folder.
class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The paths, components and start hooks must be in place before Engine::Start, which the
        // tests call later.
        Kiva::Application::SetContentPath(fs::path(TAVO_SOURCE_DIR) / "content");
        Kiva::Application::SetPersistentDataPath(home_.Path());
        Kiva::RegisterRenderComponents();
        Zu::Vantor::Behavior::DontDestroyBehaviour::RegisterComponent();
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        Zu::Vantor::LoadAASAsyncAgent::InstallStartHook();
        Zu::Vantor::Quib::Install();
        RegisterCoreComponents();
        RegisterBattleComponents();
    }
    void TearDown() override {
        // The engine goes down first, while the managers its objects may use still exist. The
        // static state is dropped afterwards, so the next test boots as a fresh process would.
        Kiva::Engine::Shutdown();
        ConfigManager::Release();
        GameInfoDef::Forget();
        Auralet::ResetStatics();
    }

    // Boots and runs frames until the loading screen has closed (at most `max`).
    bool Boot(int max = 600) {
        Kiva::Engine::Start("Assets/Scenes/Boot.scene");
        // The default of 600 frames at 1/60 s allows 10 s of game time. Running out gives false
        // instead of a failure here, so the caller can assert with the log attached.
        for (int i = 0; i < max; ++i) {
            Kiva::Engine::Step(1.0 / 60.0);
            if (closed()) return true;
        }
        return false;
    }
    // Both halves are needed: the log line tells that initialisation finished, the second check
    // that the loading screen is gone and the scene "Game" is active.
    bool closed() const { return log_.Contains(Kiva::LogType::Log, "初始化完成") && loadingGone(); }
    static bool loadingGone() {
        auto* m = LoadingManager::Instance();
        // A missing manager counts as not finished, so early frames before it exists keep the loop
        // in Boot going.
        return m && !m->loadingObj() && Kiva::SceneManager::GetActiveScene().name() == "Game";
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : log_.Lines()) out.push_back(l.message);
        return out;
    }
    // Finds the first line that starts with the text; rfind with position 0 tries no later
    // position. A miss returns lines.size(), which callers must test before using the index.
    static std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& text) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(text, 0) == 0) return i;  // starts with
        return lines.size();
    }

    // TearDown runs before members are destroyed, so the engine has shut down by the time this
    // folder goes away.
    Tavo::Testing::TempDir home_{"boot-home"};
    LogCapture log_;
};

}  // namespace

TEST_F(BootTest, FirstRunTakesTheTutorialRoad) {
    ASSERT_TRUE(Boot()) << log_.Dump();
    const auto lines = Lines();
    const char* order[] = {"version:9", "开始初始化", "开始加载配置", "配置加载完成", "开始PlayerModule....", "开始游戏加载完成",
                           "初始化完成", "GameScene.StartGame: stage 1001 (tutorial battle)"};
    std::size_t last = 0;
    for (const char* text : order) {
        const std::size_t at = IndexOf(lines, text);
        ASSERT_LT(at, lines.size()) << text << "\n" << log_.Dump();
        // Each text must first appear no earlier than the one before it. Other lines may stand in
        // between, so new log output does not break the test.
        EXPECT_GE(at, last) << text;
        last = at;
    }
    // The fallback values differ from the expected ones, so a key the first run failed to write is
    // noticed.
    EXPECT_EQ(Kiva::TypedPrefs::GetInt("CodeVersion", 0), 1);
    EXPECT_EQ(Kiva::TypedPrefs::GetString("OrigVersion", ""), Kiva::Application::version());
    EXPECT_EQ(Kiva::KeyValueStore::GetString("UIGuide", ""), "1");
    ASSERT_NE(Tavo::Game::Game::Instance(), nullptr);
    EXPECT_TRUE(Tavo::Game::Game::Instance()->IsInitialized);
    EXPECT_EQ(Tavo::Game::Game::Instance()->Modules().size(), 6u);
}

TEST_F(BootTest, ALaterRunOpensTheMenuEvenWithACorruptStore) {
    // The store is filled before the engine starts, in the folder that SetUp made the persistent
    // path. It must be saved and closed again so that the boot reads these values from the file.
    Kiva::KeyValueStore::Open(home_.Path() / "prefs.db");
    // This entry marks the tutorial as done; with it, StartGame must not be logged and the menu
    // opens instead.
    Kiva::KeyValueStore::SetString("BattleStartGuide1", "Complete");
    // Three kinds of damage: text without the bar that separates two parts, broken JSON, and valid
    // JSON that is just a number. The last two must be logged as errors, and none may stop the
    // boot.
    Kiva::TypedPrefs::SetString(GameDefInfo::AudioSaveKey, "garbage");
    Kiva::TypedPrefs::SetString(GameDefInfo::ItemSaveKey, "{not json");
    Kiva::TypedPrefs::SetString(GameDefInfo::LevelRecordSaveKey, "7");
    Kiva::KeyValueStore::Save();
    Kiva::KeyValueStore::Close();
    ASSERT_TRUE(Boot()) << log_.Dump();
    EXPECT_FALSE(log_.Contains(Kiva::LogType::Log, "GameScene.StartGame"));
    EXPECT_TRUE(log_.Contains(Kiva::LogType::Error, "DRAQItem"));
    EXPECT_TRUE(log_.Contains(Kiva::LogType::Error, "DRAQLevelRecord"));
    EXPECT_EQ(Kiva::TypedPrefs::GetString(GameDefInfo::AudioSaveKey, ""), "1|1") << "fewer than two parts: reset and written back";
    EXPECT_TRUE(log_.Contains(Kiva::LogType::Log, "SceneMgr.InitBg: map/"));
    // The four main-menu panels opened, and the two preloaded ones stayed open.
    for (const char* panel : {"MainPanel", "MainBottomPanel", "MainTopPanel", "ToastPanel", "UnitsPanel", "TalentPanel"})
        EXPECT_NE(Zu::Vantor::Quib::ZuQuib::GetPanelUIWindow(panel), nullptr) << panel << "\n" << log_.Dump();
}

TEST_F(BootTest, LoadingBarFollowsTheProgressAndTheTextCyclesOnRealTime) {
    // Starting without a scene keeps the boot sequence out, so the test alone drives the loading
    // manager.
    Kiva::Engine::Start();
    LoadingManager::Instance()->InitLoading();
    LoadingView* view = LoadingManager::Instance()->currentLoadingView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->uiSlider.Get(), nullptr);
    ASSERT_NE(view->uiSlider->SliderImage.Get(), nullptr);
    Kiva::Engine::Step(1.0 / 60.0);
    EXPECT_TRUE(view->uiSlider->GetSceneObject()->IsActiveSelf()) << "the bar shows at 0 from the start";
    // No frame runs between this call and the width check, so the bar must take its new width at
    // once.
    LoadingManager::Instance()->SetProgress(50, false);
    auto* fill = dynamic_cast<Kiva::RectTransform*>(view->uiSlider->SliderImage->GetSceneObject()->GetTransform());
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->rect().width, 400.0f);
    // With the scale at 0, scaled time stands still, so the text index can only advance if it
    // counts real time.
    Kiva::Time::SetScale(0.0f);
    for (int i = 0; i < 20; ++i) Kiva::Engine::Step(1.0 / 60.0);  // 0.33 s of real time
    EXPECT_EQ(view->loadingTextIndex, 1) << "the text cycles on real time";
    Kiva::Time::SetScale(1.0f);
}
