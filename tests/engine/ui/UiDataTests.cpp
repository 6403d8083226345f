// UI declared as data: components and fields from a scene file, sprites by
// atlas and name, and the errors bad data gives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/SpriteAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/AtlasRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "tests/common/LogCapture.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;
using Tavo::Testing::UiFixture;

namespace {

// Registers a one-sprite atlas before each test body, because sprite names are looked up while the
// scene text loads. The registry is handed a bare pointer, and the fixture keeps ownership; gtest
// runs TearDown before it destroys the fixture, so the atlas is still alive during teardown.
class UiDataTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        std::string error;
        atlas_ = SpriteAtlas::FromJson(nlohmann::json::parse(R"({"texture": "UiAtlas", "sprites": [
            {"name": "frame", "rect": [0, 0, 64, 32], "border": [8, 8, 8, 8]}]})"),
                                       "UiAtlas", error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with an
        // atlas that failed to parse.
        ASSERT_TRUE(atlas_) << error;
        AtlasRegistry::Register("UiAtlas", atlas_.get());
    }
    std::unique_ptr<SpriteAtlas> atlas_;
};

}  // namespace

TEST_F(UiDataTest, AScreenDeclaredInAFileWithSpritesByAtlasAndName) {
    const char* scene = R"({"objects": [{"name": "Root", "rect": {},
        "components": [{"type": "Canvas", "fields": {"sortingOrder": 3}},
                       {"type": "CanvasScaler", "fields": {"matchWidthOrHeight": 1}},
                       {"type": "GraphicRaycaster"},
                       {"type": "VerticalLayoutGroup", "fields": {"spacing": 12, "paddingTop": 4}}],
        "children": [
          {"name": "Frame", "rect": {"sizeDelta": [200, 100]},
           "components": [{"type": "Image", "fields": {"atlas": "UiAtlas", "spriteName": "frame", "type": 1}},
                          {"type": "Button", "fields": {"pressedColor": [1, 0, 0, 1], "fadeDuration": 0.2}}]},
          {"name": "Missing", "rect": {},
           "components": [{"type": "Image", "fields": {"atlas": "UiAtlas", "spriteName": "nope", "color": [0, 1, 0, 1]}}]},
          {"name": "Title", "rect": {},
           "components": [{"type": "Text", "fields": {"text": "Hi <color=#ff0000>there</color>", "fontSize": 40, "alignment": 4}}]}]}]})";
    // Capture has to start before the load, since the missing-sprite error is logged by the load
    // itself and not by a later frame.
    LogCapture log;
    SceneHandle s = SceneManager::CreateScene("Ui");
    // A sprite name that the atlas lacks does not fail the load, unlike the unknown fields and
    // components in the next test.
    ASSERT_TRUE(SceneFile::LoadTextInto(scene, "ui.scene", s.handle)) << log.Dump();
    SceneObject* root = SceneObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder(), 3);
    EXPECT_FLOAT_EQ(root->GetComponent<CanvasScaler>()->matchWidthOrHeight(), 1.0f);
    EXPECT_FLOAT_EQ(root->GetComponent<VerticalLayoutGroup>()->spacing(), 12.0f);
    auto* frame = root->GetTransform()->Find("Frame")->GetSceneObject();
    ASSERT_NE(frame->GetComponent<Image>()->sprite(), nullptr);
    EXPECT_EQ(frame->GetComponent<Image>()->sprite()->Name(), "frame");
    // Enum fields are written as integers in the scene data; the 1 given for "type" arrives as
    // Sliced.
    EXPECT_EQ(frame->GetComponent<Image>()->type(), ImageType::Sliced);
    EXPECT_EQ(frame->GetComponent<Button>()->colors().pressedColor, (Color{1, 0, 0, 1}));
    // The colour tags are already stripped here, although no frame has run since the load.
    EXPECT_EQ(root->GetTransform()->Find("Title")->GetSceneObject()->GetComponent<Text>()->plainText(), "Hi there");

    // The missing sprite is an error naming the object; the image still draws its colour.
    EXPECT_TRUE(log.Contains(LogType::Error, "sprite 'nope' missing from atlas 'UiAtlas' (object Root/Missing)")) << log.Dump();
    // The meshes are read only after a frame has run, which gives the canvas update a chance to
    // build them.
    Frames(1);
    Image* missing = root->GetTransform()->Find("Missing")->GetSceneObject()->GetComponent<Image>();
    // Four vertices are one plain quad. The sliced frame below has 9 x 4 = 36, because its border
    // of 8 on each side cuts the 64 x 32 sprite into three columns and three rows and the quads
    // share no vertices.
    EXPECT_EQ(missing->mesh().vertices.size(), 4u);
    // Sliced: nine quads of the frame.
    EXPECT_EQ(frame->GetComponent<Image>()->mesh().vertices.size(), 36u);
}

TEST_F(UiDataTest, AnUnknownUiFieldOrComponentRefusesTheFileNamingTheObject) {
    // Each case breaks the data in a different way: a misspelt field, a misspelt component type,
    // and a string where a number belongs. The error must quote the offending word.
    struct Case {
        const char* components;
        const char* error;
    } cases[] = {
        {R"([{"type": "Image", "fields": {"fillAmont": 0.5}}])", "fillAmont"},
        {R"([{"type": "Imagee"}])", "Imagee"},
        {R"([{"type": "Text", "fields": {"fontSize": "big"}}])", "fontSize"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps an earlier case's messages from satisfying the
        // checks of a later one.
        LogCapture log;
        // The broken object is nested one level down so that the error has to give its path,
        // Panel/Bad, and not just its own name.
        const std::string scene = std::string(R"({"objects": [{"name": "Panel", "rect": {}, "children": [{"name": "Bad", "rect": {}, "components": )") +
                                  c.components + "}]}]}";
        SceneHandle s = SceneManager::CreateScene("Bad");
        EXPECT_FALSE(SceneFile::LoadTextInto(scene, "bad.scene", s.handle)) << c.components;
        EXPECT_TRUE(log.Contains(LogType::Error, c.error)) << log.Dump();
        EXPECT_TRUE(log.Contains(LogType::Error, "bad.scene")) << log.Dump();
        EXPECT_TRUE(log.Contains(LogType::Error, "Panel/Bad")) << log.Dump();
    }
}
