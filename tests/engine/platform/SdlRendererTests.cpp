// The software renderer: sprites where their transforms put them, draw
// order, draw modes, material effects, cameras and targets, bad textures,
// and frames that come out the same every time.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/platform/sdl/FrameCapture.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/os/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"
#include "tests/engine/platform/RenderFixture.h"

using namespace Kiva;
using namespace Tavo::Testing;

namespace {

class SdlRendererTest : public RenderFixture {};

// A macro rather than a function, so a failure is reported at the line of the check. It uses the
// default tolerance of 2 per channel, and the pixel is read again for the message only when the
// check fails.
#define EXPECT_PIXEL(x, y, expected) \
    EXPECT_TRUE(Near(At(x, y), expected)) << "at (" << (x) << ", " << (y) << "): " << Describe(At(x, y)) << " != " << Describe(expected)

}  // namespace

TEST_F(SdlRendererTest, SpriteCoversItsRectangleAroundThePivot) {
    FlatTexture("red", 40, 20, kRed);
    // The sprite spans x 130 to 170 and y 90 to 110, counted from the bottom. The black samples at
    // x 128 and y 112 sit two pixels outside, so an error of a few pixels in size or place shows
    // up.
    Place(MakeSprite("red", 40, 20), {0.5f, 0.0f, 0.0f});  // centre at pixel (150, 100)
    Render();
    EXPECT_PIXEL(150, 100, kRed);
    EXPECT_PIXEL(131, 91, kRed);   // inside, near the bottom-left corner
    EXPECT_PIXEL(168, 108, kRed);  // inside, near the top-right corner
    EXPECT_PIXEL(128, 100, kBlack);
    EXPECT_PIXEL(150, 112, kBlack);
    EXPECT_PIXEL(100, 100, kBlack);
}

TEST_F(SdlRendererTest, ScaleRotationAndFlipsMoveTheCorners) {
    // Two different halves make a mirrored or turned sprite visible, which a plain one would hide.
    // Unscaled, red covers x 80 to 100 and green 100 to 120.
    SplitTexture("split", 40, 20, kRed, kGreen);
    SpriteRenderer* r = Place(MakeSprite("split", 40, 20), {0.0f, 0.0f, 0.0f});
    Render();
    EXPECT_PIXEL(90, 100, kRed);
    EXPECT_PIXEL(110, 100, kGreen);
    r->SetFlipX(true);
    Render();
    EXPECT_PIXEL(90, 100, kGreen);
    EXPECT_PIXEL(110, 100, kRed);
    r->SetFlipX(false);
    // Doubling widens the sprite to x 60 to 140. Pixels 65 and 135 were outside it before, so they
    // show that the size really changed.
    r->GetTransform()->SetLocalScale({2.0f, 2.0f, 1.0f});
    Render();
    EXPECT_PIXEL(65, 100, kRed);
    EXPECT_PIXEL(135, 100, kGreen);
    // Scale goes back to 1 first, so the rotation is tested alone.
    r->GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    // A positive turn about z is counter-clockwise, which carries the left half downwards.
    r->GetTransform()->SetEuler({0.0f, 0.0f, 90.0f});  // red half now below the centre
    Render();
    EXPECT_PIXEL(100, 90, kRed);
    EXPECT_PIXEL(100, 110, kGreen);
}

TEST_F(SdlRendererTest, DrawOrderFollowsQueueThenLayerThenOrderThenDistance) {
    // Layers are listed from back to front; the cases below rely on that order.
    SortingLayer::Configure({"Back", "Default", "Front"});
    FlatTexture("red", 20, 20, kRed);
    FlatTexture("blue", 20, 20, kBlue);
    // Each case stacks a red and a blue square on the same spot and names the colour that must end
    // up on top. The cases set the sort keys against each other, so a key compared in the wrong
    // order changes the result.
    struct Case {
        const char* what;
        const char* redLayer;
        int redOrder;
        float redZ;
        const char* blueLayer;
        int blueOrder;
        float blueZ;
        Pixel top;
        int redQueue = -1;  // -1: the material's default
    };
    const Case cases[] = {
        {"later object wins ties", "Default", 0, 0.0f, "Default", 0, 0.0f, kBlue},
        {"higher layer wins over order", "Front", -5, 0.0f, "Default", 9, 0.0f, kRed},
        {"lower layer loses", "Back", 0, 0.0f, "Default", 0, 0.0f, kBlue},
        {"higher order wins in a layer", "Default", 3, 0.0f, "Default", 2, 0.0f, kRed},
        {"nearer wins at equal order", "Default", 0, -1.0f, "Default", 0, 1.0f, kRed},
        {"order beats distance", "Default", 0, -1.0f, "Default", 1, 1.0f, kBlue},
        {"a later render queue wins over layer and order", "Back", -5, 1.0f, "Front", 9, -1.0f, kRed, 3100},
        {"an earlier render queue loses", "Front", 9, -1.0f, "Back", 0, 1.0f, kBlue, 1000},
    };
    for (const Case& c : cases) {
        // Red is always created before blue, which is what the tie case depends on.
        SpriteRenderer* red = Place(MakeSprite("red", 20, 20), {0.0f, 0.0f, c.redZ}, "red");
        SpriteRenderer* blue = Place(MakeSprite("blue", 20, 20), {0.0f, 0.0f, c.blueZ}, "blue");
        red->SetSortingLayerName(c.redLayer);
        red->SetSortingOrder(c.redOrder);
        if (c.redQueue >= 0) {
            // The queue is set on a copy, since changing a shared material could move blue to the
            // new queue as well. Where the renderer has no material yet, a new one is the source
            // of the copy.
            Material* own = Material::Instantiate(red->sharedMaterial() ? red->sharedMaterial() : Material::Create());
            own->SetRenderQueue(c.redQueue);
            red->SetMaterial(own);
        }
        blue->SetSortingLayerName(c.blueLayer);
        blue->SetSortingOrder(c.blueOrder);
        Render();
        EXPECT_TRUE(Near(At(100, 100), c.top)) << c.what << ": " << Describe(At(100, 100));
        // Both squares are removed at once, or they would still be drawn over or under the next
        // pair.
        Object::DestroyNow(red->GetSceneObject());
        Object::DestroyNow(blue->GetSceneObject());
    }
}

TEST_F(SdlRendererTest, SlicedKeepsBordersAndTiledRepeats) {
    // 20 x 20 texture: a 4-pixel blue frame around red.
    FlatTexture("frame", 20, 20, kRed, 4, kBlue);
    SpriteRenderer* r = Place(MakeSprite("frame", 20, 20, Vector4(4.0f)), {0.0f, 0.0f, 0.0f});
    r->SetDrawMode(SpriteDrawMode::Sliced);
    // The sprite is five times as wide as its texture. Plain stretching would make the left border
    // 20 pixels wide and pixel 56 blue; slicing keeps it at x 50 to 54, so 56 is already red.
    r->SetSize({1.0f, 0.6f});  // 100 x 60 pixels, centred: x 50..150, y 70..130
    Render();
    EXPECT_PIXEL(52, 100, kBlue);   // left border stays 4 pixels wide
    EXPECT_PIXEL(56, 100, kRed);
    EXPECT_PIXEL(147, 100, kBlue);
    EXPECT_PIXEL(100, 72, kBlue);
    EXPECT_PIXEL(100, 76, kRed);
    EXPECT_PIXEL(100, 100, kRed);
    EXPECT_PIXEL(48, 100, kBlack);

    // The size and borders stay as they were, so only the mode accounts for the new picture.
    r->SetDrawMode(SpriteDrawMode::Tiled);
    Render();
    // Tiles of 20 pixels from the left edge (x = 50): each has its own frame.
    EXPECT_PIXEL(60, 80, kRed);
    // The second tile covers x 70 to 90 and its frame x 70 to 74. In sliced mode this pixel was
    // part of the red middle.
    EXPECT_PIXEL(71, 80, kBlue);  // left frame of the second tile
    EXPECT_PIXEL(80, 80, kRed);
}

TEST_F(SdlRendererTest, MaterialEffectsChangeThePixels) {
    FlatTexture("blue", 20, 20, kBlue);
    FlatTexture("red", 20, 20, kRed);
    FlatTexture("grey", 20, 20, Pixel{200, 100, 50, 255});
    // A case names a shader, a texture and a function that sets material properties. Lambdas
    // without captures convert to the plain function pointer used here.
    struct Case {
        const char* what;
        const char* shader;
        const char* texture;
        void (*setup)(Material&);
        Pixel expected;
    };
    // Expected values follow from blending. Half a fill phase takes red halfway to white, so green
    // and blue go from 0 to about 128; a black overlay with alpha 0.5 halves 255 to about 127. The
    // grey result is a weighted sum: a plain average of 200, 100 and 50 would be 117, outside the
    // tolerance of 3.
    const Case cases[] = {
        {"default draws the texture", "Sprites/Default", "red", [](Material&) {}, kRed},
        {"additive adds onto the blue below", "Particles/Additive", "red", [](Material&) {}, Pixel{255, 0, 255, 255}},
        {"grayscale", "UI/Grayscale", "grey", [](Material&) {}, Pixel{127, 127, 127, 255}},
        {"tint by _Color", "Sprites/Default", "red", [](Material& m) { m.SetColor("_Color", Color{0.5f, 1.0f, 1.0f, 1.0f}); }, Pixel{128, 0, 0, 255}},
        {"full fill phase is white", "Spine/Skeleton Fill", "red", [](Material& m) { m.SetFloat("_FillPhase", 1.0f); }, kWhite},
        {"half fill phase", "Spine/Skeleton Fill", "red", [](Material& m) { m.SetFloat("_FillPhase", 0.5f); }, Pixel{255, 128, 128, 255}},
        {"_ColorF overlay by its alpha", "Sprites/Default", "red", [](Material& m) { m.SetColor("_ColorF", Color{0.0f, 0.0f, 0.0f, 0.5f}); }, Pixel{127, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Blue lies behind at z 1, which only shows through in the additive case: red added to
        // blue gives magenta. The opaque cases have to hide it.
        SpriteRenderer* back = Place(MakeSprite("blue", 20, 20), {0.0f, 0.0f, 1.0f}, "back");
        SpriteRenderer* front = Place(MakeSprite(c.texture, 20, 20), {0.0f, 0.0f, 0.0f}, "front");
        Material* m = Material::Create(c.shader, c.what);
        c.setup(*m);
        front->SetSharedMaterial(m);
        Render();
        EXPECT_TRUE(Near(At(100, 100), c.expected, 3)) << c.what << ": " << Describe(At(100, 100));
        Object::DestroyNow(back->GetSceneObject());
        Object::DestroyNow(front->GetSceneObject());
        // The material goes after the object that uses it, so no renderer is left pointing at a
        // destroyed one.
        Object::DestroyNow(m);
    }
}

TEST_F(SdlRendererTest, UnknownShaderDrawsAsDefaultAndWarnsOncePerMaterial) {
    FlatTexture("red", 20, 20, kRed);
    SpriteRenderer* r = Place(MakeSprite("red", 20, 20), {0.0f, 0.0f, 0.0f});
    r->SetSharedMaterial(Material::Create("Custom/Wobble", "wobbly"));
    // Capture begins before the first draw, and drawing twice is what tells a single warning from
    // one per frame.
    LogCapture log;
    Render();
    Render();
    EXPECT_PIXEL(100, 100, kRed);
    EXPECT_EQ(log.Count(LogType::Warning), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains("Custom/Wobble"));
}

TEST_F(SdlRendererTest, MissingTextureIsReportedOnceAndDrawsFlat) {
    SpriteRenderer* r = Place(MakeSprite("no-such-texture", 20, 20), {0.0f, 0.0f, 0.0f});
    // With no texture to sample, the sprite's own colour fills the rectangle. Green makes that
    // distinct from both the black background and an undrawn sprite.
    r->SetColor(Color{0.0f, 1.0f, 0.0f, 1.0f});
    LogCapture log;
    Render();
    Render();
    EXPECT_PIXEL(100, 100, kGreen);
    // Two frames are drawn but one error is expected, so a missing texture does not flood the log.
    EXPECT_EQ(log.Count(LogType::Error), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains("no-such-texture"));
}

TEST_F(SdlRendererTest, CamerasClearTheirViewportsInDepthOrder) {
    FlatTexture("red", 20, 20, kRed);
    Place(MakeSprite("red", 20, 20), {0.0f, 0.0f, 0.0f});
    camera->SetBackgroundColor(Color{0.0f, 0.0f, 1.0f, 1.0f});
    // A second camera over the right half, drawn later, clearing to green.
    SceneObject* o = SceneObject::Create("right");
    auto* right = o->AddComponent<Camera>();
    right->SetOrthoSize(1.0f);
    // The higher depth makes this camera draw after the main one, so its clear lands on top of
    // what is already there.
    right->SetDepth(1.0f);
    // The rectangle is in fractions of the screen: x 100 to 200 at full height. The sprite spans x
    // 90 to 110, so the boundary cuts it in two.
    right->SetRect(Rect{0.5f, 0.0f, 0.5f, 1.0f});
    right->SetBackgroundColor(Color{0.0f, 1.0f, 0.0f, 1.0f});
    right->SetCullingMask(0);  // sees nothing
    o->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
    Render();
    EXPECT_PIXEL(20, 100, kBlue);
    EXPECT_PIXEL(95, 100, kRed);
    EXPECT_PIXEL(105, 100, kGreen);  // the right camera cleared over the sprite
    // Without a clear, and with nothing to draw, the second camera leaves the main camera's
    // picture alone: the sprite's right half and the blue background come back.
    right->SetClearFlags(CameraClearFlags::Nothing);
    Render();
    EXPECT_PIXEL(105, 100, kRed);
    EXPECT_PIXEL(180, 100, kBlue);
}

TEST_F(SdlRendererTest, CameraWithRenderTextureDrawsIntoIt) {
    FlatTexture("red", 20, 20, kRed);
    SpriteRenderer* source = Place(MakeSprite("red", 20, 20), {0.0f, 0.0f, 0.0f}, "source");
    source->GetSceneObject()->SetLayer(8);
    RenderTexture* rt = RenderTexture::Create(20, 20, "minimap");
    SceneObject* o = SceneObject::Create("rt camera");
    auto* cam = o->AddComponent<Camera>();
    // A half height of 0.1 shows 0.2 units, exactly the size of the 20-pixel sprite.
    cam->SetOrthoSize(0.1f);  // the red sprite fills the texture
    // The lower depth makes this camera draw first, so the texture is filled before the main
    // camera shows it in the same frame.
    cam->SetDepth(-1.0f);
    cam->SetRenderTarget(rt);
    cam->SetCullingMask(1 << 8);
    o->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
    // The two masks are complements: layer 8 is seen only by the texture camera and everything
    // else only by the main one. Red at the second sprite can therefore come only from the
    // texture.
    camera->SetCullingMask(~(1 << 8));
    // The sprite finds the render texture by its name, just as it would an ordinary texture.
    Sprite* shown = Sprite::Create("shown", Rect{0, 0, 20, 20}, {0.5f, 0.5f}, 100.0f, "minimap");
    Place(shown, {0.5f, 0.5f, 0.0f}, "shown");
    Render();
    EXPECT_PIXEL(100, 100, kBlack);  // the main camera does not see the source
    EXPECT_PIXEL(150, 150, kRed);    // it sees the texture the other camera drew
}

TEST_F(SdlRendererTest, FramesAreByteIdenticalAcrossRuns) {
    TempDir dir("render");
    // Builds the scene, draws it, saves it and returns the file's bytes. Textures are added on
    // each call because the second run uses a new renderer that has none.
    const auto frameBytes = [&](const std::filesystem::path& file) {
        FlatTexture("red", 20, 20, kRed);
        FlatTexture("frame", 20, 20, kRed, 4, kBlue);
        SpriteRenderer* a = Place(MakeSprite("red", 20, 20), {0.2f, 0.1f, 0.0f}, "a");
        // An odd angle, partial alpha and fractional positions bring edge rounding and blending
        // into the comparison, where unstable results would be likeliest to show.
        a->GetTransform()->SetEuler({0.0f, 0.0f, 33.0f});
        a->SetColor(Color{1.0f, 1.0f, 1.0f, 0.6f});
        SpriteRenderer* b = Place(MakeSprite("frame", 20, 20, Vector4(4.0f)), {-0.3f, -0.2f, 0.0f}, "b");
        b->SetDrawMode(SpriteDrawMode::Sliced);
        b->SetSize({0.9f, 0.5f});
        Render();
        EXPECT_TRUE(renderer->SavePng(file));
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The objects are destroyed before returning, otherwise the second run would draw the
        // first run's sprites too.
        Object::DestroyNow(a->GetSceneObject());
        Object::DestroyNow(b->GetSceneObject());
        return bytes;
    };
    const auto first = frameBytes(dir / "one.png");
    renderer = SdlRenderer::Create(kSize, kSize);  // a fresh renderer, as in a second run
    const auto second = frameBytes(dir / "two.png");
    // Two unreadable files would also compare equal, so emptiness is ruled out first.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST_F(SdlRendererTest, CaptureWritesTheFirstAndEveryKthFrame) {
    TempDir dir("capture");
    FrameCapture capture;
    // With an interval of 3, frames 1, 4 and 7 are written: those where the number less one
    // divides by 3. Seven frames therefore give three files.
    ASSERT_TRUE(capture.Open(dir / "frames", 3));
    for (int i = 0; i < 7; ++i) {
        Render();
        capture.OnFrame(*renderer);
    }
    EXPECT_EQ(capture.framesWritten(), 3);
    for (int n : {1, 4, 7}) EXPECT_TRUE(std::filesystem::exists(dir / "frames" / FrameCapture::FileName(n))) << n;
    EXPECT_FALSE(std::filesystem::exists(dir / "frames" / FrameCapture::FileName(2)));

    // A folder that cannot be made: one error, capture off.
    std::ofstream(dir / "file") << "x";
    LogCapture log;
    FrameCapture bad;
    // A regular file stands where a parent folder is needed, so the folder cannot be created
    // whatever the user's permissions.
    EXPECT_FALSE(bad.Open(dir / "file" / "sub"));
    EXPECT_FALSE(bad.isOpen());
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(SdlRendererTest, LargeQuadSamplingDeepIntoATallTextureDraws) {
    // SDL's software filler overflows on this shape unless the renderer
    // splits it: a full-height quad showing the bottom rows of a tall atlas.
    std::vector<std::uint8_t> px(std::size_t(64) * 1904 * 4, 0);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;  // red
    // This test draws with its own, larger renderer; the fixture's camera and scene are shared by
    // both. The screen size is changed to match it.
    auto big = SdlRenderer::Create(1080, 1920);
    ASSERT_NE(big, nullptr);
    big->AddTexture("tall", 64, 1904, px);
    Screen::SetSize(1080, 1920);
    // 19.2 units over 1920 pixels keeps the scale at 100 pixels per unit.
    camera->SetOrthoSize(9.6f);
    // 50 texels at 5 per unit make 10 units, or 1000 pixels: x 40 to 1040 and y 460 to 1460. The
    // second sample, at (100, 500), is near a corner, so a quad drawn only in part is noticed too.
    Sprite* s = Sprite::Create("deep", Rect{0, 0, 50, 50}, {0.5f, 0.5f}, 5.0f, "tall");  // 10 x 10 units
    SpriteRenderer* r = Place(s, {0.0f, 0.0f, 0.0f});
    r->SetFlipY(true);
    big->RenderFrame();
    EXPECT_TRUE(Near(big->ReadPixel(540, 960), kRed)) << Describe(big->ReadPixel(540, 960)) << " tris " << big->lastFrameStats().triangles << " rend " << big->lastFrameStats().renderers;
    EXPECT_TRUE(Near(big->ReadPixel(100, 500), kRed)) << Describe(big->ReadPixel(100, 500));
    big->SavePng("/tmp/rframes/large.png");
}

TEST_F(SdlRendererTest, LinesAndParticlesDrawInTheirColours) {
    SceneObject* lo = SceneObject::Create("line");
    auto* line = lo->AddComponent<LineRenderer>();
    // The line runs from x 20 to 180, so the samples at 30 and 170 check both ends, and the one at
    // y 160 checks that it is no thicker than 10 pixels.
    line->SetPositions({{-0.8f, 0.5f, 0.0f}, {0.8f, 0.5f, 0.0f}});  // pixels y 145..155
    line->SetWidth(0.1f);
    line->SetColor(Color{0.0f, 1.0f, 0.0f, 1.0f});
    SceneObject* po = SceneObject::Create("particles");
    po->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
    auto* ps = po->AddComponent<ParticleSystem>();
    // With no speed and, below, no shape radius, the particles stay at the emitter, so their place
    // does not depend on random directions.
    ps->SetStartSpeed(0.0f);
    ps->SetStartSize(0.3f);
    ps->SetStartColor(Color{0.0f, 0.0f, 1.0f, 1.0f});
    ps->SetShapeRadius(0.0f);
    ps->Emit(3);
    // A frame of simulation passes between emitting and drawing.
    Frames(1);
    Render();
    EXPECT_PIXEL(30, 150, kGreen);
    EXPECT_PIXEL(170, 150, kGreen);
    EXPECT_PIXEL(100, 160, kBlack);
    EXPECT_PIXEL(100, 50, kBlue);  // the particles, 30 pixels wide at (100, 50)
    // A particle reaches 15 pixels from its centre, up to y 65, so 70 is background.
    EXPECT_PIXEL(100, 70, kBlack);
}

TEST_F(SdlRendererTest, MainTextureOffsetScrollsTheTextureRound) {
    SplitTexture("split", 40, 20, kRed, kGreen);  // red left half, green right half
    SpriteRenderer* r = Place(MakeSprite("split", 40, 20), {0.0f, 0.0f, 0.0f});
    Material* m = Material::Create("Sprites/Default", "scroll");
    r->SetSharedMaterial(m);
    // Pixel 90 is a quarter of the way across the sprite. Adding 0.5 samples at 0.75, in the green
    // half.
    m->SetMainTextureOffset({0.5f, 0.0f});  // half a texture: the halves swap
    Render();
    EXPECT_PIXEL(90, 100, kGreen);
    EXPECT_PIXEL(110, 100, kRed);
    // Here the sample falls at 1.75, which has to wrap to 0.75; clamping to the edge would turn
    // pixel 110 green.
    m->SetMainTextureOffset({1.5f, 0.0f});  // whole turns change nothing
    Render();
    EXPECT_PIXEL(90, 100, kGreen);
    EXPECT_PIXEL(110, 100, kRed);
}
