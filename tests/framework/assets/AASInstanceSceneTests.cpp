/*
 * Exercises instances and scenes loaded through AAS, mostly by starting an operation and stepping
 * headless frames until its callback or its effect appears. An instance can be released by its
 * object only after its completion has finished, because the link from object to handle is made
 * then. Scene unloads tie the two halves together: they release the scene's own handle, those of
 * instances that went with it and those of instances destroyed earlier. Tests that depend on this
 * link therefore step a frame after instantiating and before they release, destroy or unload.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "framework/assets/AAS.h"
#include "framework/assets/PathReference.h"
#include "tests/common/LogCapture.h"
#include "tests/framework/assets/AssetsFixture.h"

namespace {

using Tavo::Testing::AssetsFixture;
using Tavo::Testing::LogCapture;
using Zu::Vantor::AASystem::AAS;
using Zu::Vantor::AASystem::AASManager;
using Zu::Vantor::AASystem::InstantiationParameters;
using Zu::Vantor::AASystem::PathReference;

constexpr const char* kFoo = "Assets/ABAsset/UI/Foo.tmpl";
constexpr const char* kExtra = "Assets/Scenes/Extra.scene";

class AASInstances : public AssetsFixture {
protected:
    // Steps frames until the condition holds, giving up after the frame limit. It returns whether
    // the condition was met, so callers assert on it and a stalled operation fails instead of
    // hanging.
    bool RunUntil(const std::function<bool()>& done, int frames = 10) { return Kiva::HeadlessRunner().RunUntil(done, frames); }
};

TEST_F(AASInstances, ReleaseByObjectWorksOnlyAfterItsOwnCallback) {
    // Starts as true so that the false expected below can only come from the call inside the
    // callback.
    bool insideResult = true;
    Kiva::Ref<Kiva::SceneObject> made;
    const int h = AAS::InstantiateAsync(kFoo, [&](int, Kiva::SceneObject* go) {
        made = go;
        insideResult = AAS::ReleaseInstance(go);
    });
    ASSERT_NE(h, 0);
    ASSERT_TRUE(RunUntil([&] { return made.HasIdentity(); }));
    EXPECT_FALSE(insideResult);
    ASSERT_NE(made, nullptr);
    // Lets the completion finish, after which the object is mapped to its handle and the same
    // release call succeeds.
    Frames(1);
    EXPECT_TRUE(AAS::ReleaseInstance(made.Get()));
    EXPECT_EQ(AAS::GetLoaderDataBase(h), nullptr);
    Frames(1);
    // The reference compares equal to null once its object is destroyed, which is checked after
    // another frame.
    EXPECT_EQ(made, nullptr);  // destroyed by the release
}

TEST_F(AASInstances, SyncInstantiationGivesALiveInstance) {
    Kiva::SceneObject* go = nullptr;
    const int h = AAS::InstantiateSync(kFoo, go);
    ASSERT_NE(h, 0);
    ASSERT_NE(go, nullptr);
    EXPECT_NE(go->GetTransform()->Find("FooChild"), nullptr);
    EXPECT_NE(AAS::GetLoaderDataBase(h), nullptr);

    // A non-null marker again: the failed call must clear the output, not leave it untouched.
    Kiva::SceneObject* none = reinterpret_cast<Kiva::SceneObject*>(1);
    EXPECT_EQ(AAS::InstantiateSync("", none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(AASInstances, InstantiationParametersPlaceTheInstance) {
    Kiva::SceneObject* holder = Kiva::SceneObject::Create("Holder");
    holder->GetTransform()->SetPosition(Kiva::Vector3(10, 0, 0));
    Kiva::Transform* parent = holder->GetTransform();
    const Kiva::Quaternion turn = glm::angleAxis(glm::radians(90.0f), Kiva::Vector3(0, 1, 0));
    struct Case {
        const char* what;
        InstantiationParameters params;
        Kiva::Transform* parent;
        Kiva::Vector3 world;
        Kiva::Quaternion rotation;
    };
    // The parent stands at x = 10. Keeping local values puts the instance at world (10, 0, 0),
    // while keeping the world placement leaves it at the origin, a local offset of -10. An
    // explicit position is taken as a world position, so (1, 2, 3) is not shifted by the parent.
    const Case cases[] = {
        {"default", AAS::defaultInstanceParameters(), nullptr, {0, 0, 0}, {1, 0, 0, 0}},
        {"local values under the parent", {parent, false}, parent, {10, 0, 0}, {1, 0, 0, 0}},
        {"world placement kept", {parent, true}, parent, {0, 0, 0}, {1, 0, 0, 0}},
        {"position and rotation", {Kiva::Vector3(1, 2, 3), turn, parent}, parent, {1, 2, 3}, turn},
    };
    for (const Case& c : cases) {
        Kiva::SceneObject* go = nullptr;
        const int h = AAS::InstantiateSync(kFoo, c.params, go);
        ASSERT_NE(go, nullptr) << c.what;
        Kiva::Transform* t = go->GetTransform();
        EXPECT_EQ(t->parent(), c.parent) << c.what;
        EXPECT_NEAR(glm::distance(t->position(), c.world), 0.0f, 1e-4f) << c.what;
        // A quaternion and its negation describe the same rotation, so the dot product may be 1 or
        // -1, and its absolute value is compared.
        EXPECT_NEAR(std::abs(glm::dot(t->rotation(), c.rotation)), 1.0f, 1e-4f) << c.what;
        AAS::ReleaseHandle(h);
    }
}

TEST_F(AASInstances, ReleasingBeforeTheInstantiationSucceedsLeavesNoInstance) {
    const int h = AAS::InstantiateAsync(kFoo);
    EXPECT_TRUE(AAS::ReleaseHandle(h));
    // Gives the abandoned instantiation time to finish, in case it would still leave an object
    // behind.
    Frames(3);
    EXPECT_EQ(Kiva::SceneObject::Find("Foo(Clone)"), nullptr);
    EXPECT_EQ(Kiva::SceneObject::Find("Foo"), nullptr);
}

TEST_F(AASInstances, UnloadOfAnAdditiveSceneReleasesWhatItTakesWithIt) {
    int loadHandle = 0;
    const int h = AAS::LoadAdditiveSceneAsync(kExtra, [&](int handle, Kiva::SceneInstance) { loadHandle = handle; });
    ASSERT_TRUE(RunUntil([&] { return loadHandle != 0; }));
    ASSERT_EQ(loadHandle, h);
    Kiva::SceneObject* extraRoot = Kiva::SceneObject::Find("ExtraRoot");
    ASSERT_NE(extraRoot, nullptr);

    Kiva::SceneObject* inExtra = nullptr;
    Kiva::SceneObject* elsewhere = nullptr;
    // Parenting under ExtraRoot places this instance in the additive scene, so it goes when that
    // scene does. The next one has no parent there and must survive.
    const int hExtra = AAS::InstantiateSync(kFoo, InstantiationParameters{extraRoot->GetTransform(), false}, inExtra);
    const int hElsewhere = AAS::InstantiateSync(kFoo, elsewhere);
    ASSERT_NE(inExtra, nullptr);
    ASSERT_NE(elsewhere, nullptr);
    Frames(1);  // the instances are mapped once their completion has run

    const int unload = AAS::UnloadSceneAsync(h);
    ASSERT_NE(unload, 0);
    // Waits for the load handle to go, since the unload finishes over later frames. The unload's
    // own handle is released as well, so the caller has nothing left to free.
    ASSERT_TRUE(RunUntil([&] { return AAS::GetLoaderDataBase(h) == nullptr; }));
    EXPECT_EQ(AAS::GetLoaderDataBase(unload), nullptr);
    EXPECT_EQ(AAS::GetLoaderDataBase(hExtra), nullptr);
    EXPECT_NE(AAS::GetLoaderDataBase(hElsewhere), nullptr);
}

TEST_F(AASInstances, DestroyedInstanceIsReleasedAtTheNextSceneUnload) {
    Kiva::SceneObject* go = nullptr;
    const int h = AAS::InstantiateSync(kFoo, go);
    Frames(1);
    Kiva::Object::Destroy(go);
    Frames(1);
    // Destroying the object does not release its handle; the record stays until a scene unload
    // sweeps it up.
    EXPECT_NE(AAS::GetLoaderDataBase(h), nullptr);
    bool loaded = false;
    const int scene = AAS::LoadAdditiveSceneAsync(kExtra, [&](int, Kiva::SceneInstance) { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    // The scene being unloaded has nothing to do with the instance. Its unload is just the event
    // that triggers the sweep.
    AAS::UnloadSceneAsync(scene);
    ASSERT_TRUE(RunUntil([&] { return AAS::GetLoaderDataBase(scene) == nullptr; }));
    EXPECT_EQ(AAS::GetLoaderDataBase(h), nullptr);
}

// A load without activation completes once the scene waits for activation;
// ActivateOnLoadScene then activates the scene its result already names.
TEST_F(AASInstances, SceneLoadWithoutActivationCompletesAndActivatesOnRequest) {
    int calls = 0;
    Kiva::SceneInstance seen;
    const int h = AAS::LoadAdditiveSceneAsync(kExtra, [&](int, Kiva::SceneInstance scene) {
        ++calls;
        seen = scene;
    }, false);
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    auto* record = AAS::GetLoaderData<Kiva::SceneInstance>(h);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsLoadDone());
    EXPECT_TRUE(record->IsLoadSuccess());
    // Progress rests at 0.9 while the scene waits for activation and reaches 1 only after it, so a
    // record can be done and successful below full progress.
    EXPECT_FLOAT_EQ(record->GetLoadProgress(), 0.9f);
    EXPECT_EQ(Kiva::SceneObject::Find("ExtraRoot"), nullptr) << "not activated";
    EXPECT_NE(seen.scene.handle, 0);
    // The scene's handle is known before activation, which lets the record be matched to its scene
    // when that scene unloads.
    EXPECT_EQ(record->internalID(), seen.scene.handle);
    Frames(3);
    EXPECT_EQ(Kiva::SceneObject::Find("ExtraRoot"), nullptr) << "still waiting";

    AAS::ActivateOnLoadScene(h);
    ASSERT_TRUE(RunUntil([&] { return Kiva::SceneObject::Find("ExtraRoot") != nullptr; }));
    EXPECT_EQ(Kiva::SceneObject::Find("ExtraRoot")->GetScene(), seen.scene) << "the scene the result named";
    EXPECT_TRUE(seen.scene.isLoaded());
    EXPECT_FLOAT_EQ(record->GetLoadProgress(), 1.0f);
    Frames(2);
    // Activation finishes the scene but is not a second completion, so the callback does not run
    // again.
    EXPECT_EQ(calls, 1);

    // The scene's unload releases the load handle (its scene was known all along).
    ASSERT_NE(AAS::UnloadSceneAsync(h), 0);
    ASSERT_TRUE(RunUntil([&] { return AAS::GetLoaderDataBase(h) == nullptr; }));
}

TEST_F(AASInstances, ActivationRequestedBeforeCompletionActivatesAtCompletion) {
    bool loaded = false;
    const int h = AAS::LoadAdditiveSceneAsync(kExtra, [&](int, Kiva::SceneInstance) { loaded = true; }, false);
    // No frame has run since the load began, so the request arrives early and has to be remembered
    // until the scene is ready.
    AAS::ActivateOnLoadScene(h);
    ASSERT_TRUE(RunUntil([&] { return loaded && Kiva::SceneObject::Find("ExtraRoot") != nullptr; }));
}

// A blocking wait on a scene load returns with the scene loaded; the callback fires once.
TEST_F(AASInstances, BlockingWaitOnASceneLoadReturnsWithTheLoadedScene) {
    int calls = 0;
    const int h = AAS::LoadAdditiveSceneAsync(kExtra, [&](int, Kiva::SceneInstance) { ++calls; });
    LogCapture log;
    const std::any result = AAS::WaitLoadedResultSync(h);
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 0u) << log.Dump();
    EXPECT_EQ(calls, 1);
    ASSERT_NE(Kiva::SceneObject::Find("ExtraRoot"), nullptr);
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so the
    // failure message can name the type that was actually held.
    const auto* scene = std::any_cast<Kiva::SceneInstance>(&result);
    ASSERT_NE(scene, nullptr) << result.type().name();
    EXPECT_TRUE(scene->scene.isLoaded());
    EXPECT_EQ(Kiva::SceneObject::Find("ExtraRoot")->GetScene(), scene->scene);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(AASInstances, UnloadOfAnUnknownHandleDrawsNoHandle) {
    EXPECT_EQ(AAS::UnloadSceneAsync(0), 0);  // draws no number
    EXPECT_EQ(AAS::LoadSingleSceneAsync(""), 0);  // spends number 1
    AAS::ActivateOnLoadScene(0);  // nothing
    // Getting 2 here confirms both counts above: the unknown unload took no number and the empty
    // scene path took one.
    EXPECT_EQ(AAS::InstantiateAsync(kFoo), 2);
}

TEST_F(AASInstances, ManagerIsMadeAgainWhenDestroyed) {
    AASManager* first = AAS::manager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSceneObject()->Name(), "AASManager");
    // Destroys at once and not at the end of the frame, so the next manager call finds no pump and
    // makes a new one.
    Kiva::Object::DestroyNow(first->GetSceneObject());
    AASManager* second = AAS::manager();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CountAASManagers(), 1u);
    // The new pump delivers late callbacks.
    const int h = AAS::LoadAssetAsync<Kiva::SceneObject>(kFoo);
    // The load has to finish first; a callback set before completion would fire with it and prove
    // nothing about the late pass.
    Frames(2);
    int calls = 0;
    AAS::GetLoaderData<Kiva::SceneObject>(h)->SetCallback([&](int, Kiva::SceneObject*) { ++calls; });
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(AASInstances, PathReferenceHoldsOneLoad) {
    PathReference ref(kFoo);
    LogCapture log;
    EXPECT_NE(ref.LoadAssetAsync<Kiva::SceneObject>(), 0);
    // While a load is held, a second one is refused with 0 and an error, and the first stays in
    // place.
    EXPECT_EQ(ref.LoadAssetAsync<Kiva::SceneObject>(), 0);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Attempting to load AssetReference that has already been loaded."));
    Frames(2);
    EXPECT_TRUE(ref.IsDone());
    EXPECT_TRUE(ref.IsValid());
    // Copied first because ReleaseAsset resets the reference's handle to 0, and the old number is
    // needed to check that its record is gone.
    const int h = ref.AssetHandle();
    ref.ReleaseAsset();
    EXPECT_EQ(ref.AssetHandle(), 0);
    EXPECT_EQ(AAS::GetLoaderDataBase(h), nullptr);
    // With nothing held, another release only logs a warning.
    ref.ReleaseAsset();
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "Cannot release a null or unloaded asset."));
}

}  // namespace
