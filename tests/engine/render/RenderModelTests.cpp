// Render data model: camera conversions and notifications, sorting layers,
// materials and renderer material instancing, sprite bounds, temporaries.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/main/HeadlessRendering.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/os/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;
using Tavo::Testing::TempDir;

namespace {

// The error lines logged, in order.
std::vector<std::string> Errors(const LogCapture& log) {
    // Only lines of type Error are kept; logged exceptions are left out. Tests compare the whole
    // list, so an additional, missing or reordered error fails them.
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.type == LogType::Error) out.push_back(l.message);
    return out;
}
using Lines = std::vector<std::string>;

// Adds the render component types to the engine fixture and offers a short way to make cameras.
class RenderModelTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The scene file test names Camera, SpriteRenderer and ParticleSystem as strings, which
        // relies on this registration.
        RegisterRenderComponents();
    }

    static Camera* MakeCamera(const char* name, float depth = 0.0f, const char* tag = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        // The tag is set before the camera is added, so the object already carries it when the
        // camera becomes enabled.
        if (tag) o->SetTag(tag);
        auto* c = o->AddComponent<Camera>();
        c->SetDepth(depth);
        return c;
    }
};

// Compares component by component with an absolute tolerance, so choose tol in the unit of the
// values: pixels, world units or viewport fractions.
void ExpectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

}  // namespace

// ---------------------------------------------------------------------------
// Camera conversions

TEST_F(RenderModelTest, CameraConversionsMatchKnownPointsAndRoundTrip) {
    struct Case {
        const char* what;
        bool ortho;
        // For an orthographic camera this is half the visible height in world units; for a
        // perspective one it is the vertical field of view in degrees.
        float sizeOrFov;
        Vector3 position;
        Vector3 euler;
        Rect rect;
        int targetW, targetH;  // 0: the screen (1080 x 1920)
        Vector3 world;
        // x and y are pixels from the bottom-left corner; z is the distance from the camera along
        // its view direction, in world units.
        Vector3 screen;        // expected
    };
    // Orthographic: size 5 on a 1080 x 1920 screen has a half width of 5 x 0.5625 = 2.8125, so the
    // point (2.8125, 5) lands on the top-right pixel corner. Perspective at 90 degrees: the half
    // height equals the distance, so y = -5 at distance 10 is halfway down the lower half, at 0.25
    // x 1920 = 480. A rect covering the right half spans 540 to 1080, with its centre at 810.
    const Case cases[] = {
        {"ortho centre", true, 5, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}, 0, 0, {0, 0, 0}, {540, 960, 10}},
        {"ortho top-right corner", true, 5, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}, 0, 0, {2.8125f, 5, 0}, {1080, 1920, 10}},
        {"ortho moved camera", true, 5, {3, -2, -10}, {0, 0, 0}, {0, 0, 1, 1}, 0, 0, {3, -2, 4}, {540, 960, 14}},
        {"ortho bottom-left", true, 2, {0, 0, -1}, {0, 0, 0}, {0, 0, 1, 1}, 0, 0, {-1.125f, -2, 0}, {0, 0, 1}},
        {"ortho right half of the screen", true, 5, {0, 0, -10}, {0, 0, 0}, {0.5f, 0, 0.5f, 1}, 0, 0, {0, 0, 0}, {810, 960, 10}},
        {"ortho target texture", true, 1, {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1}, 200, 100, {2, 1, 0}, {200, 100, 5}},
        {"ortho rolled 90 degrees", true, 5, {0, 0, -10}, {0, 0, 90}, {0, 0, 1, 1}, 0, 0, {0, 2.8125f, 0}, {1080, 960, 10}},
        {"perspective 90 degrees", false, 90, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 0, 0, {0, 1, 1}, {540, 1920, 1}},
        {"perspective far point", false, 90, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 0, 0, {0, -5, 10}, {540, 480, 10}},
        {"perspective on texture", false, 90, {1, 1, 0}, {0, 0, 0}, {0, 0, 1, 1}, 400, 200, {3, 1, 1}, {400, 100, 1}},
        {"perspective turned 90 about y", false, 60, {0, 0, 0}, {0, 90, 0}, {0, 0, 1, 1}, 0, 0, {7, 0, 0}, {540, 960, 7}},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.what);
        cam->SetOrthographic(c.ortho);
        if (c.ortho)
            cam->SetOrthoSize(c.sizeOrFov);
        else
            cam->SetFieldOfView(c.sizeOrFov);
        cam->GetTransform()->SetPosition(c.position);
        cam->GetTransform()->SetEuler(c.euler);
        cam->SetRect(c.rect);
        // The target must be set before converting, since its size replaces the screen's for both
        // pixels and aspect.
        if (c.targetW > 0) cam->SetRenderTarget(RenderTexture::Create(c.targetW, c.targetH));

        const Vector3 screen = cam->WorldToScreen(c.world);
        ExpectNear(screen, c.screen, 0.05f, std::string(c.what) + ": world to screen");
        // The computed screen point is fed back, not the expected one, so the 0.05 pixel tolerance
        // above does not loosen this check.
        ExpectNear(cam->ScreenToWorld(screen), c.world, 1e-3f, std::string(c.what) + ": screen to world");
        // Viewport coordinates are fractions of the camera's rect, while z stays the distance;
        // without it the way back to the world would be ambiguous.
        const Vector3 vp = cam->WorldToViewport(c.world);
        ExpectNear(cam->ViewportToScreen(vp), screen, 0.05f, std::string(c.what) + ": viewport to screen");
        ExpectNear(cam->ViewportToWorld(vp), c.world, 1e-3f, std::string(c.what) + ": viewport to world");
        ExpectNear(cam->ScreenToViewport(screen), vp, 1e-4f, std::string(c.what) + ": screen to viewport");
    }
}

TEST_F(RenderModelTest, CameraAspectFollowsScreenOrTargetTexture) {
    Camera* cam = MakeCamera("cam");
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    // The camera is not touched after the resize: its aspect has to follow the current screen
    // size.
    Screen::SetSize(800, 600);
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    EXPECT_EQ(cam->pixelWidth(), 800);
    cam->SetRenderTarget(RenderTexture::Create(256, 512));
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    EXPECT_EQ(cam->pixelHeight(), 512);
    // Without a target the camera returns to the screen, which is still 800 x 600, not the size it
    // had when the camera was made.
    cam->SetRenderTarget(nullptr);
    EXPECT_EQ(cam->pixelHeight(), 600);
}

TEST_F(RenderModelTest, CameraRefusesBadSettingsAndKeepsThem) {
    LogCapture log;
    Camera* cam = MakeCamera("cam");
    // These three values sit right on the limits: zero size, a field of view of exactly 180, and a
    // rect with no width. A refused value leaves the previous setting in place and logs one error.
    cam->SetOrthoSize(0.0f);
    cam->SetFieldOfView(180.0f);
    cam->SetRect(Rect{0, 0, 0, 1});
    EXPECT_FLOAT_EQ(cam->orthoSize(), Camera::kDefaultOrthographicSize);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), Camera::kDefaultFieldOfView);
    EXPECT_EQ(cam->rect(), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(Errors(log), (Lines{"Camera.SetOrthoSize: 0.000000 is not positive", "Camera.SetFieldOfView: 180.000000 is outside (0, 180)",
                                  "Camera.SetRect: the rectangle must have a positive width and height"}));
}

// Renderers draw with the matrices while game code uses the conversion methods; if the two drifted
// apart, picking would miss what is on screen. Position and all three rotation angles are
// non-zero, so a wrong multiplication order or sign shows up.
TEST_F(RenderModelTest, ProjectionMatricesAgreeWithViewportConversion) {
    for (bool ortho : {true, false}) {
        Camera* cam = MakeCamera(ortho ? "ortho" : "persp");
        cam->SetOrthographic(ortho);
        cam->GetTransform()->SetPosition({1, 2, -10});
        cam->GetTransform()->SetEuler({10, 20, 30});
        const Vector3 world{2.5f, 1.0f, 3.0f};
        const Vector4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vector4(world, 1.0f);
        const Vector3 vp = cam->WorldToViewport(world);
        // Dividing by w gives a range of -1 to 1, and halving plus 0.5 maps it to the viewport's 0
        // to 1. Only x and y are compared, because viewport z is a distance and not a normalised
        // depth.
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, vp.x, 1e-4f) << ortho;
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, vp.y, 1e-4f) << ortho;
    }
}

// ---------------------------------------------------------------------------
// Camera registry and render notifications

TEST_F(RenderModelTest, MainCameraIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera("untagged");
    Camera* a = MakeCamera("a", 0, Camera::kMainCameraTag);
    Camera* b = MakeCamera("b", 0, Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), a);
    // Disabling takes the camera out of the candidates, so the next tagged one becomes the main
    // camera.
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->SetEnabled(true);
    EXPECT_EQ(Camera::main(), b) << "re-enabling puts a camera last in the enabling order";
    // An inactive object disables its camera as well, although the component's own flag is not
    // changed.
    b->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    // The two are the untagged camera and a; b does not count while its object is inactive.
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    Object::DestroyNow(a->GetSceneObject());
    // The untagged camera is still enabled, but without the tag it cannot stand in as the main
    // one.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{untagged});
}

TEST_F(RenderModelTest, RenderPhaseNotifiesEnabledCamerasInDepthOrder) {
    // Installs the render callback that makes Frames run the camera phase. It is taken out again
    // at the end, so that later tests start without it.
    InstallHeadlessRendering();
    std::vector<std::string> journal;
    Camera* high = MakeCamera("high", 2);
    Camera* low = MakeCamera("low", -1);
    Camera* off = MakeCamera("off", -5);
    Camera* mid = MakeCamera("mid", 0);
    // This camera has the lowest depth and would come first in the journal if disabled cameras
    // were notified.
    off->SetEnabled(false);
    Action<Camera*> pre(this, [&](Camera* c) {
        journal.push_back("pre " + c->Name() + (Camera::current() == c ? " current" : ""));
        // low has depth -1 and mid depth 0, so mid is switched off after the frame began but
        // before its turn. The enabled state therefore has to be checked per camera during the
        // loop, not only when the order is made.
        if (c == low) mid->SetEnabled(false);  // a later camera disabled mid-frame is skipped
    });
    Action<Camera*> post(this, [&](Camera* c) { journal.push_back("post " + c->Name()); }, &journal);
    Camera::onPreRender.Add(pre);
    Camera::onPostRender.Add(post);
    Frames(1);
    // The events are static and outlive the test, while the handlers capture its locals by
    // reference. They must be removed before those locals go.
    Camera::onPreRender.Remove(pre);
    Camera::onPostRender.Remove(post);
    Engine::SetRenderCallback(nullptr);

    EXPECT_EQ(journal, (std::vector<std::string>{"pre low current", "post low", "pre high current", "post high"}));
    // The current camera is set only while one renders; outside the phase it reads null.
    EXPECT_EQ(Camera::current(), nullptr);
    (void)high;
}

TEST_F(RenderModelTest, TextureCamerasRenderBeforeScreenCamerasEachInDepthOrder) {
    InstallHeadlessRendering();
    MakeCamera("screen low", -3);
    MakeCamera("screen high", 1);
    // The depths are chosen so that depth alone would give another order: both texture cameras lie
    // deeper than the screen ones, yet must come first so that their textures are ready for use.
    MakeCamera("texture high", 4)->SetRenderTarget(RenderTexture::Create(8, 8));
    MakeCamera("texture low", 2)->SetRenderTarget(RenderTexture::Create(8, 8));
    std::vector<std::string> journal;
    Action<Camera*> pre(this, [&](Camera* c) { journal.push_back(c->Name()); });
    Camera::onPreRender.Add(pre);
    Frames(1);
    Camera::onPreRender.Remove(pre);
    Engine::SetRenderCallback(nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"texture low", "texture high", "screen low", "screen high"}));
}

TEST_F(RenderModelTest, DrawCallbackThatThrowsStillGetsPostRender) {
    LogCapture log;
    Camera* cam = MakeCamera("cam");
    int posts = 0;
    Action<Camera*> post(this, [&](Camera*) { ++posts; });
    Camera::onPostRender.Add(post);
    // Render has to catch the exception itself. If it escaped, the test would fail here and the
    // post handler would remain registered.
    cam->Render([](Camera&) { throw std::runtime_error("backend failed"); });
    Camera::onPostRender.Remove(post);
    EXPECT_EQ(posts, 1);
    // The failure is logged as an exception, not as an error, so the Errors helper would not list
    // it.
    EXPECT_TRUE(log.Contains(LogType::Exception, "backend failed"));
}

// ---------------------------------------------------------------------------
// Sorting layers

TEST_F(RenderModelTest, SortingLayerRegistryMapsNamesIdsAndOrder) {
    // Without configuration there is exactly one layer, Default with id 0.
    EXPECT_EQ(SortingLayer::layers().size(), 1u);
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    ASSERT_TRUE(SortingLayer::Configure({"Background", "Default", "Units", "Effects"}));

    struct Case {
        const char* name;
        int value;
    };
    // A layer's value is its position relative to Default, not its index: Background at index 0
    // with Default at index 1 gives 0 - 1 = -1.
    for (const Case& c : {Case{"Background", -1}, Case{"Default", 0}, Case{"Units", 1}, Case{"Effects", 2}}) {
        const int id = SortingLayer::NameToID(c.name);
        EXPECT_TRUE(SortingLayer::IsValid(id)) << c.name;
        EXPECT_EQ(SortingLayer::IDToName(id), c.name);
        EXPECT_EQ(SortingLayer::GetLayerValueFromID(id), c.value) << c.name;
    }
    // Names are matched with their case, so "default" is unknown too.
    for (const char* unknown : {"", "Nope", "default"}) {
        const int id = SortingLayer::NameToID(unknown);
        EXPECT_FALSE(SortingLayer::IsValid(id)) << "'" << unknown << "'";
        EXPECT_EQ(SortingLayer::IDToName(id), "");
        // Because an unknown id gives the same value as Default, only IsValid can tell the two
        // apart.
        EXPECT_EQ(SortingLayer::GetLayerValueFromID(id), 0) << "an unknown id reads as Default";
    }
    EXPECT_EQ(SortingLayer::layers()[2].name, "Units");
}

TEST_F(RenderModelTest, SortingLayerIdsSurviveReorderingAndBadListsAreRefused) {
    ASSERT_TRUE(SortingLayer::Configure({"Units", "Effects"}));
    EXPECT_EQ(SortingLayer::layers().front().name, "Default") << "Default is added first when absent";
    const int units = SortingLayer::NameToID("Units");
    // With Default added in front, Units has value 1. Its id must be something else, or the check
    // after the reordering could pass by chance.
    EXPECT_NE(units, SortingLayer::GetLayerValueFromID(units)) << "ids are not positions";
    // Default is now last, so Effects has value -2 and Units -1. The id of Units stays, which lets
    // stored ids survive a change of order.
    ASSERT_TRUE(SortingLayer::Configure({"Effects", "Units", "Default"}));
    EXPECT_EQ(SortingLayer::NameToID("Units"), units);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(units), -1);

    LogCapture log;
    EXPECT_FALSE(SortingLayer::Configure({"A", "A"}));
    EXPECT_FALSE(SortingLayer::Configure({"A", ""}));
    // The three lists with ids each break one rule: Default keeps id 0, no other layer may take id
    // 0, and an id is used once.
    EXPECT_FALSE(SortingLayer::ConfigureWithIds(std::vector<SortingLayer>{{5, "Default"}}));
    EXPECT_FALSE(SortingLayer::ConfigureWithIds(std::vector<SortingLayer>{{0, "X"}}));
    EXPECT_FALSE(SortingLayer::ConfigureWithIds(std::vector<SortingLayer>{{7, "X"}, {7, "Y"}}));
    EXPECT_EQ(Errors(log), (Lines{"SortingLayer.Configure: layer 'A' appears twice; the list is refused",
                                  "SortingLayer.Configure: a layer has an empty name; the list is refused",
                                  "SortingLayer.Configure: \"Default\" must keep id 0; the list is refused",
                                  "SortingLayer.Configure: id 0 belongs to \"Default\"; the list is refused",
                                  "SortingLayer.Configure: id 7 of layer 'Y' is used twice; the list is refused"}));
    EXPECT_EQ(SortingLayer::NameToID("Units"), units) << "a refused list keeps the current one";
    // Still Effects, Units and Default from the last accepted list; nothing of the five refused
    // ones was taken over.
    EXPECT_EQ(SortingLayer::layers().size(), 3u);

    ASSERT_TRUE(SortingLayer::ConfigureWithIds(std::vector<SortingLayer>{{0, "Default"}, {42, "Top"}}));
    EXPECT_EQ(SortingLayer::NameToID("Top"), 42);
}

// ---------------------------------------------------------------------------
// Materials

TEST_F(RenderModelTest, MaterialCopiesAreIndependentOfTheirSource) {
    Material* src = Material::Create("Unlit/Texture", "Hero");
    src->SetFloat("_Cutoff", 0.5f);
    src->SetColor(Color{1, 0, 0, 1});
    src->SetMainTexture("hero.png");
    src->SetRenderQueue(2450);

    // Copies are made in two ways, by copy constructor and by Clone, and both must carry over
    // shader, queue, properties and texture. Only the clone's name and instance id are checked.
    Material stackCopy(*src);
    Material* clone = src->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Hero(Clone)");
    EXPECT_NE(clone->InstanceId(), src->InstanceId());
    for (Material* m : {&stackCopy, clone}) {
        EXPECT_EQ(m->shaderName(), "Unlit/Texture");
        EXPECT_EQ(m->renderQueue(), 2450);
        EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.5f);
        EXPECT_EQ(m->color(), (Color{1, 0, 0, 1}));
        EXPECT_EQ(m->mainTexture(), "hero.png");
    }

    // Changes now go in both directions, to the clone and to the source, so that property storage
    // shared by either side would be noticed.
    clone->SetFloat("_Cutoff", 0.9f);
    clone->SetColor("_Tint", Color{0, 1, 0, 1});
    clone->SetRenderQueue(3100);
    src->SetMainTexture("other.png");
    EXPECT_FLOAT_EQ(src->GetFloat("_Cutoff"), 0.5f);
    // A property first added to the clone must not appear on the source either.
    EXPECT_FALSE(src->HasColor("_Tint"));
    EXPECT_EQ(src->renderQueue(), 2450);
    EXPECT_EQ(clone->mainTexture(), "hero.png");
    EXPECT_EQ(stackCopy.GetFloat("_Cutoff"), 0.5f);
}

TEST_F(RenderModelTest, MaterialRenderQueueFallsBackToShaderThenDefault) {
    LogCapture log;
    struct Case {
        const char* shader;
        // -2 is only a marker of this table and is not passed to the material. That is why the
        // refused value below the range is -3.
        int set;  // -2: leave unset
        int expected;
    };
    // An explicit queue wins over the shader's. Setting -1 removes it again, so the shader's 3000
    // returns. An unregistered shader gives the default queue. A refused value changes nothing, so
    // those two rows also read 3000.
    const Case cases[] = {
        {"Sprites/Default", -2, 3000},
        {"Unlit/Texture", -2, 2000},
        {"No/Such/Shader", -2, Material::kDefaultRenderQueue},
        {"Sprites/Default", 1000, 1000},
        {"Sprites/Default", -1, 3000},
        {"Sprites/Default", 5001, 3000},  // refused
        {"Sprites/Default", -3, 3000},    // refused
    };
    for (const Case& c : cases) {
        Material m(c.shader);
        if (c.set != -2) m.SetRenderQueue(c.set);
        EXPECT_EQ(m.renderQueue(), c.expected) << c.shader << " set " << c.set;
    }
    EXPECT_EQ(Errors(log), (Lines{"Material.SetRenderQueue: queue 5001 is outside -1..5000", "Material.SetRenderQueue: queue -3 is outside -1..5000"}));
    // A registered shader supplies its own queue to materials that set none.
    ASSERT_NE(Shader::Register("Game/Ground", 1500), nullptr);
    EXPECT_EQ(Material("Game/Ground").renderQueue(), 1500);
}

TEST_F(RenderModelTest, MaterialPropertiesByNameAndIdAreTheSame) {
    Material m;
    const int id = Shader::PropertyId("_Glow");
    // Asking again for a name gives the same id, so callers may look it up once and keep it.
    EXPECT_EQ(Shader::PropertyId("_Glow"), id);
    EXPECT_EQ(Shader::IDToPropertyName(id), "_Glow");
    EXPECT_FALSE(m.HasProperty(id));
    // Reading a property that was not set gives 0 and logs nothing that the caller has to handle.
    EXPECT_FLOAT_EQ(m.GetFloat(id), 0.0f);
    m.SetFloat(id, 2.0f);
    EXPECT_TRUE(m.HasFloat("_Glow"));
    // Float and colour under one name are separate entries, so setting the first does not make the
    // second exist.
    EXPECT_FALSE(m.HasColor("_Glow")) << "kinds are kept apart";
    EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 2.0f);
}

// ---------------------------------------------------------------------------
// Renderer material instancing and sorting

TEST_F(RenderModelTest, RendererMaterialMakesOnePrivateCopyOnFirstAccess) {
    Material* shared = Material::Create("Sprites/Default", "Shared");
    shared->SetColor(Color{0, 0, 1, 1});
    auto* a = SceneObject::Create("a")->AddComponent<SpriteRenderer>();
    auto* b = SceneObject::Create("b")->AddComponent<SpriteRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // The first call to material() copies the shared material and installs the copy in the
    // renderer; sharedMaterial() returns that copy from then on. Code that only wants to read
    // should use sharedMaterial() and avoid the copy.
    Material* ownA = a->material();
    ASSERT_NE(ownA, nullptr);
    EXPECT_NE(ownA, shared);
    EXPECT_EQ(a->sharedMaterial(), ownA) << "the copy is installed";
    EXPECT_EQ(a->material(), ownA) << "a second access returns the same copy";
    EXPECT_EQ(ownA->color(), (Color{0, 0, 1, 1}));
    ownA->SetColor(Color{1, 1, 0, 1});
    EXPECT_EQ(shared->color(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(b->sharedMaterial(), shared);
    // The copy belongs to one renderer: b still had the shared material and now makes its own.
    EXPECT_NE(b->material(), ownA);

    // Installing a material ends the use of the earlier copy, even when it is the same shared
    // material as before.
    a->SetSharedMaterial(shared);
    Material* second = a->material();
    EXPECT_NE(second, ownA) << "after another material was installed a new copy is made";

    // These references do not keep the materials alive; they read as null once the object is
    // destroyed, which is how the test observes the cleanup.
    Ref<Material> keepA(ownA), keepSecond(second), keepShared(shared);
    Object::Destroy(a->GetSceneObject());
    EXPECT_NE(keepA, nullptr) << "deferred: present until the end of the frame";
    Frames(1);
    EXPECT_EQ(keepA, nullptr) << "a renderer's copies go with it";
    // Both copies are destroyed, also ownA, which was no longer installed. The renderer must
    // therefore remember the copies it made, not only the current one.
    EXPECT_EQ(keepSecond, nullptr);
    // The shared material was not made by the renderer and may serve others, so it stays.
    EXPECT_NE(keepShared, nullptr);

    auto* bare = SceneObject::Create("bare")->AddComponent<Renderer>();
    // With no material installed there is nothing to copy, so the result is null and callers must
    // check for it.
    EXPECT_EQ(bare->material(), nullptr);
}

TEST_F(RenderModelTest, RendererRefusesUnknownSortingLayers) {
    ASSERT_TRUE(SortingLayer::Configure({"Default", "Units"}));
    auto* r = SceneObject::Create("r")->AddComponent<SpriteRenderer>();
    r->SetSortingLayerName("Units");
    EXPECT_EQ(r->sortingLayerID(), SortingLayer::NameToID("Units"));
    EXPECT_EQ(r->sortingLayerName(), "Units");
    // Starts after the valid assignment, so the expected list holds just the two refusals.
    LogCapture log;
    r->SetSortingLayerName("Nope");
    r->SetSortingLayerID(12345);
    // Neither the unknown name nor the unknown id replaces the layer set before.
    EXPECT_EQ(r->sortingLayerName(), "Units");
    EXPECT_EQ(Errors(log), (Lines{"Renderer: unknown sorting layer 'Nope'", "Renderer: sorting layer id 12345 is not a sorting layer"}));
}

TEST_F(RenderModelTest, SceneFileSetsRenderFieldsAndInstantiateCopiesThem) {
    // The layers must exist before the scene loads, since a renderer refuses a layer name that it
    // cannot find.
    ASSERT_TRUE(SortingLayer::Configure({"Default", "Units"}));
    TempDir dir("render");
    const auto path = dir / "R.scene";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load below opens it.
    std::ofstream(path) << R"({"objects": [
        {"name": "cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "fields": {"orthoSize": 3, "depth": 4, "backgroundColor": [0, 0, 0, 1]}}]},
        {"name": "hero", "components": [{"type": "SpriteRenderer",
         "fields": {"sortingLayerName": "Units", "sortingOrder": 7, "flipX": true, "drawMode": 1, "size": [2, 3],
                    "color": [1, 0.5, 0.5, 1]}}]},
        {"name": "fx", "active": false, "components": [{"type": "ParticleSystem", "fields": {"loop": false, "duration": 1}}]}
    ]})";
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow(path.string()).IsValid()) << log.Dump();

    // Finding the camera this way also shows that the tag from the file was applied.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthoSize(), 3.0f);
    EXPECT_FLOAT_EQ(cam->depth(), 4.0f);
    auto* hero = SceneObject::Find("hero")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(hero->sortingLayerName(), "Units");
    EXPECT_EQ(hero->sortingOrder(), 7);
    EXPECT_TRUE(hero->flipX());
    // The file stores the draw mode as a number; 1 has to stay Sliced or existing content would
    // change its look.
    EXPECT_EQ(hero->drawMode(), SpriteDrawMode::Sliced);
    EXPECT_EQ(hero->size(), Vector2(2, 3));

    SceneObject* copy = Instantiate(hero->GetSceneObject());
    auto* hc = copy->GetComponent<SpriteRenderer>();
    EXPECT_EQ(hc->sortingLayerName(), "Units");
    EXPECT_EQ(hc->sortingOrder(), 7);
    EXPECT_EQ(hc->color(), (Color{1, 0.5f, 0.5f, 1}));
    // Covers both the load and the instantiation, including the particle fields of the inactive
    // object, which are not read back here.
    EXPECT_EQ(log.Count(LogType::Error), 0u) << log.Dump();
}

// ---------------------------------------------------------------------------
// Sprite renderer bounds

TEST_F(RenderModelTest, SpriteRendererBoundsFollowPivotScaleFlipAndDrawMode) {
    // 200 x 100 pixels at 100 pixels per unit make a sprite of 2 x 1 units. The pivot at (0, 0) is
    // its bottom-left corner.
    Sprite* sprite = Sprite::Create("unit", Rect{0, 0, 200, 100}, Vector2(0.0f, 0.0f), 100.0f, "atlas");
    ASSERT_NE(sprite, nullptr);
    auto* r = SceneObject::Create("r")->AddComponent<SpriteRenderer>();
    r->GetTransform()->SetPosition({10, 0, 0});
    r->GetTransform()->SetLocalScale({2, 2, 1});
    r->SetSprite(sprite);
    EXPECT_EQ(r->size(), Vector2(2, 1)) << "simple mode takes the sprite's size";

    struct Case {
        const char* what;
        SpriteDrawMode mode;
        bool flipX;
        Vector3 centre, extents;
    };
    // Scale 2 turns 2 x 1 into 4 x 2, so the extents are (2, 1) and the centre is 2 to the right
    // of the object: 10 + 2 = 12. Flipping mirrors around the pivot, not the centre: 10 - 2 = 8. A
    // sliced or tiled size of 3 x 2 becomes 6 x 4, with its centre at 10 + 3 = 13.
    const Case cases[] = {
        {"simple, pivot bottom-left", SpriteDrawMode::Simple, false, {12, 1, 0}, {2, 1, 0}},
        {"simple flipped", SpriteDrawMode::Simple, true, {8, 1, 0}, {2, 1, 0}},
        {"sliced uses size", SpriteDrawMode::Sliced, false, {13, 2, 0}, {3, 2, 0}},
        {"tiled uses size", SpriteDrawMode::Tiled, false, {13, 2, 0}, {3, 2, 0}},
    };
    for (const Case& c : cases) {
        r->SetDrawMode(c.mode);
        r->SetFlipX(c.flipX);
        // The size is set only for the modes that use it; a simple sprite takes its size from the
        // sprite itself.
        if (c.mode != SpriteDrawMode::Simple) r->SetSize({3, 2});
        const Bounds b = r->bounds();
        ExpectNear(b.center, c.centre, 1e-4f, c.what);
        ExpectNear(b.extents, c.extents, 1e-4f, c.what);
    }

    LogCapture log;
    EXPECT_EQ(Sprite::Create("bad", Rect{0, 0, 0, 10}), nullptr);
    EXPECT_EQ(Sprite::Create("bad", Rect{0, 0, 10, 10}, {0.5f, 0.5f}, 0.0f), nullptr);
    EXPECT_EQ(Errors(log), (Lines{"Sprite.Create: sprite 'bad' has an empty rectangle", "Sprite.Create: sprite 'bad' needs a positive pixelsPerUnit"}));
}

// ---------------------------------------------------------------------------
// Render textures and particle systems

TEST_F(RenderModelTest, TemporaryRenderTexturesAreReusedBySizeAfterRelease) {
    // The pool may already hold free textures, so the count at the end is compared with this start
    // value.
    const int free0 = RenderTexture::TemporaryFreeCount();
    RenderTexture* a = RenderTexture::AcquireTemporary(64, 32);
    RenderTexture* b = RenderTexture::AcquireTemporary(64, 32);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "a texture in use is not handed out twice";
    EXPECT_EQ(a->width(), 64);
    EXPECT_TRUE(a->isTemporary());
    RenderTexture::ReleaseTemporary(a);
    // A released texture of matching size is handed out again instead of making a new one. Callers
    // must not use a texture after releasing it, because someone else may already draw into it.
    EXPECT_EQ(RenderTexture::AcquireTemporary(64, 32), a);
    // Width and height are matched separately; the same number of pixels with the sides swapped is
    // no match.
    EXPECT_NE(RenderTexture::AcquireTemporary(32, 64), a);

    LogCapture log;
    // The first release is valid. The second one and the release of a normal texture log an error,
    // while null is ignored without one, so three errors remain with the invalid size.
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(b);  // twice
    RenderTexture::ReleaseTemporary(RenderTexture::Create(8, 8));
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(RenderTexture::AcquireTemporary(0, 8), nullptr);
    EXPECT_EQ(Errors(log), (Lines{"RenderTexture.ReleaseTemporary: 'TempBuffer 64x32' is not a temporary texture in use",
                                  "RenderTexture.ReleaseTemporary: 'RenderTexture' is not a temporary texture in use",
                                  "RenderTexture.AcquireTemporary: invalid size 0 x 8"}));
    // b went back to the pool and was not taken again; its second release did not disturb that.
    EXPECT_GE(RenderTexture::TemporaryFreeCount(), free0 + 1);
}

TEST_F(RenderModelTest, TemporaryRenderTexturesAreReusedOnlyWithTheSameDepthAndFormat) {
    RenderTexture* plain = RenderTexture::AcquireTemporary(48, 16, 0, RenderTextureFormat::ARGB32);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->depthBuffer(), 0);
    EXPECT_EQ(plain->format(), RenderTextureFormat::ARGB32);
    RenderTexture::ReleaseTemporary(plain);
    // plain is free and has the right size, but it lacks the depth buffer, so it must not be
    // handed out here; nor in the next call, where the format differs.
    RenderTexture* depth = RenderTexture::AcquireTemporary(48, 16, 24, RenderTextureFormat::ARGB32);
    RenderTexture* depthOnly = RenderTexture::AcquireTemporary(48, 16, 0, RenderTextureFormat::Depth);
    EXPECT_NE(depth, plain);
    EXPECT_NE(depthOnly, plain);
    EXPECT_EQ(depthOnly->format(), RenderTextureFormat::Depth);
    // Shows that plain was still waiting in the pool, so the two requests above really passed it
    // over.
    EXPECT_EQ(RenderTexture::AcquireTemporary(48, 16, 0, RenderTextureFormat::ARGB32), plain);
    EXPECT_EQ(static_cast<int>(RenderTextureFormat::Depth), 1);  // as content files store it

    LogCapture log;
    // Only 0, 16, 24 and 32 bits are accepted. Both ways of creating a texture return null for
    // other values, and each error names its own method.
    EXPECT_EQ(RenderTexture::AcquireTemporary(48, 16, 8), nullptr);
    EXPECT_EQ(RenderTexture::Create(4, 4, "odd", -1), nullptr);
    EXPECT_EQ(Errors(log), (Lines{"RenderTexture.AcquireTemporary: invalid depth buffer of 8 bits (0, 16, 24 or 32)",
                                  "RenderTexture.Create: invalid depth buffer of -1 bits (0, 16, 24 or 32)"}));
}

TEST_F(RenderModelTest, ParticleSystemPlaysStopsAndEndsWhenNotLooping) {
    SceneObject* root = SceneObject::Create("fx");
    auto* ps = root->AddComponent<ParticleSystem>();
    SceneObject* child = SceneObject::Create("spark");
    child->GetTransform()->SetParent(root->GetTransform());
    // The child is inactive before its system is added, so it does not start by itself and the
    // later check sees the effect of Play alone.
    child->SetActive(false);
    auto* sub = child->AddComponent<ParticleSystem>();

    EXPECT_TRUE(ps->isPlaying()) << "playOnAwake";
    Frames(10, 0.05);  // emits at the default rate
    // Stopping ends emission only. IsAlive stays true until the remaining particles have died or
    // Clear removes them.
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(ps->IsAlive()) << "a stop without clear leaves the particles";
    ps->Clear();
    EXPECT_FALSE(ps->IsAlive());

    ps->SetLoop(false);
    ps->SetDuration(0.5f);
    ps->SetStartLifetime(0.2f);  // the last particles die before the frames end
    ps->Play();
    EXPECT_TRUE(sub->isPlaying()) << "withChildren reaches inactive children too";
    // With false the call applies to this system alone and leaves the child's as it is.
    ps->Pause(false);
    EXPECT_TRUE(ps->isPaused());
    ps->Play(false);
    // 20 frames of 0.05 s are 1 s, more than the 0.5 s duration plus the 0.2 s lifetime, so the
    // last particle has died by the end.
    Frames(20, 0.05);
    EXPECT_TRUE(ps->isStopped()) << "a system that does not loop ends after its duration";
    EXPECT_FALSE(ps->IsAlive());
}
