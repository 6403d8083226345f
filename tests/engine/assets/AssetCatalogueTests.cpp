// The asset catalogue: key rules, completion timing and order, blocking
// waits, instances, scenes and built-in resources.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetCatalogueControls.h"
#include "engine/os/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/assets/DataAsset.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

// Data asset whose two fields are filled from JSON through the registration in SetUp().
class FixtureSettings : public DataAsset {
public:
    // The default differs from the 3 stored in the fixture file, so an asset whose field was not
    // read cannot pass the test.
    int Version = 0;
    std::string Title;
};

// Has no behaviour of its own. Registered by name, it lets a template file carry a component that
// tests can ask for by type.
class CatalogueMarker : public ScriptBehaviour {};

// Points the catalogue at a small fixture folder and registers the types its files refer to by
// name. Both must be in place before a test loads anything.
class CatalogueTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AssetCatalogue::SetContentRoot(TAVO_SOURCE_DIR "/tests/engine/fixtures/catalogue");
        ComponentRegistry::Register<CatalogueMarker>("CatalogueMarker");
        // A field is read from a file only under the name registered here, so a new member of
        // FixtureSettings needs its own Field() entry.
        DataAssetRegistry::Register<FixtureSettings>("FixtureSettings").Field("Version", &FixtureSettings::Version).Field("Title", &FixtureSettings::Title);
    }
    void TearDown() override {
        // The engine goes down first, while the content root is still set, and the root is cleared
        // afterwards so that it does not leak into other tests.
        EngineFixture::TearDown();
        AssetCatalogue::SetContentRoot({});
    }
};

}  // namespace

TEST(AssetCatalogueKeys, OnlyRelativeForwardSlashKeysWithoutParentStepsAreSafe) {
    // Only a whole ".." step is refused, so "Assets/..hidden/x" passes while "Assets/x/.." does
    // not. Empty keys, absolute paths, backslashes and drive letters are refused as well.
    const std::pair<const char*, bool> cases[] = {
        {"Assets/ABAsset/a.txt", true}, {"a.b/c", true},        {"", false},        {"/etc/passwd", false},
        {"Assets/../secret", false},    {"..", false},          {"a\\b", false},    {"C:/x", false},
        {"Assets/..hidden/x", true},    {"Assets/x/..", false},
    };
    for (auto [key, safe] : cases) EXPECT_EQ(AssetCatalogue::IsSafeKey(key), safe) << key;
}

TEST_F(CatalogueTest, LoadsCompleteOnALaterFrameInRequestOrder) {
    std::vector<std::string> order;
    auto a = AssetCatalogue::LoadAssetAsync<TextAsset>("Assets/ABAsset/Text/a.txt");
    auto b = AssetCatalogue::LoadAssetAsync<TextAsset>("Assets/ABAsset/Text/b.json");
    // The subscription to b is made before the one to a on purpose: the expected order below can
    // then only come from the order of the requests.
    b.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation op) { order.push_back("b:" + op.ResultAs<TextAsset>()->text()); }));
    a.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation op) { order.push_back("a:" + op.ResultAs<TextAsset>()->text()); }));
    // Even a small file is not finished within the call, so a caller has time to subscribe before
    // the result arrives.
    EXPECT_FALSE(a.IsDone());
    EXPECT_TRUE(a.IsValid());
    Frames(1);  // due on the frame after the request, whatever the loader thread's timing
    EXPECT_EQ(order, (std::vector<std::string>{"a:hello", "b:[{\"ID\": 1}]"}));
    EXPECT_EQ(a.Status(), AssetStatus::Succeeded);
}

TEST_F(CatalogueTest, UnknownAndRefusedKeysFailOnALaterFrame) {
    LogCapture log;
    // The first key is well formed but has no file, and the second breaks the key rules. Callers
    // see no difference: both get a valid operation that fails a frame later through its
    // completion.
    for (const char* key : {"Assets/ABAsset/missing.txt", "../outside.txt"}) {
        bool called = false;
        auto op = AssetCatalogue::LoadAssetAsync<TextAsset>(key);
        op.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation) { called = true; }));
        EXPECT_TRUE(op.IsValid());
        EXPECT_FALSE(called);
        Frames(1);
        EXPECT_TRUE(called) << key;
        EXPECT_EQ(op.Status(), AssetStatus::Failed);
        EXPECT_EQ(op.Result(), nullptr);
    }
    // One error for each key, so a failure is neither silent nor reported twice.
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST_F(CatalogueTest, BlockingWaitFiresTheCompletionOnceBeforeReturning) {
    int calls = 0;
    auto op = AssetCatalogue::LoadAssetAsync<FixtureSettings>("Assets/ABAsset/Settings.asset");
    op.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation) { ++calls; }));
    // The wait finishes the load without running a frame, and the completion has already fired
    // when it returns.
    auto* s = dynamic_cast<FixtureSettings*>(op.WaitForCompletion());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s->Version, 3);
    EXPECT_EQ(s->Title, "tavo");
    // The normal per-frame pump must not fire the completion again after a blocking wait has done
    // so.
    Frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(CatalogueTest, SubscriberAfterCompletionRunsAtTheNextPumpNotInsideTheCall) {
    auto op = AssetCatalogue::LoadAssetAsync<TextAsset>("Assets/ABAsset/Text/a.txt");
    op.WaitForCompletion();
    bool called = false;
    // Subscribing to a finished operation is allowed, but the callback is put off to the next
    // pump. Code that subscribes can therefore rely on its callback not running inside the
    // AddCompleted call.
    op.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation) { called = true; }));
    EXPECT_FALSE(called);
    Frames(1);
    EXPECT_TRUE(called);
}

TEST_F(CatalogueTest, DelayAndFailureControlsForTests) {
    // The delay is added to the usual one frame: after 3 frames the load is still pending, and the
    // 4th completes it.
    Testing::AssetCatalogueControls::SetCompletionDelayFrames(3);
    auto op = AssetCatalogue::LoadAssetAsync<TextAsset>("Assets/ABAsset/Text/a.txt");
    Frames(3);
    EXPECT_FALSE(op.IsDone());
    Frames(1);
    EXPECT_EQ(op.Status(), AssetStatus::Succeeded);

    Testing::AssetCatalogueControls::SetCompletionDelayFrames(0);
    // This key loaded without trouble a moment ago, so the failure below can only come from the
    // control. The delay was reset first, so one frame is enough again.
    Testing::AssetCatalogueControls::SetFailingKey("Assets/ABAsset/Text/a.txt");
    LogCapture log;
    auto bad = AssetCatalogue::LoadAssetAsync<TextAsset>("Assets/ABAsset/Text/a.txt");
    Frames(1);
    EXPECT_EQ(bad.Status(), AssetStatus::Failed);
}

TEST_F(CatalogueTest, TemplatesInstancesAndRelease) {
    auto tmpl = AssetCatalogue::LoadAssetAsync<SceneObject>("Assets/ABAsset/Unit.tmpl");
    auto* root = tmpl.WaitForCompletion();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(SceneObject::Find("Unit"), nullptr) << "a template is not in a scene";
    // A Ref compares equal to null once its object is destroyed, which lets the test see the
    // destruction without touching a dead pointer.
    Ref<Object> rootRef = root;
    AssetCatalogue::Release(tmpl);
    // Releasing also invalidates the caller's own handle, so anything needed from the operation
    // has to be taken before this.
    EXPECT_FALSE(tmpl.IsValid());
    EXPECT_TRUE(rootRef == nullptr) << "releasing a template destroys it";

    SceneObject* parent = SceneObject::Create("Parent");
    // The template was released above, so instantiating by key does not depend on the caller
    // holding a loaded template.
    auto inst = AssetCatalogue::InstantiateAsync("Assets/ABAsset/Unit.tmpl", parent->GetTransform());
    Frames(1);
    auto* obj = inst.ResultAs<SceneObject>();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->Name(), "Unit(Clone)");
    EXPECT_EQ(obj->GetTransform()->parent(), parent->GetTransform());
    EXPECT_TRUE(AssetCatalogue::ReleaseInstance(obj));
    // The catalogue accepts only objects it instantiated itself. For any other object it returns
    // false, so the caller can tell that the object is still its own to destroy.
    EXPECT_FALSE(AssetCatalogue::ReleaseInstance(parent)) << "not an instance of the catalogue";
}

TEST_F(CatalogueTest, SceneLoadReplacesTheBootSceneInSingleMode) {
    auto op = AssetCatalogue::LoadSceneAsync("Assets/Scenes/Game.scene", LoadSceneMode::Single);
    Kiva::HeadlessRunner().RunUntil([&] { return op.IsDone(); }, 10);
    // The run above may also end because its limit of 10 was reached, so success is asserted
    // before the scene result is read.
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(op.SceneResult().scene.name(), "Game");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
    EXPECT_NE(SceneObject::Find("GameRoot"), nullptr);
    // A count of 1 shows that the boot scene was unloaded and not merely made inactive.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(CatalogueTest, BuiltInResourcesLoadByPathWithoutExtension) {
    auto* canvas = Resources::Load<SceneObject>("NotAB/Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Resources::Load<SceneObject>("NotAB/Canvas"), canvas) << "cached per path";
    // A missing resource is reported through a null result.
    EXPECT_EQ(Resources::Load<SceneObject>("NotAB/Nothing"), nullptr);
    // The canvas is cached already, yet the asynchronous form still takes a frame. It then hands
    // out the same object as Load().
    auto req = Resources::LoadAsync("NotAB/Canvas", TypeOf<SceneObject>());
    EXPECT_FALSE(req->isDone());
    Frames(1);
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(req->asset(), canvas);
}

TEST_F(CatalogueTest, SpriteAtlasHandsOutSpritesByNameAndOwnsThem) {
    auto op = AssetCatalogue::LoadAssetAsync<SpriteAtlas>("Assets/ABAsset/SpriteAtls/Fixture.spriteatlasv2");
    auto* atlas = dynamic_cast<SpriteAtlas*>(op.WaitForCompletion());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->spriteCount(), 2);
    // Held through a Ref so that the check after the release can see the sprite go away.
    Ref<Sprite> coin = atlas->GetSprite("coin");
    ASSERT_TRUE(coin != nullptr);
    EXPECT_EQ(coin->pixelSize(), Vector2(16, 16));
    EXPECT_EQ(atlas->GetSprite("nothing"), nullptr);
    // Sprites live as long as their atlas: releasing the operation destroys both, so a sprite must
    // not be used beyond that point.
    AssetCatalogue::Release(op);
    EXPECT_TRUE(coin == nullptr) << "the atlas owns its sprites";
}

TEST_F(CatalogueTest, SpriteAtlasValuesOfTheWrongKindAreErrors) {
    // 1e300 and 1e39 are valid JSON numbers but too large for a float, whose limit is about
    // 3.4e38. They have to be refused like text in a number's place and not turn into infinity.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"texture": 5, "sprites": []})", "Bad: \"texture\" must be text"},
        {R"({"pixelsPerUnit": "100", "sprites": []})", "Bad: \"pixelsPerUnit\" must be a number above 0"},
        {R"({"pixelsPerUnit": 1e300, "sprites": []})", "Bad: \"pixelsPerUnit\" must be a number above 0"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 1e39, 1]}]})", "Bad: sprite 0 needs a name and a rect"},
        {R"({"sprites": [{"name": 1, "rect": [0, 0, 1, 1]}]})", "Bad: sprite 0 needs a name and a rect"},
    };
    for (auto [text, expected] : cases) {
        std::string error;
        EXPECT_EQ(SpriteAtlas::FromJson(nlohmann::json::parse(text), "Bad", error), nullptr) << text;
        // Looks for the expected text anywhere in the error, so more detail may be added around it
        // without breaking the test.
        EXPECT_NE(error.find(expected), std::string::npos) << text << ": " << error;
    }
}

TEST_F(CatalogueTest, DeferredSceneActivationCanBeAllowedBeforeTheLoadStarts) {
    // The last argument holds back activation, so the scene would load and then wait.
    auto op = AssetCatalogue::LoadSceneAsync("Assets/Scenes/Game.scene", LoadSceneMode::Additive, false);
    // The permission has to be remembered on the operation, because there is no running load yet
    // to pass it on to.
    AssetCatalogue::AllowSceneActivation(op);  // same frame: the scene manager has not begun it
    Frames(2);
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(op.Status(), AssetStatus::Succeeded);

    // Without activation the operation completes once the scene waits for it,
    // naming the scene it becomes; activation then loads that scene.
    auto held = AssetCatalogue::LoadSceneAsync("Assets/Scenes/Game.scene", LoadSceneMode::Additive, false);
    int completions = 0;
    held.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation) { ++completions; }));
    Frames(4);
    EXPECT_TRUE(held.IsDone()) << "loaded and waiting for activation";
    EXPECT_EQ(held.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(completions, 1);
    // Progress stops at 0.9 while the scene waits and reaches 1.0 after activation. A progress bar
    // that waits for 1.0 before activating would therefore wait forever.
    EXPECT_FLOAT_EQ(held.PercentComplete(), 0.9f);
    // The handle is copied before activation. The checks below show that this same copy reports
    // the scene as loaded later, so it can be stored early.
    const SceneHandle scene = held.SceneResult().scene;
    EXPECT_NE(scene.handle, 0);
    EXPECT_FALSE(scene.isLoaded());
    held.SceneResult().ActivateAsync();
    Frames(2);
    EXPECT_TRUE(scene.isLoaded());
    EXPECT_EQ(held.SceneResult().scene, scene);
    EXPECT_FLOAT_EQ(held.PercentComplete(), 1.0f);
    // Activation finishes the scene but does not complete the operation a second time.
    EXPECT_EQ(completions, 1);
}

TEST_F(CatalogueTest, BlockingWaitOnSceneOperationsCarriesThemOut) {
    auto load = AssetCatalogue::LoadSceneAsync("Assets/Scenes/Game.scene", LoadSceneMode::Additive);
    int completions = 0;
    load.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation) { ++completions; }));
    LogCapture log;
    // A scene load normally advances with the frames. The wait has to carry it out on the spot, or
    // it would block on work that no frame is there to do.
    load.WaitForCompletion();
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(load.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(completions, 1) << "fired inside the wait";
    EXPECT_TRUE(load.SceneResult().scene.isLoaded());
    EXPECT_NE(SceneObject::Find("GameRoot"), nullptr);

    // The unload is requested with the operation that loaded the scene, whose scene result can
    // still be read afterwards to check that the scene is gone.
    auto unload = AssetCatalogue::UnloadSceneAsync(load);
    unload.WaitForCompletion();
    EXPECT_TRUE(unload.IsDone());
    EXPECT_EQ(unload.Status(), AssetStatus::Succeeded);
    EXPECT_FALSE(load.SceneResult().scene.isLoaded());

    // Without activation the wait goes as far as the activation.
    auto held = AssetCatalogue::LoadSceneAsync("Assets/Scenes/Game.scene", LoadSceneMode::Additive, false);
    // Returning here without activation avoids a deadlock: the permission could only come from the
    // caller, who is blocked in this wait.
    held.WaitForCompletion();
    EXPECT_TRUE(held.IsDone());
    EXPECT_FALSE(held.SceneResult().scene.isLoaded());
    Frames(3);
    // Counts the first load only. Three further frames must not repeat the completion that the
    // wait already fired.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log.Count(LogType::Error), 0u) << log.Dump();
}

TEST_F(CatalogueTest, SceneLoadsWaitingToStartBeginInPriorityOrder) {
    std::vector<int> order;
    // Each load records its priority when it completes. The priority is captured by value because
    // the callback runs long after this lambda has returned, while order outlives the loads.
    auto load = [&](int priority) {
        auto op = AssetCatalogue::LoadSceneAsync("Assets/Scenes/Game.scene", LoadSceneMode::Additive, true, priority);
        op.AddCompleted(Action<AssetOperation>(this, [&order, priority](AssetOperation) { order.push_back(priority); }));
        return op;
    };
    // All four requests are made within one frame, so none has begun when the next is added and
    // the queue is free to sort them.
    load(10);
    load(100);
    load(50);
    load(100);  // ties keep request order
    Frames(3);
    EXPECT_EQ(order, (std::vector<int>{100, 100, 50, 10}));

    // A load never jumps ahead of an unload requested before it.
    order.clear();
    auto first = load(1);
    Frames(3);
    // The scene must be loaded before its unload is requested, or the next part would test
    // something else.
    ASSERT_TRUE(first.IsDone());
    std::vector<std::string> steps;
    auto unload = AssetCatalogue::UnloadSceneAsync(first);
    unload.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation) { steps.push_back("unload"); }));
    // Even the highest priority here has to wait for the unload. Priorities reorder waiting loads
    // among themselves, so unloading a scene and loading it again keeps its meaning.
    auto urgent = load(1000);
    urgent.AddCompleted(Action<AssetOperation>(this, [&](AssetOperation) { steps.push_back("load"); }));
    Frames(4);
    EXPECT_EQ(steps, (std::vector<std::string>{"unload", "load"}));
}

TEST_F(CatalogueTest, TemplateAskedForAsAComponentTypeHandsOutThatComponent) {
    // The type asked for decides the result: for a component type the template's own component is
    // handed out in place of its root object.
    auto op = AssetCatalogue::LoadAssetAsync<CatalogueMarker>("Assets/ABAsset/Marked.tmpl");
    auto* marker = dynamic_cast<CatalogueMarker*>(op.WaitForCompletion());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(op.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(marker->GetSceneObject()->Name(), "Marked");
    EXPECT_EQ(op.ResultAs<CatalogueMarker>(), marker);

    LogCapture log;
    // Unit.tmpl exists and loads as a SceneObject, but it has no CatalogueMarker. The operation
    // fails, so success guarantees a component of the type asked for.
    auto without = AssetCatalogue::LoadAssetAsync<CatalogueMarker>("Assets/ABAsset/Unit.tmpl");
    EXPECT_EQ(without.WaitForCompletion(), nullptr);
    EXPECT_EQ(without.Status(), AssetStatus::Failed);

    auto* builtIn = Resources::Load<CatalogueMarker>("NotAB/Marked");
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->GetSceneObject()->Name(), "MarkedCanvas");
    EXPECT_EQ(Resources::Load<CatalogueMarker>("NotAB/Marked"), builtIn) << "cached per path and type";
    // The canvas is a valid resource, but without the component the typed load gives null.
    EXPECT_EQ(Resources::Load<CatalogueMarker>("NotAB/Canvas"), nullptr);
}

TEST_F(CatalogueTest, InstantiationAtAWorldPositionAndRotation) {
    SceneObject* parent = SceneObject::Create("Holder");
    // The parent stands away from the origin so that world and local positions differ: world x 1
    // under a parent at x 10 needs a local x of -9. Taking the position as local would give 11.
    parent->GetTransform()->SetPosition(Vector3(10, 0, 0));
    const Quaternion turn = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));
    auto op = AssetCatalogue::InstantiateAsync("Assets/ABAsset/Unit.tmpl", Vector3(1, 2, 3), turn, parent->GetTransform());
    auto* obj = dynamic_cast<SceneObject*>(op.WaitForCompletion());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetTransform()->parent(), parent->GetTransform());
    const Vector3 p = obj->GetTransform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    // Its absolute value is compared.
    EXPECT_NEAR(std::abs(glm::dot(obj->GetTransform()->rotation(), turn)), 1.0f, 1e-4f);
    EXPECT_TRUE(AssetCatalogue::ReleaseInstance(obj));
}

// A loaded template stays parsed: instances copy it as it is in memory; once
// it is released, instantiation reads the file again.
TEST_F(CatalogueTest, InstantiationOfALoadedTemplateCopiesItWithoutReadingTheFile) {
    auto tmpl = AssetCatalogue::LoadAssetAsync<SceneObject>("Assets/ABAsset/Unit.tmpl");
    auto* root = static_cast<SceneObject*>(tmpl.WaitForCompletion());
    ASSERT_NE(root, nullptr);
    const Vector3 filePosition = root->GetTransform()->localPosition();
    // The file still holds the old position, so the x of an instance tells where it came from: 5
    // more means memory, unchanged means the file.
    root->GetTransform()->SetLocalPosition(filePosition + Vector3(5.0f, 0.0f, 0.0f));  // only in memory

    auto fromLoaded = AssetCatalogue::InstantiateAsync("Assets/ABAsset/Unit.tmpl");
    // Both instances are requested while the template is loaded, but this one is still pending
    // when the template is released. The choice between memory and file is thus made when the
    // instance is built, not when it is requested.
    auto afterRelease = AssetCatalogue::InstantiateAsync("Assets/ABAsset/Unit.tmpl");
    EXPECT_NE(fromLoaded.WaitForCompletion(), nullptr);
    AssetCatalogue::Release(tmpl);
    Frames(1);
    // The first instance is read only after the release, which also shows that it is a separate
    // object and survives its template.
    ASSERT_NE(fromLoaded.ResultAs<SceneObject>(), nullptr);
    ASSERT_NE(afterRelease.ResultAs<SceneObject>(), nullptr);
    EXPECT_EQ(fromLoaded.ResultAs<SceneObject>()->GetTransform()->localPosition().x, filePosition.x + 5.0f);
    EXPECT_EQ(afterRelease.ResultAs<SceneObject>()->GetTransform()->localPosition().x, filePosition.x);
}

// Due completions share a per-frame time budget set by the background-loading
// priority; the rest complete on the next frames in request order.
TEST_F(CatalogueTest, CompletionsSpendAFrameBudgetByLoadingPriorityAndKeepTheirOrder) {
    constexpr int kLoads = 8;
    // The two ends of the scale are compared: the low priority has to spread the completions over
    // several frames, and the high one must fit them all into one.
    for (ThreadPriority priority : {ThreadPriority::Low, ThreadPriority::High}) {
        SCOPED_TRACE(static_cast<int>(priority));
        Application::SetBackgroundLoadingPriority(priority);
        std::vector<int> order;
        std::vector<AssetOperation> ops;
        for (int i = 0; i < kLoads; ++i) {
            ops.push_back(AssetCatalogue::LoadAssetAsync<TextAsset>("Assets/ABAsset/Text/a.txt"));
            ops.back().AddCompleted(Action<AssetOperation>(this, [&order, i](AssetOperation) {
                order.push_back(i);
                // The cost lies in the callback and not in the load, so this only works if the
                // time spent by subscribers counts against the frame budget.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a costly completion
            }, &ops.back()));
        }
        Frames(1);
        const std::size_t firstFrame = order.size();
        // At least one completion runs in a frame however small the budget is. Without that, a
        // slow callback could hold up the queue for good.
        EXPECT_GE(firstFrame, 1u);
        if (priority == ThreadPriority::Low) {
            EXPECT_LT(firstFrame, static_cast<std::size_t>(kLoads)) << "2 ms cannot hold 8 completions of 1 ms";
        } else {
            EXPECT_EQ(firstFrame, static_cast<std::size_t>(kLoads));
        }
        // Eight more frames are enough even if each completes a single load.
        Frames(kLoads);
        std::vector<int> expected(kLoads);
        for (int i = 0; i < kLoads; ++i) expected[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(order, expected);
    }
    // The priority is a setting of the whole application, so it is put back for the tests that
    // follow.
    Application::SetBackgroundLoadingPriority(ThreadPriority::Normal);
}
