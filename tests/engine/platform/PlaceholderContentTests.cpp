// The generated placeholder content: the game atlas parses, names what the
// screens ask for, and draws; every sound the game plays has a clip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/SkeletonData.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/AtlasRegistry.h"
#include "engine/os/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/platform/RenderFixture.h"

using namespace Kiva;
using namespace Tavo::Testing;

namespace {

// The path comes from a macro set at build time, so the tests find the content whatever folder
// they are started from.
const std::filesystem::path kContent = std::filesystem::path(TAVO_SOURCE_DIR) / "content";

// Points the engine at the source tree's content for one test and puts the old path back
// afterwards.
class PlaceholderContentTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The old path has to be read before it is overwritten, because TearDown restores from
        // this copy.
        previousContent = Application::contentPath();
        Application::SetContentPath(kContent);
    }
    void TearDown() override {
        Application::SetContentPath(previousContent);
        RenderFixture::TearDown();
    }
    // Parses the atlas file and hands its ownership to the caller. A missing or malformed file
    // makes the JSON parser throw, which fails the test. A message in `error` is only an EXPECT
    // here, so callers still check the pointer before using it.
    std::unique_ptr<SpriteAtlas> LoadAtlas() {
        std::ifstream in(kContent / "Assets/ABAsset/SpriteAtls/GameAtlas.spriteatlasv2");
        const nlohmann::json doc = nlohmann::json::parse(in);
        std::string error;
        auto atlas = SpriteAtlas::FromJson(doc, "GameAtlas", error);
        EXPECT_TRUE(error.empty()) << error;
        return atlas;
    }
    std::filesystem::path previousContent;
};

}  // namespace

TEST_F(PlaceholderContentTest, AtlasHoldsTheSpritesTheScreensName) {
    auto atlas = LoadAtlas();
    ASSERT_NE(atlas, nullptr);
    // EXPECT rather than ASSERT, so one run lists every missing name.
    for (const char* name : {"Unit_10001", "Unit_30016", "Terrain_40007", "Skill_Unit_10001", "hero1", "monster16", "Unit_Bg_11",
                             "Battle_Skill_Quality_Bg_14", "Item_100001", "Item_Bg", "Talent_Cur", "Talent_Lock_Special",
                             "Talent_Atk_Lock", "Buff_CurrentWaveAtk", "Stage_1", "Stage_1_Select", "Bg_1", "Bg_3",
                             "Result_Title_Win", "Result_Light_Fail", "Cell_Normal", "UI_Panel", "UI_Button_Green", "Icon_Coin"})
        EXPECT_NE(atlas->GetSprite(name), nullptr) << name;
}

TEST_F(PlaceholderContentTest, AtlasSpriteDrawsInItsTierColour) {
    auto atlas = LoadAtlas();
    ASSERT_NE(atlas, nullptr);
    // The swordsman's portrait: a disc in the uncommon tier's green (259e00).
    Place(atlas->GetSprite("Unit_10001"), {0.0f, 0.0f, 0.0f});
    Render();
    // At 100 pixels per unit the 96-pixel sprite covers x 52 to 148. Pixel 70 lies 30 from the
    // centre, within the disc's radius of at most 48, while pixel 40 in the second check is
    // background.
    const Pixel p = At(100 - 30, 100);  // inside the disc, left of the name
    EXPECT_TRUE(Near(p, Pixel{0x25, 0x9e, 0x00, 255}, 4)) << Describe(p);
    EXPECT_TRUE(Near(At(100 - 60, 100), kBlack)) << "outside the 96-pixel sprite";
}

TEST_F(PlaceholderContentTest, EverySoundTheGamePlaysHasAClip) {
    std::vector<std::string> names = {"MainBGM", "BattleBGM", "点击", "BtnClick", "胜利", "失败", "获得奖励", "天赋解锁", "coin_beat",
                                      "技能-通用-buff", "buff通用", "reset", "划线-不足", "拾取道具", "唤醒 铃铛", "战斗开始 号角",
                                      "技能-通用-近战击中"};
    for (int i = 1; i <= 10; ++i) names.push_back("划线-" + std::to_string(i));
    for (const std::string& n : names)
        EXPECT_TRUE(std::filesystem::exists(kContent / "Assets/ABAsset/Audio" / (n + ".wav"))) << n;
}

TEST_F(PlaceholderContentTest, SkeletonDrawsItsAttachmentsFromTheGameAtlas) {
    auto atlas = LoadAtlas();
    ASSERT_NE(atlas, nullptr);
    // The registry is given a raw pointer while this test keeps the ownership, so the name is
    // unregistered before `atlas` goes out of scope.
    AtlasRegistry::Register("GameAtlas", atlas.get());
    std::ifstream in(kContent / "Assets/ABAsset/Game/Skelm/hero1/hero1_SkeletonData.asset");
    const nlohmann::json doc = nlohmann::json::parse(in);
    SkeletonData* data = SkeletonData::FromJson(doc["fields"]["skeleton"], "hero1");
    ASSERT_NE(data, nullptr);
    SceneObject* o = SceneObject::Create("hero");
    // Puts the feet at pixel y 50, which brings the body, 0.35 units higher, to about y 85 in the
    // middle of the scanned rows.
    o->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
    auto* s = o->AddComponent<SkeletonAnimation>();
    s->SetSkeletonData(data);
    ASSERT_TRUE(s->Initialize(true));
    Frames(1);
    Render();
    if (const char* dump = std::getenv("TAVO_DUMP_FRAMES")) renderer->SavePng(std::string(dump) + "/skeleton.png");
    // The body: the swordsman's uncommon green, around 0.35 above the feet.
    int green = 0;
    for (int y = 70; y < 110; ++y)
        for (int x = 85; x < 115; ++x)
            if (Near(At(x, y), Pixel{0x25, 0x9e, 0x00, 255}, 8)) ++green;
    // Counting matches in a 30 by 40 window, instead of testing one pixel, leaves room for the
    // pose to shift the body a little.
    EXPECT_GT(green, 50);
    AtlasRegistry::Unregister("GameAtlas");
}
