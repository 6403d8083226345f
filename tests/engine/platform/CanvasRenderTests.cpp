// The fixture scene: a world sprite, a sliced image, a clipped list, text
// in English and Chinese on an overlay canvas; pixels at chosen points, and
// the same bytes from two runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/sdl/FontLibrary.h"
#include "engine/platform/sdl/SdlTextMeasurer.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "tests/common/TempDir.h"
#include "tests/engine/platform/RenderFixture.h"

using namespace Kiva;
using namespace Tavo::Testing;

namespace {

class CanvasRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        fonts = std::make_unique<FontLibrary>(std::filesystem::path(TAVO_SOURCE_DIR) / "content");
        renderer->SetFonts(fonts.get());
        TextMeasurer::Install(std::make_unique<SdlTextMeasurer>(*fonts));
        camera->SetBackgroundColor(Color::White());
        FlatTexture("red", 20, 20, kRed);
        FlatTexture("frame", 20, 20, kRed, 4, kBlue);
        FlatTexture("green", 8, 8, kGreen);
    }
    void TearDown() override {
        TextMeasurer::Install(nullptr);
        renderer->SetFonts(nullptr);
        RenderFixture::TearDown();
        fonts.reset();
    }

    static RectTransform* MakeRect(const char* name, Transform* parent, Vector2 centre, Vector2 size) {
        SceneObject* o = SceneObject::Create(name, true);
        auto* rt = o->GetRectTransform();
        rt->SetParent(parent, false);
        rt->SetAnchorMin({0.5f, 0.5f});
        rt->SetAnchorMax({0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return rt;
    }
    static Image* MakeImage(const char* name, Transform* parent, Vector2 centre, Vector2 size, Sprite* sprite) {
        auto* img = MakeRect(name, parent, centre, size)->GetSceneObject()->AddComponent<Image>();
        img->SetSprite(sprite);
        return img;
    }

    // Screen 200 x 200, canvas units = pixels, origin at the centre.
    void BuildScene() {
        Place(MakeSprite("red", 20, 20), {-0.7f, 0.7f, 0.0f}, "world sprite");  // pixels 20..40, 160..180
        SceneObject* co = SceneObject::Create("Canvas", true);
        co->AddComponent<Canvas>();
        Transform* root = co->GetTransform();

        Image* sliced = MakeImage("sliced", root, {50.0f, 50.0f}, {80.0f, 40.0f},
                                  Sprite::Create("frame", Rect{0, 0, 20, 20}, {0.5f, 0.5f}, 100.0f, "frame", Vector4(4.0f)));
        sliced->SetType(ImageType::Sliced);  // pixels 110..190, 130..170

        // The list: a 60 x 60 viewport (pixels 20..80) clipping rows that run past its bottom.
        RectTransform* viewport = MakeRect("viewport", root, {-50.0f, -50.0f}, {60.0f, 60.0f});
        viewport->GetSceneObject()->AddComponent<RectMask2D>();
        Sprite* green = Sprite::Create("green", Rect{0, 0, 8, 8}, {0.5f, 0.5f}, 100.0f, "green");
        for (int i = 0; i < 3; ++i) MakeImage("row", viewport, {0.0f, 20.0f - 25.0f * float(i)}, {50.0f, 20.0f}, green);
        // The last row spans viewport y -60..-40 (pixels 10..30): cut at pixel 20.

        Text* label = MakeRect("label", root, {50.0f, -50.0f}, {90.0f, 40.0f})->GetSceneObject()->AddComponent<Text>();
        label->SetText("Hi 你好");  // pixels 105..195, 30..70
        label->SetFontSize(24);
        label->SetColor(Color::Black());

        // A trail drawn along the bottom edge (pixels y 3..7) by moving its object.
        SceneObject* mover = SceneObject::Create("mover");
        auto* trail = mover->AddComponent<TrailRenderer>();
        trail->SetTime(100.0f);
        trail->SetStartWidth(0.04f);
        trail->SetEndWidth(0.04f);
        trail->SetMinVertexDistance(0.01f);
        trail->SetStartColor(Color{1, 0, 0, 1});
        trail->SetEndColor(Color{1, 0, 0, 1});
        for (int i = 0; i <= 18; ++i) {
            mover->GetTransform()->SetPosition({-0.9f + 0.1f * float(i), -0.95f, 0.0f});
            Frames(1);  // the trail records its point; the layout phase builds meshes, lines and draw lists
        }
    }
    int DarkPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y).r < 100 && At(x, y).g < 100 && At(x, y).b < 100) ++n;
        return n;
    }
    std::unique_ptr<FontLibrary> fonts;
};

#define EXPECT_PIXEL(x, y, expected) \
    EXPECT_TRUE(Near(At(x, y), expected)) << "at (" << (x) << ", " << (y) << "): " << Describe(At(x, y)) << " != " << Describe(expected)

}  // namespace

TEST_F(CanvasRenderTest, FixtureSceneShowsEachPartWhereItBelongs) {
    BuildScene();
    Render();
    if (const char* dump = std::getenv("TAVO_DUMP_FRAMES")) renderer->SavePng(std::string(dump) + "/canvas_fixture.png");
    EXPECT_PIXEL(30, 170, kRed);    // the world sprite
    EXPECT_PIXEL(45, 170, kWhite);
    EXPECT_PIXEL(112, 150, kBlue);  // the sliced image's left border, 4 pixels wide
    EXPECT_PIXEL(116, 150, kRed);
    EXPECT_PIXEL(150, 150, kRed);
    EXPECT_PIXEL(150, 132, kBlue);
    EXPECT_PIXEL(50, 75, kGreen);   // first row, inside the viewport
    EXPECT_PIXEL(50, 22, kGreen);   // the cut row just inside the clip edge
    EXPECT_PIXEL(50, 17, kWhite);   // and just outside it
    EXPECT_PIXEL(50, 12, kWhite);
    EXPECT_GT(DarkPixels(105, 30, 195, 70), 60);  // the label's glyphs, in its rectangle
    EXPECT_GT(DarkPixels(150, 30, 195, 70), 20);  // the Chinese half
    EXPECT_EQ(DarkPixels(0, 0, 200, 28), 0);
    EXPECT_PIXEL(30, 5, kRed);  // the trail
    EXPECT_PIXEL(170, 5, kRed);
    EXPECT_PIXEL(100, 10, kWhite);
}

TEST_F(CanvasRenderTest, MaskClipsToItsGraphicsRectangle) {
    BuildScene();
    SceneObject* co = SceneObject::Find("Canvas");
    Image* maskImage = MakeImage("mask", co->GetTransform(), {-50.0f, 50.0f}, {40.0f, 40.0f}, nullptr);  // pixels 30..70, 130..170
    maskImage->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    MakeImage("masked", maskImage->GetTransform(), {0.0f, 0.0f}, {100.0f, 20.0f},
              Sprite::Create("green", Rect{0, 0, 8, 8}, {0.5f, 0.5f}, 100.0f, "green"));
    Frames(1);
    Render();
    EXPECT_PIXEL(50, 150, kGreen);
    EXPECT_PIXEL(32, 150, kGreen);
    EXPECT_PIXEL(27, 150, kWhite);  // the masked image is cut at the mask's edge
    EXPECT_PIXEL(73, 150, kWhite);
    EXPECT_PIXEL(50, 165, kWhite);  // the mask graphic itself is hidden
}

TEST_F(CanvasRenderTest, TwoRunsGiveTheSameBytes) {
    TempDir dir("canvas");
    BuildScene();
    Render();
    ASSERT_TRUE(renderer->SavePng(dir / "a.png"));
    renderer = SdlRenderer::Create(kSize, kSize);
    renderer->SetFonts(fonts.get());
    FlatTexture("red", 20, 20, kRed);
    FlatTexture("frame", 20, 20, kRed, 4, kBlue);
    FlatTexture("green", 8, 8, kGreen);
    Render();
    ASSERT_TRUE(renderer->SavePng(dir / "b.png"));
    const auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(dir / "a.png"), read(dir / "b.png"));
}

TEST_F(CanvasRenderTest, PreferredSizeComesFromTheDrawingFonts) {
    BuildScene();
    auto* label = SceneObject::Find("label")->GetComponent<Text>();
    TextLayout layout;
    fonts->Layout({}, 24, "Hi 你好", 0.0f, 1.0f, layout);
    EXPECT_FLOAT_EQ(label->preferredWidth(), layout.width);
}

TEST_F(CanvasRenderTest, TextureCameraCanvasDrawsIntoItsTextureBeforeTheScreenShowsIt) {
    // Two texture cameras of the same size (and so the same temporary name),
    // each rendering its own camera canvas, drawn after the main camera by
    // depth; a screen canvas shows both textures side by side.
    const auto textureCamera = [&](const char* name, RenderTexture* rt, Sprite* sprite, Vector2 size) {
        SceneObject* o = SceneObject::Create(name);
        auto* cam = o->AddComponent<Camera>();
        cam->SetDepth(5.0f);  // after the screen's camera in depth
        cam->SetCullingMask(0);
        cam->SetBackgroundColor(Color{0.0f, 0.0f, 0.0f, 0.0f});
        cam->SetRenderTarget(rt);
        o->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
        SceneObject* co = SceneObject::Create((std::string(name) + " canvas").c_str(), true);
        auto* canvas = co->AddComponent<Canvas>();
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        canvas->SetPlaneDistance(5.0f);
        MakeImage("in texture", co->GetTransform(), {0.0f, 0.0f}, size, sprite);
    };
    RenderTexture* left = RenderTexture::AcquireTemporary(100, 100, 0, RenderTextureFormat::ARGB32);
    RenderTexture* right = RenderTexture::AcquireTemporary(100, 100, 0, RenderTextureFormat::ARGB32);
    ASSERT_EQ(left->Name(), right->Name());
    textureCamera("left", left, MakeSprite("red", 20, 20), {40.0f, 40.0f});    // texture pixels 30..70
    textureCamera("right", right, MakeSprite("green", 8, 8), {100.0f, 20.0f});  // a band, texture rows 40..60

    SceneObject* so = SceneObject::Create("Screen", true);
    so->AddComponent<Canvas>();
    MakeRect("show left", so->GetTransform(), {-50.0f, 0.0f}, {100.0f, 100.0f})
        ->GetSceneObject()->AddComponent<RawImage>()->SetRenderTexture(left);    // pixels 0..100, 50..150
    MakeRect("show right", so->GetTransform(), {50.0f, 0.0f}, {100.0f, 100.0f})
        ->GetSceneObject()->AddComponent<RawImage>()->SetRenderTexture(right);  // pixels 100..200, 50..150
    Frames(1);
    Render();
    if (const char* dump = std::getenv("TAVO_DUMP_FRAMES")) renderer->SavePng(std::string(dump) + "/texture_canvas.png");
    EXPECT_PIXEL(50, 100, kRed);     // the left texture's image, where the raw image shows it
    EXPECT_PIXEL(25, 100, kWhite);   // its clear pixels let the screen through
    EXPECT_PIXEL(50, 40, kWhite);    // nothing of the camera canvas lands on the screen itself
    EXPECT_PIXEL(150, 100, kGreen);  // the other texture keeps its own pixels
    EXPECT_PIXEL(150, 75, kWhite);
    EXPECT_PIXEL(50, 120, kWhite);
}
