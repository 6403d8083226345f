/*
 * Checks the path rules that turn game paths into catalogue keys, and the asset, scene and atlas
 * loads built on them. An async test starts a load, confirms that nothing has been called back
 * yet, runs a few frames and then looks at what the callback stored. Callbacks write into locals
 * by reference, so the frames have to run before the test returns. Blocking loads are checked at
 * once, without frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetCatalogueControls.h"
#include "engine/assets/DataAsset.h"
#include "engine/scene/SceneManager.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "framework/assets/AssetLoaderUtil.h"
#include "framework/assets/AtlasManager.h"
#include "framework/assets/SingleScriptableObject.h"
#include "tests/common/LogCapture.h"
#include "tests/framework/assets/AssetsFixture.h"

namespace {

using Game::Framework::AssetLoaderUtil;
using Game::Framework::OnAssetLoaded;
using Game::Framework::OnAssetLoadedWithAssetID;
using Tavo::Testing::AssetsFixture;
using Tavo::Testing::LogCapture;
using Zu::Vantor::AASystem::AAS;

// What a callback delivered. The count is kept because the other defaults look just like a failed
// load, so calls alone tells a failure from no callback at all.
struct LoadRecord {
    int calls = 0;
    Kiva::TextAsset* asset = nullptr;
    bool succ = false;
    std::string path;
};

// The callback holds the record by reference, so the record must outlive the load.
OnAssetLoaded<Kiva::TextAsset> Recorder(LoadRecord& r) {
    return [&r](Kiva::TextAsset* obj, bool succ, const std::string& path) {
        ++r.calls;
        r.asset = obj;
        r.succ = succ;
        r.path = path;
    };
}

TEST(AssetLoaderUtil, ParsePathPlacesGamePathsInTheirTree) {
    struct Case {
        const char* path;
        bool remote;
        const char* key;
    };
    // A path without "ABAsset" gets the whole tree put in front, while one that has it gets just
    // "Assets/". In the last row, replacing "ABAsset" in "ABAssetRemote/x.json" leaves the old
    // "Remote" standing, which gives "ABAssetRemoteRemote".
    const Case cases[] = {
        {"GameInfoDef.asset", false, "Assets/ABAsset/GameInfoDef.asset"},
        {"Json/ItemTable.json", true, "Assets/ABAssetRemote/Json/ItemTable.json"},
        {"ABAsset/Art/Atlas/Item.spriteatlas", true, "Assets/ABAssetRemote/Art/Atlas/Item.spriteatlas"},
        {"ABAsset/Art/Atlas/Item.spriteatlas", false, "Assets/ABAsset/Art/Atlas/Item.spriteatlas"},
        // A dot in a folder name is enough to pass.
        {"a.b/c", false, "Assets/ABAsset/a.b/c"},
        // Every "ABAsset" is replaced on remote loads, the one inside "ABAssetRemote" too.
        {"ABAssetRemote/x.json", true, "Assets/ABAssetRemoteRemote/x.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(AssetLoaderUtil::ParsePath(c.path, c.remote), c.key) << c.path;
}

TEST(AssetLoaderUtil, ParsePathRefusesAPathWithoutADot) {
    LogCapture log;
    EXPECT_EQ(AssetLoaderUtil::ParsePath("Game", false), "");
    EXPECT_EQ(AssetLoaderUtil::ParsePath("abc", true), "");
    // One error for each refused path, whichever tree was asked for.
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 2u);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "ParsePath: ["));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "]No file suffix"));
}

class AssetLoaderUtilLoads : public AssetsFixture {};

TEST_F(AssetLoaderUtilLoads, TextAssetByGamePathArrivesOnALaterFrame) {
    LoadRecord r;
    AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt", Recorder(r));
    EXPECT_EQ(r.calls, 0);
    Frames(3);
    ASSERT_EQ(r.calls, 1);
    ASSERT_NE(r.asset, nullptr);
    EXPECT_EQ(r.asset->text(), "hello");
    EXPECT_TRUE(r.succ);
    EXPECT_EQ(r.path, "Text/Hello.txt");  // the caller's game path, not the key
    Frames(3);
    // The extra frames show that a finished load does not call back a second time.
    EXPECT_EQ(r.calls, 1);
}

TEST_F(AssetLoaderUtilLoads, RemoteTreeLoadUsesTheRemoteKey) {
    LoadRecord r;
    // The last argument selects the remote tree, so the key is
    // Assets/ABAssetRemote/Json/Rows.json.
    AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset>("Json/Rows.json", Recorder(r), true);
    Frames(3);
    ASSERT_NE(r.asset, nullptr);
    EXPECT_EQ(r.asset->text(), "remote rows");
}

TEST_F(AssetLoaderUtilLoads, MissingAssetCallsBackLaterWithFailure) {
    LoadRecord r;
    AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset>("Text/Nothing.txt", Recorder(r));
    // Even a failure known early is not delivered inside the call, so callers may finish their
    // set-up after starting a load.
    EXPECT_EQ(r.calls, 0);
    Frames(3);
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.asset, nullptr);
    EXPECT_FALSE(r.succ);
}

TEST_F(AssetLoaderUtilLoads, UnreadableAssetReportsFailure) {
    // The asset exists, as other tests load it, so this is a failed read and not a missing key.
    // The control takes the full key, not the game path.
    Kiva::Testing::AssetCatalogueControls::SetFailingKey("Assets/ABAsset/Text/Hello.txt");
    LoadRecord r;
    AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt", Recorder(r));
    Frames(3);
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.asset, nullptr);
    EXPECT_FALSE(r.succ);
}

TEST_F(AssetLoaderUtilLoads, PathWithoutSuffixStartsNothingAndNeverCallsBack) {
    LoadRecord r;
    AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset>("Text", Recorder(r));
    Frames(3);
    // ParsePath gives an empty key here, and neither success nor failure is reported. A caller
    // that waits for its callback would wait for ever.
    EXPECT_EQ(r.calls, 0);
}

TEST_F(AssetLoaderUtilLoads, HandleFormLetsTheCallerReleaseTheLoad) {
    int handle = 0;
    bool succ = false;
    AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset>(
        "Text/Hello.txt", OnAssetLoadedWithAssetID<Kiva::TextAsset>([&](Kiva::TextAsset*, bool s, const std::string&, int id) {
            handle = id;
            succ = s;
        }));
    Frames(3);
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(succ);
    // The loader data stays registered after the callback, until the handle is released.
    EXPECT_NE(AAS::GetLoaderDataBase(handle), nullptr);
    AssetLoaderUtil::ReleaseAsset(handle);
    EXPECT_EQ(AAS::GetLoaderDataBase(handle), nullptr);
}

TEST_F(AssetLoaderUtilLoads, ParameterFormsHandTheParameterBack) {
    std::any anyPar;
    int typedPar = 0;
    AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt", std::any(std::string("ctx")),
                                                     [&](Kiva::TextAsset*, bool, const std::string&, std::any par) { anyPar = par; });
    // Both loads of the same path are under way together, and each must get its own parameter
    // back.
    AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset, int>("Text/Hello.txt", 7,
                                                          [&](Kiva::TextAsset*, bool, const std::string&, int par) { typedPar = par; });
    Frames(3);
    ASSERT_TRUE(anyPar.has_value());
    EXPECT_EQ(std::any_cast<std::string>(anyPar), "ctx");
    EXPECT_EQ(typedPar, 7);
}

TEST_F(AssetLoaderUtilLoads, BlockingLoadReturnsTheAssetOrNull) {
    Kiva::TextAsset* text = AssetLoaderUtil::LoadAsset<Kiva::TextAsset>("Text/Hello.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_EQ(AssetLoaderUtil::LoadAsset<Kiva::TextAsset>("Text/Nothing.txt"), nullptr);
}

// A type with no asset behind it, so the lookup below finds nothing to load.
class MissingSettings : public Kiva::DataAsset {};

TEST_F(AssetLoaderUtilLoads, SingleDataAssetOfAMissingTypeIsOneEmptyObject) {
    MissingSettings* first = SingleScriptableObject<MissingSettings>::instance();
    ASSERT_NE(first, nullptr);
    // The same pointer shows that the empty object is kept and not made anew on each call.
    EXPECT_EQ(SingleScriptableObject<MissingSettings>::instance(), first);
}

TEST_F(AssetLoaderUtilLoads, SceneGameReplacesTheBootSceneInSingleMode) {
    // Placed in the scene that is active before the load. Its absence afterwards shows that the
    // old scene was unloaded and not added to.
    Kiva::SceneObject::Create("BootMarker");
    int calls = 0;
    bool succ = false;
    std::string key;
    AssetLoaderUtil::LoadSceneAsync("Game", [&](bool s, const std::string& k) {
        ++calls;
        succ = s;
        key = k;
    });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(Kiva::HeadlessRunner().RunUntil([&] { return calls > 0; }, 10));
    EXPECT_TRUE(succ);
    EXPECT_EQ(key, "Assets/Scenes/Game.scene");
    EXPECT_NE(Kiva::SceneObject::Find("GameRoot"), nullptr);
    EXPECT_EQ(Kiva::SceneObject::Find("BootMarker"), nullptr);
    EXPECT_EQ(Kiva::SceneManager::GetActiveScene().name(), "Game");
    // The pump survived the scene change, and the scene's load handle stays registered.
    EXPECT_EQ(CountAASManagers(), 1u);
    // The literal expects this scene's handle to be 1, and no other load is started before it
    // here. Put one in front and this number may have to change.
    EXPECT_NE(AAS::GetLoaderData<Kiva::SceneInstance>(1), nullptr);
}

TEST_F(AssetLoaderUtilLoads, MissingSceneReportsFailureAndRejectsThePromise) {
    // Starts as true, so the false checked below must have been written by the callback.
    bool succ = true;
    int calls = 0;
    AssetLoaderUtil::LoadSceneAsync("NoSuchScene", [&](bool s, const std::string&) {
        ++calls;
        succ = s;
    });
    std::string error;
    AssetLoaderUtil::LoadScenePromise("NoSuchScene").Catch([&](std::exception_ptr e) { error = Kiva::ErrorMessage(e); });
    Frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(succ);
    EXPECT_EQ(error, "LoadSceneAsync Error");
}

TEST_F(AssetLoaderUtilLoads, SixteenRemoteTableKeysResolveToContentFiles) {
    // Leaves the fixture's assets for the project's real content folder, so a table that is
    // renamed or removed there fails here.
    Kiva::AssetCatalogue::SetContentRoot(std::filesystem::path(TAVO_SOURCE_DIR) / "content");
    const char* tables[] = {"BuffTable",          "UnitTable",         "UnitUnlockTable",     "SkillBuffTable",
                            "MonsterRefreshTable", "MonsterRefreshTemplateTable", "BossMonsterTable", "MonsterHPGrowthTable",
                            "BoardTemplateTable", "ItemTable",         "LevelRewardTable",    "LevelFirstClearTable",
                            "TalentTable",        "PublicConfigTable", "UnitDrawTable",       "TerrainEffectsTable"};
    for (const char* t : tables) {
        // BuffTable, for example, becomes Assets/ABAssetRemote/Json/BuffTable.json. Just the
        // existence of the key is checked, not whether the table parses.
        const std::string key = AssetLoaderUtil::ParsePath(std::string("Json/") + t + ".json", true);
        EXPECT_TRUE(Kiva::AssetCatalogue::Exists(key)) << key;
    }
}

// The atlas helpers only need an asset type that hands out sprites by name.
class FakeAtlas : public Kiva::Object {
public:
    Kiva::Sprite* GetSprite(std::string_view) { return nullptr; }
};

TEST_F(AssetLoaderUtilLoads, AtlasLoadThatFindsNothingHandsOutNoSprite) {
    int calls = 0;
    // A non-null marker that is never dereferenced. Finding null later shows that the callback
    // really handed out null.
    Kiva::Sprite* sprite = reinterpret_cast<Kiva::Sprite*>(1);
    Fernquay::AtlasManager::LoadImageSpriteAtlasAsync<FakeAtlas>("Assets/ABAsset/Missing.spriteatlasv2", "icon",
                                                                 [&](int, Kiva::Sprite* s) {
                                                                     ++calls;
                                                                     sprite = s;
                                                                 });
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sprite, nullptr);
    // This form takes a game path and applies the path rules, whereas the async call above was
    // given the full key.
    EXPECT_EQ(Fernquay::AtlasManager::GetSprite<FakeAtlas>("Missing.spriteatlasv2", "icon"), nullptr);
}

TEST_F(AssetLoaderUtilLoads, AtlasHelpersHandOutSpritesOfTheEngineAtlas) {
    constexpr const char* kAtlas = "Assets/ABAsset/SpriteAtls/Game.spriteatlasv2";
    Kiva::Sprite* coin = nullptr;
    // No frames run before coin is checked, so the callback has to fire before this call returns.
    const int sync = Fernquay::AtlasManager::LoadImageSpriteAtlasSync(kAtlas, "coin", [&](int, Kiva::Sprite* s) { coin = s; });
    EXPECT_NE(sync, 0);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "coin");

    Kiva::SpriteAtlas* atlas = nullptr;
    Kiva::Sprite* icon = nullptr;
    Fernquay::AtlasManager::LoadSpriteAtlasAsync(kAtlas, [&](int, Kiva::SpriteAtlas* a) { atlas = a; });
    Fernquay::AtlasManager::LoadImageSpriteAtlasAsync(kAtlas, "icon", [&](int, Kiva::Sprite* s) { icon = s; });
    // The async forms must not call back at once, even though the sync load above has already
    // loaded this atlas.
    EXPECT_EQ(atlas, nullptr);
    Frames(3);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->spriteCount(), 2);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Name(), "icon");
    // By game path, through the path rules.
    EXPECT_NE(Fernquay::AtlasManager::GetSprite("SpriteAtls/Game.spriteatlasv2", "icon"), nullptr);
    // The atlas loads but has no sprite of this name, which gives null just as a missing atlas
    // does.
    EXPECT_EQ(Fernquay::AtlasManager::GetSprite("SpriteAtls/Game.spriteatlasv2", "nothing"), nullptr);
}

}  // namespace
