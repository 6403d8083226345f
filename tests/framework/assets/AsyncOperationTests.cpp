/*
 * Drives asset loads through the agents, through directly initialised operations and through a
 * scene pool, and follows each operation from request to completion to release. A load does not
 * finish inside the call that starts it, so tests subscribe a Counter or poll IsDone, then step
 * frames or drain the main-thread queue until the result is delivered. An operation belongs to the
 * agent that made it and must go back to that agent. Release clears its state and can put the same
 * object back into use, so code must not hold on to the pointer as if it still named the old load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/os/MainThreadQueue.h"
#include "engine/assets/TextAsset.h"
#include "framework/assets/AASAsyncOperation.h"
#include "framework/assets/AddressableAsyncOperation.h"
#include "framework/assets/HolvaneAsyncOperation.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "framework/assets/LoadHolvaneAgent.h"
#include "framework/assets/LoadResourceAsyncAgent.h"
#include "framework/assets/ResourceAsyncOperation.h"
#include "framework/base/KivaObjectPool.h"
#include "tests/common/LogCapture.h"
#include "tests/framework/assets/AssetsFixture.h"

namespace {

using Tavo::Testing::AssetsFixture;
using Tavo::Testing::LogCapture;
using Zu::Vantor::AsyncOperationCallback;
using Zu::Vantor::IAsyncOperation;
using Zu::Vantor::LoadAASAsyncAgent;
using Zu::Vantor::LoadHolvaneAgent;
using Zu::Vantor::LoadResourceAsyncAgent;
using Zu::Vantor::AASystem::AAS;

// Counts completions; a distinct tag per counter keeps the actions distinct.
struct Counter {
    int calls = 0;
    IAsyncOperation* seen = nullptr;
    bool doneWhenCalled = false;
    // The counter's address is the tag, so two calls on one counter give actions that match each
    // other. RemoveCompleted(removed.Callback()) depends on this, because it passes a newly built
    // action. The lambda keeps a raw pointer, so the counter must outlive delivery.
    AsyncOperationCallback Callback() {
        return AsyncOperationCallback(this, [this](IAsyncOperation* op) {
            ++calls;
            seen = op;
            // Sampled inside the callback, to show that the operation already reports done when
            // its subscribers run.
            doneWhenCalled = op->IsDone();
        });
    }
};

class AsyncOperations : public AssetsFixture {
protected:
    // The frame limit makes a load that never completes fail its ASSERT instead of hanging the
    // run.
    bool RunUntil(const std::function<bool()>& done, int frames = 10) { return Kiva::HeadlessRunner().RunUntil(done, frames); }
    LoadAASAsyncAgent agent;
};

TEST(LoadAASAsyncAgent, TemplateExtensionIsAddedOnlyWhenThePathHasNone) {
    struct Case {
        const char* path;
        const char* withExtension;
    };
    // Only a dot in the last path segment, with something after it, counts as an extension.
    // "UI/Foo." ends in a bare dot, so the suffix is still added and the result has two dots.
    const Case cases[] = {
        {"UI/Foo", "UI/Foo.tmpl"},
        {"UI/Foo.json", "UI/Foo.json"},
        {"a.b/c", "a.b/c.tmpl"},  // the folder's dot does not count
        {"UI/Foo.", "UI/Foo..tmpl"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadAASAsyncAgent::WithTemplateExtension(c.path), c.withExtension) << c.path;
}

TEST_F(AsyncOperations, AgentLoadsATemplateByGamePath) {
    IAsyncOperation* op = agent.LoadAssetAsync<Kiva::SceneObject>("UI/Foo");
    ASSERT_NE(op, nullptr);
    // The operation reports the resolved key: "UI/Foo" first gains ".tmpl", then the
    // "Assets/ABAsset/" prefix.
    EXPECT_EQ(op->AssetPath(), "Assets/ABAsset/UI/Foo.tmpl");
    EXPECT_EQ(op->ResultType(), &Kiva::TypeOf<Kiva::SceneObject>());
    EXPECT_TRUE(op->IsValid());
    EXPECT_FALSE(op->IsDone());
    // Asking early is allowed and gives null; it neither waits nor forces the load.
    EXPECT_EQ(op->GetResultAsObject(), nullptr);
    Counter c;
    op->AddCompleted(c.Callback());
    ASSERT_TRUE(RunUntil([&] { return c.calls > 0; }));
    EXPECT_EQ(c.seen, op);
    EXPECT_TRUE(op->IsDone());
    ASSERT_NE(op->GetResult<Kiva::SceneObject>(), nullptr);
    EXPECT_EQ(op->GetResult<Kiva::SceneObject>()->Name(), "Foo");
    EXPECT_EQ(op->GetResult<Kiva::Object>(), nullptr);  // only the exact type of the load
    agent.ReleaseOperation(op);
}

// The overload taking a run-time type must resolve the same key and record the same result type as
// the template, or the exact-type check in GetResult would refuse its asset.
TEST_F(AsyncOperations, LoadByTypeMatchesTheTypedLoad) {
    IAsyncOperation* typed = agent.LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt");
    IAsyncOperation* byType = agent.LoadAssetAsync("Text/Hello.txt", Kiva::TypeOf<Kiva::TextAsset>());
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->AssetPath(), typed->AssetPath());
    EXPECT_EQ(byType->ResultType(), typed->ResultType());
    Frames(3);
    ASSERT_NE(byType->GetResult<Kiva::TextAsset>(), nullptr);
    EXPECT_EQ(byType->GetResult<Kiva::TextAsset>()->text(), "hello");
    agent.ReleaseOperation(typed);
    agent.ReleaseOperation(byType);
}

// Derives from Object like a real asset, but no load method is registered for it, so the run-time
// lookup has nothing to dispatch to.
struct UnregisteredAsset : Kiva::Object {};

TEST_F(AsyncOperations, LoadByAnUnregisteredTypeLogsAndGivesNull) {
    LogCapture log;
    EXPECT_EQ(agent.LoadAssetAsync("Text/Hello.txt", Kiva::TypeOf<UnregisteredAsset>()), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Miss Generic Method:LoadAssetAsync For"));
}

TEST_F(AsyncOperations, SubscriberAddedAfterCompletionRunsAtTheNextDrain) {
    IAsyncOperation* op = agent.LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt");
    // The operation is finished before anyone subscribes, which is the case under test: late
    // subscribers are queued, not called on the spot.
    ASSERT_TRUE(RunUntil([&] { return op->IsDone(); }));
    Counter a, b, removed;
    op->AddCompleted(a.Callback());
    op->AddCompleted(b.Callback());
    op->AddCompleted(removed.Callback());
    op->RemoveCompleted(removed.Callback());
    EXPECT_EQ(a.calls, 0);  // never inside the add
    // Draining by hand, without a frame, shows that late delivery goes through the main-thread
    // queue.
    Kiva::MainThreadQueue::Drain();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_TRUE(a.doneWhenCalled);
    // Further frames would expose a subscriber that stayed registered and was called a second
    // time.
    Frames(3);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(removed.calls, 0);
    agent.ReleaseOperation(op);
}

TEST_F(AsyncOperations, TaskBridgeCompletesWithTheResult) {
    IAsyncOperation* op = agent.LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt");
    // Taken while the load is running, this task must finish by itself later; the one taken after
    // completion is done from the start.
    Kiva::ObjectTask before = op->AsyncTask();
    EXPECT_FALSE(before.isDone());
    ASSERT_TRUE(RunUntil([&] { return before.isDone(); }));
    // any_cast needs the exact stored type, so the result has to be read as Kiva::Object* and cast
    // down afterwards. Asking for TextAsset* here would throw.
    EXPECT_EQ(std::any_cast<Kiva::Object*>(before.Result()), op->GetResultAsObject());
    Kiva::ObjectTask after = op->AsyncTask();
    EXPECT_TRUE(after.isDone());
    agent.ReleaseOperation(op);
}

TEST_F(AsyncOperations, ReleaseBeforeCompletionCancelsDeliveryAndReleasesTheHandle) {
    IAsyncOperation* op = agent.LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt");
    // Read before the release, which resets the operation's own handle to 0. The number is still
    // needed to ask the asset system whether the loader data is gone.
    const int handle = op->OperationHandle();
    Counter c;
    op->AddCompleted(c.Callback());
    Kiva::ObjectTask task = op->AsyncTask();
    agent.ReleaseOperation(op);
    EXPECT_EQ(AAS::GetLoaderDataBase(handle), nullptr);
    // The pointer can still be queried because release recycles the object instead of deleting it.
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(op->IsValid());
    EXPECT_EQ(op->OperationHandle(), 0);
    Frames(4);
    EXPECT_EQ(c.calls, 0);
    // Cancelling leaves an outstanding task unfinished; it is not completed with a null result, so
    // nothing should wait on it after the release.
    EXPECT_FALSE(task.isDone());
    // The pooled object is handed out again.
    IAsyncOperation* again = agent.LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt");
    // The same address now stands for a new load. A caller that kept the old pointer would be
    // reading, or releasing, somebody else's operation.
    EXPECT_EQ(again, op);
    agent.ReleaseOperation(again);
}

TEST_F(AsyncOperations, UnknownKeyFailsOnALaterFrameWithANullResult) {
    IAsyncOperation* op = agent.LoadAssetAsync<Kiva::TextAsset>("Text/Nothing.txt");
    Counter c;
    op->AddCompleted(c.Callback());
    EXPECT_EQ(c.calls, 0);
    // A failed load still notifies its subscribers, so a callback has to test the result for null
    // before using it.
    ASSERT_TRUE(RunUntil([&] { return c.calls > 0; }));
    EXPECT_EQ(op->GetResultAsObject(), nullptr);
    agent.ReleaseOperation(op);
}

TEST_F(AsyncOperations, WaitResultForcesTheLoad) {
    IAsyncOperation* op = agent.LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt");
    // No frame runs between the request and this call, so the asset can only be there because
    // WaitResult completed the load itself.
    auto* text = dynamic_cast<Kiva::TextAsset*>(op->WaitResult());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello");
    agent.ReleaseOperation(op);
}

TEST_F(AsyncOperations, ReleaseOperationRefusesForeignOperations) {
    LogCapture log;
    // Null is accepted silently, so callers need no check of their own before releasing.
    agent.ReleaseOperation(nullptr);
    EXPECT_EQ(log.Count(), 0u);
    LoadResourceAsyncAgent resources;
    IAsyncOperation* foreign = resources.LoadAssetAsync<Kiva::TextAsset>("NotAB/Hello");
    agent.ReleaseOperation(foreign);
    // The refusal names the operation's concrete type and its path, and leaves the operation
    // untouched. Its own agent must still release it.
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Release a Wrong Type:Zu::Vantor::ResourceAsyncOperation Operation:NotAB/Hello"));
    EXPECT_TRUE(foreign->IsValid());  // not released
    resources.ReleaseOperation(foreign);
}

TEST_F(AsyncOperations, InitWithAnUnknownHandleLeavesAnEmptyOperation) {
    LogCapture log;
    // Built on the stack instead of taken from an agent, to reach Init with a handle that has no
    // loader data. The state queries must still work on the empty operation that results.
    Zu::Vantor::AASAsyncOperation op;
    op.Init(77);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Invalid AAS LoadData with handle:77"));
    EXPECT_FALSE(op.IsValid());
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(op.AssetPath(), "");
}

TEST_F(AsyncOperations, ResourceAgentLoadsFromTheResourceFolders) {
    LoadResourceAsyncAgent first, second;
    IAsyncOperation* a = first.LoadAssetAsync<Kiva::TextAsset>("NotAB/Hello");
    IAsyncOperation* b = first.LoadAssetAsync<Kiva::TextAsset>("NotAB/Hello");
    IAsyncOperation* c = second.LoadAssetAsync<Kiva::TextAsset>("NotAB/Hello");
    // Each agent object counts its own loads from 1, so equal handles from two agents do not mean
    // the same load.
    EXPECT_EQ(a->OperationHandle(), 1);
    EXPECT_EQ(b->OperationHandle(), 2);
    EXPECT_EQ(c->OperationHandle(), 1);  // numbers belong to the agent object
    // Not done yet: WaitResult makes a blocking load of the same path.
    auto* forced = dynamic_cast<Kiva::TextAsset*>(a->WaitResult());
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->text(), "from resources");
    Counter done;
    b->AddCompleted(done.Callback());
    ASSERT_TRUE(RunUntil([&] { return done.calls > 0; }));
    EXPECT_NE(b->GetResult<Kiva::TextAsset>(), nullptr);
    // The asset is loaded, but asking for a type other than the requested one gives null, as with
    // the template loads.
    EXPECT_EQ(b->GetResult<Kiva::SceneObject>(), nullptr);
    first.ReleaseOperation(a);
    first.ReleaseOperation(b);
    second.ReleaseOperation(c);
    EXPECT_FALSE(a->IsValid());
}

TEST_F(AsyncOperations, EditorOnlyAgentFailsEveryLoadAfterOneYield) {
    LogCapture log;
    LoadHolvaneAgent editorOnly(0.0f);
    IAsyncOperation* op = editorOnly.LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt");
    EXPECT_EQ(op->OperationHandle(), 1);
    Counter c;
    op->AddCompleted(c.Callback());
    // Even a delay of zero does not complete inside the load call, which leaves the caller time to
    // subscribe.
    EXPECT_FALSE(op->IsDone());
    Kiva::MainThreadQueue::Drain();
    EXPECT_EQ(c.calls, 1);
    // Failure counts as completion here: done is true and progress is 1, and only the null result
    // and the error line tell it from success.
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->GetResultAsObject(), nullptr);
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Holvane is supported ONLY in EDITOR. Load Text/Hello.txt Failed."));
    // The resource agent does not take it back.
    LoadResourceAsyncAgent other;
    other.ReleaseOperation(op);
    EXPECT_TRUE(op->IsValid());
    editorOnly.ReleaseOperation(op);
    EXPECT_FALSE(op->IsValid());
}

TEST_F(AsyncOperations, EditorOnlyLoadReleasedDuringItsDelayNeverCompletes) {
    LogCapture log;
    LoadHolvaneAgent editorOnly(1.0f);
    IAsyncOperation* op = editorOnly.LoadAssetAsync<Kiva::TextAsset>("Text/Hello.txt");
    Counter c;
    op->AddCompleted(c.Callback());
    editorOnly.ReleaseOperation(op);
    // Ninety frames run well past the one-second delay, so a load that had survived its release
    // would have completed and logged by now.
    Frames(90);
    EXPECT_EQ(c.calls, 0);
    EXPECT_FALSE(log.Contains("Holvane"));
}

TEST_F(AsyncOperations, CallbackStyleOperationCompletesAndCannotBeForced) {
    LogCapture log;
    Game::Framework::AddressableAsyncOperation op;
    op.Init<Kiva::TextAsset>("Text/Hello.txt", 0.0f, 5);
    EXPECT_EQ(op.AssetPath(), "Text/Hello.txt");
    // This kind of operation cannot block: it logs an error and returns null. The load itself is
    // not harmed and completes below.
    EXPECT_EQ(op.WaitResult(), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "[AAS] need Update"));
    Counter c;
    op.AddCompleted(c.Callback());
    ASSERT_TRUE(RunUntil([&] { return c.calls > 0; }));
    ASSERT_NE(op.GetResult<Kiva::TextAsset>(), nullptr);
    EXPECT_EQ(op.GetResult<Kiva::TextAsset>()->text(), "hello");
    op.Release();
    // Release also clears a finished operation, so the result must be read before it.
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(op.GetResultAsObject(), nullptr);
}

TEST_F(AsyncOperations, ScenePoolLoadsItsTemplateThroughTheAgentAndUnloadsIt) {
    auto* pool = Kiva::SceneObject::Create("Views")->AddComponent<Zu::Vantor::KivaObjectPool>();
    pool->SetLoadAssetParams(&agent, "UI/Foo", &Kiva::TypeOf<Kiva::SceneObject>());
    Counter c;
    pool->LoadAssetAsync(c.Callback());
    ASSERT_NE(pool->loadAsyncOp(), nullptr);
    // Kept as a number because the pool gives up its operation on unload, while the test still has
    // to look the handle up afterwards.
    const int handle = pool->loadAsyncOp()->OperationHandle();
    // An early request returns null instead of waiting, so users of the pool must wait for the
    // load callback.
    EXPECT_EQ(pool->GetInstance(nullptr), nullptr);  // not loaded yet
    ASSERT_TRUE(RunUntil([&] { return c.calls > 0; }));
    Kiva::SceneObject* view = pool->GetInstance(nullptr);
    ASSERT_NE(view, nullptr);
    // The pool hands out a copy of the loaded template, not the template itself, hence the suffix.
    EXPECT_EQ(view->Name(), "Foo(Clone)");
    pool->ReleaseObject(view);
    EXPECT_EQ(pool->countInactive(), 1);
    {
        // The same game path, agent and type again: the running load stays
        // (the operation reports the resolved key, the pool gets a game path).
        LogCapture log;
        IAsyncOperation* running = pool->loadAsyncOp();
        pool->SetLoadAssetParams(&agent, "UI/Foo", &Kiva::TypeOf<Kiva::SceneObject>());
        EXPECT_EQ(pool->loadAsyncOp(), running);
        EXPECT_NE(AAS::GetLoaderDataBase(handle), nullptr);
        EXPECT_EQ(log.Count(Kiva::LogType::Warning), 0u) << log.Dump();
    }
    // Unloading gives the operation back to the agent, which releases the asset handle.
    pool->UnloadAsset();
    EXPECT_EQ(AAS::GetLoaderDataBase(handle), nullptr);
    EXPECT_EQ(pool->countInactive(), 1);  // cached instances stay

    // Another game path unloads the previous load.
    pool->LoadAssetAsync();
    const int second = pool->loadAsyncOp()->OperationHandle();
    LogCapture log;
    pool->SetLoadAssetParams(&agent, "UI/Other", &Kiva::TypeOf<Kiva::SceneObject>());
    // Changing the parameters drops the old load but starts no new one; that takes another
    // LoadAssetAsync.
    EXPECT_EQ(pool->loadAsyncOp(), nullptr);
    EXPECT_EQ(AAS::GetLoaderDataBase(second), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "[GameObjectPool] Unload Previous Prefab Asset:Assets/ABAsset/UI/Foo.tmpl")) << log.Dump();
}

}  // namespace
