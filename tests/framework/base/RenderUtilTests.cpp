// Render helpers: batch renderer setters, material clone records, sprite
// renderer sizes and the per-camera fog switch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/main/HeadlessRendering.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneObject.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "framework/base/CameraRenderSettings.h"
#include "framework/base/RenderUtil.h"
#include "framework/base/RendererMaterialCloneData.h"
#include "framework/base/ShaderUtil.h"
#include "framework/base/SpriteRendererExt.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using namespace Zu::Vantor;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

// Three sprite renderers on their own objects; the middle one is destroyed.
class RenderUtilTest : public EngineFixture {
protected:
    // The base set-up runs first because the scene objects need a running engine. Destroying the
    // middle object at once leaves a dead reference at index 1, with live renderers on both sides
    // of it.
    void SetUp() override {
        EngineFixture::SetUp();
        SortingLayer::Configure({"Default", "Units", "Effects"});
        for (const char* n : {"a", "gone", "c"}) list_.emplace_back(SceneObject::Create(n)->AddComponent<SpriteRenderer>());
        Object::DestroyNow(list_[1]->GetSceneObject());
    }
    // The references go before the engine is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        list_.clear();
        EngineFixture::TearDown();
    }
    // A and C skip index 1 on purpose, since its renderer is destroyed and must not be
    // dereferenced.
    SpriteRenderer& A() { return *list_[0]; }
    SpriteRenderer& C() { return *list_[2]; }

    std::vector<Ref<SpriteRenderer>> list_;
};

}  // namespace

// A setter that stopped at the dead entry would still change A, so C is the renderer that shows
// whether the loop went on.
TEST_F(RenderUtilTest, SettersChangeEveryLiveRendererAndSkipDestroyedOnes) {
    ASSERT_EQ(list_[1], nullptr);
    const int units = SortingLayer::NameToID("Units");
    const int effects = SortingLayer::NameToID("Effects");
    // Each row pairs a batch call with a check on one renderer. The rows run in order on the same
    // renderers: the id row moves them to Units, so the name row's move to Effects is a real
    // change.
    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<bool(SpriteRenderer&)> changed;
    };
    const Case cases[] = {
        {"sorting order", [&] { RenderUtil::SetSortingOrder(list_, 12); }, [](SpriteRenderer& r) { return r.sortingOrder() == 12; }},
        {"layer id", [&] { RenderUtil::SetSortingLayerID(list_, units); },
         [&](SpriteRenderer& r) { return r.sortingLayerID() == units; }},
        {"layer name", [&] { RenderUtil::SetSortingLayerName(list_, "Effects"); },
         [&](SpriteRenderer& r) { return r.sortingLayerID() == effects; }},
        {"object layer", [&] { RenderUtil::SetGameObjectLayer(list_, 5); },
         [](SpriteRenderer& r) { return r.GetSceneObject()->layer() == 5; }},
        {"enable", [&] { RenderUtil::SetRenderEnable(list_, false); }, [](SpriteRenderer& r) { return !r.enabled(); }},
    };
    // Starts after SetUp, so the count of 0 covers just the setters: skipping a destroyed renderer
    // must be silent.
    LogCapture log;
    for (const Case& c : cases) {
        c.apply();
        EXPECT_TRUE(c.changed(A())) << c.what;
        EXPECT_TRUE(c.changed(C())) << c.what << ": the renderer after the destroyed one is still changed";
    }
    EXPECT_EQ(log.Count(), 0u) << log.Dump();
}

// The setters take a list of plain pointers or of references, and the list itself may come by
// reference, by pointer or in a smart pointer. A null entry is skipped and a null list is treated
// as empty.
TEST_F(RenderUtilTest, ListsOfPointersSmartPointersAndMissingListsAreAccepted) {
    std::vector<Renderer*> raw{&A(), nullptr, &C()};
    RenderUtil::SetSortingOrder(raw, 3);
    EXPECT_EQ(C().sortingOrder(), 3);
    RenderUtil::SetSortingOrder(&raw, 4);
    EXPECT_EQ(A().sortingOrder(), 4);
    // This list holds just A, with the element type Ref to the base class Renderer, where the
    // fixture's list holds references to SpriteRenderer.
    auto owned = std::make_unique<std::vector<Ref<Renderer>>>(std::vector<Ref<Renderer>>{&A()});
    RenderUtil::SetSortingOrder(owned, 9);
    EXPECT_EQ(A().sortingOrder(), 9);

    const std::vector<Renderer*>* missing = nullptr;
    std::unique_ptr<std::vector<Renderer*>> missingOwned;
    RenderUtil::SetSortingOrder(missing, 1);
    RenderUtil::SetRenderEnable(missingOwned, false);
    RenderUtil::SetSortingLayerName(std::vector<Renderer*>{}, "Units");
    // The order stays at the 9 set through the smart pointer; the call with the null list would
    // have made it 1.
    EXPECT_EQ(A().sortingOrder(), 9);
    EXPECT_TRUE(A().enabled());
}

// An unknown id or an empty name is turned away without a message, while an unknown name reaches
// the renderers and is logged by each.
TEST_F(RenderUtilTest, InvalidLayerIdAndEmptyNameLeaveLayersAlone) {
    const int units = SortingLayer::NameToID("Units");
    RenderUtil::SetSortingLayerID(list_, units);
    LogCapture log;
    RenderUtil::SetSortingLayerID(list_, 987654);
    RenderUtil::SetSortingLayerID(list_, SortingLayer::kInvalidID);
    RenderUtil::SetSortingLayerName(list_, "");
    EXPECT_EQ(A().sortingLayerID(), units);
    EXPECT_EQ(C().sortingLayerID(), units);
    EXPECT_EQ(log.Count(), 0u) << "nothing at all happens";

    RenderUtil::SetSortingLayerName(list_, "NoSuchLayer");
    EXPECT_EQ(A().sortingLayerID(), units) << "each renderer refuses the unknown name";
    // Two errors, one each for A and C; the destroyed entry adds none. The same capture was still
    // at 0 before this call.
    EXPECT_EQ(log.Count(LogType::Error), 2u) << log.Dump();
}

// ---------------------------------------------------------------------------
// RendererMaterialCloneData

TEST_F(RenderUtilTest, CloneDataSwapsItsCopyOnAndOffTheLiveRenderers) {
    Material* source = Material::Create("Sprites/Default", "Unit");
    source->SetColor(ShaderUtil::ID_Color, Color{1, 0, 0, 1});
    A().SetSharedMaterial(source);
    C().SetSharedMaterial(source);

    auto data = RendererMaterialCloneData::Create(source, &list_);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->original, source);
    ASSERT_NE(data->instance, nullptr);
    EXPECT_NE(data->instance, source);
    EXPECT_EQ(data->instance->color(), (Color{1, 0, 0, 1}));
    // The destroyed entry is copied along with the live ones, so the later calls have to skip it
    // themselves.
    EXPECT_EQ(data->RendererList.size(), 3u);

    list_.push_back(SceneObject::Create("late")->AddComponent<SpriteRenderer>());
    EXPECT_EQ(data->RendererList.size(), 3u) << "the record keeps its own copy of the list";

    data->ApplyInstanceMaterial();
    EXPECT_EQ(A().sharedMaterial(), data->instance.Get());
    EXPECT_EQ(C().sharedMaterial(), data->instance.Get());
    // The late renderer is in the fixture's list but not in the record's, so Apply leaves it
    // without a material.
    EXPECT_EQ(list_[3]->sharedMaterial(), nullptr);
    data->instance->SetRenderQueue(3100);
    // The copy's queue is now 3100 while the source still has 3000, which shows that the two do
    // not share their settings.
    EXPECT_EQ(source->renderQueue(), 3000);
    data->RestoreOriginalMaterial();
    EXPECT_EQ(A().sharedMaterial(), source);
    EXPECT_EQ(C().sharedMaterial(), source);

    // A null list is allowed and gives a record with no renderers, unlike a null source material,
    // which gives no record.
    auto empty = RendererMaterialCloneData::Create(source, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->RendererList.empty());
    empty->ApplyInstanceMaterial();  // nothing to do
}

TEST_F(RenderUtilTest, CloneDataDestroyClearsTheReferenceEvenWhenTheCopyIsGone) {
    Material* source = Material::Create();
    auto live = RendererMaterialCloneData::Create(source);
    // A second reference to the copy, needed to watch its end, since Destroy clears the record
    // variable.
    Ref<Material> copy = live->instance;
    RendererMaterialCloneData::Destroy(live);
    EXPECT_EQ(live, nullptr);
    EXPECT_NE(copy, nullptr) << "destroyed at the end of the frame";
    // Destruction is deferred, so the copy is still valid right after Destroy and is gone once a
    // frame has run.
    Frames(1);
    EXPECT_EQ(copy, nullptr);
    EXPECT_NE(Ref<Material>(source), nullptr) << "the source is not touched";

    auto gone = RendererMaterialCloneData::Create(source);
    // Takes the copy away before the record is destroyed. Destroy must cope with the dead
    // reference and still clear the variable.
    Object::DestroyNow(gone->instance.Get());
    RendererMaterialCloneData::Destroy(gone);
    EXPECT_EQ(gone, nullptr);
    RendererMaterialCloneData::Destroy(gone);  // a cleared reference stays cleared

    LogCapture log;
    // A missing source gives null and a single logged error, so callers have to check the result
    // before using it.
    EXPECT_EQ(RendererMaterialCloneData::Create(nullptr), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

// ---------------------------------------------------------------------------
// SpriteRendererExt

TEST_F(RenderUtilTest, SpriteRendererSizeUsesConfiguredSizeOnlyWhenSliced) {
    // 100 by 50 pixels at 100 pixels per unit is a sprite of 1 by 0.5 units. The local scale of 2
    // set below makes that 2 by 1, the size expected in Simple mode.
    Sprite* sprite = Sprite::Create("s", Rect{0, 0, 100, 50}, {0.5f, 0.5f}, 100.0f);
    SpriteRenderer& r = A();
    r.GetTransform()->SetLocalScale({2, 2, 1});
    r.SetSprite(sprite);
    struct Case {
        SpriteDrawMode mode;
        Vector2 size;
    };
    // Sliced returns the configured 2 by 3 without the scale. Tiled gives 4 by 6, which is 2 by 3
    // times the scale of 2, and Simple ignores the configured size.
    for (const Case& c : {Case{SpriteDrawMode::Sliced, {2, 3}}, Case{SpriteDrawMode::Simple, {2, 1}}, Case{SpriteDrawMode::Tiled, {4, 6}}}) {
        r.SetDrawMode(c.mode);
        // Set in each mode, so the Simple row shows that the value is ignored there and not merely
        // absent.
        r.SetSize({2, 3});
        const Vector2 size = SpriteRendererExt::GetSize(&r);
        const Vector2 ext = SpriteRendererExt::GetExtends(&r);
        EXPECT_NEAR(size.x, c.size.x, 1e-5f) << static_cast<int>(c.mode);
        EXPECT_NEAR(size.y, c.size.y, 1e-5f) << static_cast<int>(c.mode);
        // The extents are half the size in each mode.
        EXPECT_NEAR(ext.x, c.size.x * 0.5f, 1e-5f);
        EXPECT_NEAR(ext.y, c.size.y * 0.5f, 1e-5f);
    }
    EXPECT_EQ(SpriteRendererExt::GetSize(nullptr), Vector2(0, 0));
    EXPECT_EQ(SpriteRendererExt::GetExtends(nullptr), Vector2(0, 0));
}

// ---------------------------------------------------------------------------
// CameraRenderSettings

namespace {

class CameraRenderSettingsTest : public EngineFixture {};

}  // namespace

// The component switches the global fog value before its own camera renders and puts it back
// afterwards. A second camera without the component shows that the switch does not leak.
TEST_F(CameraRenderSettingsTest, FogIsSwitchedOnlyWhileItsCameraRenders) {
    auto* settings = SceneObject::Create("cam")->AddComponent<CameraRenderSettings>();
    ASSERT_NE(settings->camera(), nullptr) << "a camera is added when missing";
    Camera* other = SceneObject::Create("other")->AddComponent<Camera>();
    settings->fog = true;

    std::vector<std::string> seen;
    // Notes the global fog value at the moment each camera starts to render, as the camera's name
    // plus "fog" or "clear".
    Action<Camera*> draw(this, [&](Camera* c) { seen.push_back(c->Name() + (RenderSettings::fog() ? " fog" : " clear")); });
    Camera::onPreRender.Add(draw);  // added after the component: sees the switched value
    settings->camera()->Render();
    other->Render();
    EXPECT_FALSE(RenderSettings::fog()) << "the global value is put back after rendering";
    // The component counts as dirty while it holds a saved global value, so it must be clean again
    // after the render.
    EXPECT_FALSE(settings->isDirty());

    settings->SetEnabled(false);
    settings->camera()->Render();
    // The event is static and the handler refers to a local vector, so it has to be removed before
    // the test returns.
    Camera::onPreRender.Remove(draw);
    // One entry for each render: the component's camera with fog, the other camera without, and
    // the first again once the component is disabled.
    EXPECT_EQ(seen, (std::vector<std::string>{"cam fog", "other clear", "cam clear"}));
}

TEST_F(CameraRenderSettingsTest, DisabledBetweenPreAndPostRenderStillRestores) {
    auto* settings = SceneObject::Create("cam")->AddComponent<CameraRenderSettings>();
    RenderSettings::SetFog(true);
    settings->fog = false;
    // Disables the component in the middle of a render. It is added after the component's own
    // handler, so the fog has already been switched when it runs.
    Action<Camera*> disable(this, [&](Camera*) { settings->SetEnabled(false); });
    Camera::onPreRender.Add(disable);
    // Starts as true, so reading false later proves that the render callback ran and saw the
    // switched value.
    bool fogDuring = true;
    settings->camera()->Render([&](Camera&) { fogDuring = RenderSettings::fog(); });
    Camera::onPreRender.Remove(disable);
    EXPECT_FALSE(fogDuring);
    // The global value was true before the render. Had the disabled component skipped its restore,
    // fog would stay off for the cameras that follow.
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_FALSE(settings->isDirty());

    settings->Reset();
    EXPECT_TRUE(settings->fog) << "reset takes the current global setting";
}

// Renders through the engine's frame loop instead of calling Render directly, which shows that the
// loop raises the same camera events.
TEST_F(CameraRenderSettingsTest, FrameLoopRenderPhaseDrivesIt) {
    RegisterRenderComponents();
    InstallHeadlessRendering();
    auto* settings = SceneObject::Create("cam")->AddComponent<CameraRenderSettings>();
    settings->fog = true;
    bool fogDuring = false;
    Action<Camera*> probe(this, [&](Camera*) { fogDuring = RenderSettings::fog(); }, &fogDuring);
    Camera::onPreRender.Add(probe);
    Frames(1);
    Camera::onPreRender.Remove(probe);
    // The render callback belongs to the engine as a whole, so it is taken out again for the tests
    // that follow.
    Engine::SetRenderCallback(nullptr);
    EXPECT_TRUE(fogDuring);
    EXPECT_FALSE(RenderSettings::fog());
}
