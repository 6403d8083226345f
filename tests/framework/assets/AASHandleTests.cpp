/*
 * Checks the life of an asset handle from the number it is given, through completion and
 * callbacks, to its release. A load returns an integer that leads to a record; a callback set
 * before completion fires with it, while one set on a finished record waits for the next frame's
 * pass. Frames are stepped by hand, so the place of each Frames call decides whether a callback
 * counts as early or late. Several tests expect exact handle numbers and so rely on the counter
 * standing at zero when the test starts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/os/MainThreadQueue.h"
#include "engine/main/Engine.h"
#include "engine/assets/TextAsset.h"
#include "framework/assets/AAS.h"
#include "tests/common/LogCapture.h"
#include "tests/framework/assets/AssetsFixture.h"

namespace {

using Tavo::Testing::AssetsFixture;
using Tavo::Testing::LogCapture;
using Zu::Vantor::AASystem::AAS;
using Zu::Vantor::AASystem::LoaderData;

constexpr const char* kHello = "Assets/ABAsset/Text/Hello.txt";

class AASHandles : public AssetsFixture {};

TEST_F(AASHandles, StartHookResetsTheStateAndMakesOnePump) {
    EXPECT_EQ(CountAASManagers(), 1u);
    EXPECT_EQ(AAS::LoadAssetAsync<Kiva::TextAsset>(kHello), 1);
    // Loading the same path again gives a new handle and not the earlier one.
    EXPECT_EQ(AAS::LoadAssetAsync<Kiva::TextAsset>(kHello), 2);
    // A second run of the hook (a new play session) starts again at 1 and
    // does not make a second pump or a second scene-unloaded subscription.
    const auto subscribers = Kiva::SceneManager::sceneUnloaded().Count();
    Kiva::Engine::Shutdown();
    Kiva::Engine::Start();
    EXPECT_EQ(AAS::LoadAssetAsync<Kiva::TextAsset>(kHello), 1);
    EXPECT_EQ(CountAASManagers(), 1u);
    EXPECT_EQ(Kiva::SceneManager::sceneUnloaded().Count(), subscribers);
}

TEST_F(AASHandles, HandlesSkipZeroAndWrap) {
    struct Case {
        int last;
        int next;
    };
    // The next number is the last plus one, wrapping from INT_MAX to INT_MIN. After -1 the sum is
    // 0, which is reserved for "no handle", so 1 is given instead.
    const Case cases[] = {{0, 1}, {41, 42}, {INT_MAX, INT_MIN}, {-1, 1}, {-5, -4}};
    for (const Case& c : cases) {
        AAS::DebugSetLastHandleID(c.last);
        const int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
        EXPECT_EQ(h, c.next) << c.last;
        // The release frees the number for later cases. If handle 1 from the first case were still
        // registered, the case that starts at -1 would get 2.
        AAS::ReleaseHandle(h);
    }
}

TEST_F(AASHandles, RegisteredHandleIsSkippedAndEmptyPathSpendsANumber) {
    const int first = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    ASSERT_EQ(first, 1);
    EXPECT_EQ(AAS::LoadAssetAsync<Kiva::TextAsset>(""), 0);  // number 2 spent
    // With the counter back at 0 the first candidate is 1, which is taken. Number 2 is free
    // because the empty path registered nothing, and 3 then follows normally.
    AAS::DebugSetLastHandleID(0);
    EXPECT_EQ(AAS::LoadAssetAsync<Kiva::TextAsset>(kHello), 2);  // 1 is still registered
    EXPECT_EQ(AAS::LoadAssetAsync<Kiva::TextAsset>(kHello), 3);
}

TEST_F(AASHandles, TwoLoadsOfOnePathAreIndependent) {
    const int a = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    const int b = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    ASSERT_NE(a, b);
    EXPECT_NE(AAS::GetLoaderDataBase(a), AAS::GetLoaderDataBase(b));
    // Releasing one handle while both loads are pending must not cancel or empty the other.
    EXPECT_TRUE(AAS::ReleaseHandle(a));
    Frames(2);
    auto* other = AAS::GetLoaderData<Kiva::TextAsset>(b);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->IsLoadSuccess());
    ASSERT_NE(other->result(), nullptr);
    EXPECT_EQ(other->result()->text(), "hello");
}

TEST_F(AASHandles, BlockingWaitFiresTheCompletionOnce) {
    int calls = 0;
    const int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello, [&](int, Kiva::TextAsset*) { ++calls; });
    // No frame is stepped here: the wait itself drives the load to its end and runs the callback
    // before it returns.
    std::any result = AAS::WaitLoadedResultSync(h);
    EXPECT_EQ(calls, 1);  // inside the wait
    ASSERT_NE(Zu::Vantor::AASystem::ObjectFromAny(result), nullptr);
    Frames(3);
    EXPECT_EQ(calls, 1);

    // A second notification of the same record only logs.
    LogCapture log;
    AAS::GetLoaderDataBase(h)->OnComplete();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Log, "Multiple Call On Complete: " + std::to_string(h)));
}

TEST_F(AASHandles, SyncLoadReturnsTheAssetAndKeepsTheHandle) {
    Kiva::TextAsset* text = nullptr;
    const int h = AAS::LoadAssetSync<Kiva::TextAsset>(kHello, text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_NE(AAS::GetLoaderDataBase(h), nullptr);
    EXPECT_TRUE(AAS::ReleaseHandle(h));
}

TEST_F(AASHandles, LateCallbackRunsOnceOnTheNextFrame) {
    const int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    // Lets the load finish without a callback, so that the ones set below are late and go through
    // the frame pass.
    Frames(2);
    auto* record = AAS::GetLoaderData<Kiva::TextAsset>(h);
    ASSERT_TRUE(record->hasOnCompleted());
    std::vector<int> seen;
    Kiva::TextAsset* got = nullptr;
    auto cb = [&](int handle, Kiva::TextAsset* t) {
        seen.push_back(handle);
        got = t;
    };
    record->SetCallback(cb);
    record->SetCallback(cb);  // set twice before the pass: delivered once
    // Setting a callback on a finished record never calls it on the spot, so the caller is not
    // re-entered from SetCallback.
    EXPECT_TRUE(seen.empty());
    Frames(1);
    ASSERT_EQ(seen, std::vector<int>{h});
    EXPECT_EQ(got, record->result());
    Frames(2);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(AASHandles, ThrowingLateCallbackIsLoggedAndEveryOtherIsDeliveredOnce) {
    const int thrower = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    const int a = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    const int b = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    Frames(2);
    int throws = 0, calls = 0;
    // The throwing handle was loaded first, so the others show that the pass survives an exception
    // and continues.
    AAS::GetLoaderData<Kiva::TextAsset>(thrower)->SetCallback([&](int, Kiva::TextAsset*) {
        ++throws;
        throw std::runtime_error("late boom");
    });
    AAS::GetLoaderData<Kiva::TextAsset>(a)->SetCallback([&](int, Kiva::TextAsset*) { ++calls; });
    AAS::GetLoaderData<Kiva::TextAsset>(b)->SetCallback([&](int, Kiva::TextAsset*) { ++calls; });
    {
        LogCapture log;
        Frames(1);
        EXPECT_TRUE(log.Contains(Kiva::LogType::Exception, "late boom")) << log.Dump();
    }
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(calls, 2) << "the handles after the throwing one are delivered in the same pass";
    // Later passes: the thrower never runs again and every new late callback arrives once.
    for (int frame = 0; frame < 6; ++frame) {
        // Even frames use b and odd frames use a. Six deliveries on top of the first two make the
        // 8 expected below; a higher count would mean that an old callback had been delivered
        // again.
        AAS::GetLoaderData<Kiva::TextAsset>(frame % 2 ? a : b)->SetCallback([&](int, Kiva::TextAsset*) { ++calls; });
        Frames(1);
    }
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(calls, 8);
}

TEST_F(AASHandles, LateTypelessCallbackRecallsTheTypedOne) {
    int typed = 0, typeless = 0;
    const int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello, [&](int, Kiva::TextAsset*) { ++typed; });
    Frames(2);
    ASSERT_EQ(typed, 1);
    // A late typeless callback queues the whole record for delivery, so the typed callback that
    // already ran at completion runs a second time beside it.
    AAS::GetLoaderDataBase(h)->SetCallbackTypeless([&](int, const std::any&) { ++typeless; });
    Frames(1);
    EXPECT_EQ(typeless, 1);
    EXPECT_EQ(typed, 2);
}

TEST_F(AASHandles, ReleaseInsideTheTypedCallbackSkipsTheTypelessOne) {
    int typeless = 0;
    // The typed callback runs before the typeless one. Releasing the handle inside it ends the
    // delivery, so the typeless callback, though set in time, is never reached.
    const int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello, [](int handle, Kiva::TextAsset*) { AAS::ReleaseHandle(handle); });
    AAS::GetLoaderDataBase(h)->SetCallbackTypeless([&](int, const std::any&) { ++typeless; });
    Frames(3);
    EXPECT_EQ(typeless, 0);
    EXPECT_EQ(AAS::GetLoaderDataBase(h), nullptr);
}

TEST_F(AASHandles, HandleReleasedBeforeTheLatePassReceivesNothing) {
    const int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    Frames(2);
    int calls = 0;
    AAS::GetLoaderData<Kiva::TextAsset>(h)->SetCallback([&](int, Kiva::TextAsset*) { ++calls; });
    // The callback is already queued at this point; the release has to drop it before the next
    // pass.
    AAS::ReleaseHandle(h);
    Frames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(AASHandles, ReleaseTwiceAndByPointer) {
    std::vector<int> released;
    Kiva::Action<int> listener(this, [&](int h) {
        released.push_back(h);
        EXPECT_EQ(AAS::GetLoaderDataBase(h), nullptr);  // already unregistered
    });
    AAS::eHandleWillRelease().Add(listener);
    int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    const int copy = h;
    // The pointer form sets the caller's variable to 0 only when the release succeeds. The second
    // attempt, with the old number put back, returns false and leaves the variable as it was.
    EXPECT_TRUE(AAS::ReleaseHandle(&h));
    EXPECT_EQ(h, 0);
    h = copy;
    EXPECT_FALSE(AAS::ReleaseHandle(&h));
    EXPECT_EQ(h, copy);
    EXPECT_FALSE(AAS::ReleaseHandle(0));
    // The listener captures the local vector by reference, so it must be removed before this test
    // returns.
    AAS::eHandleWillRelease().Remove(listener);
    // Three further-reaching checks meet here: the successful release raised the event once, and
    // the repeated and zero releases raised none.
    EXPECT_EQ(released, std::vector<int>{copy});
}

TEST_F(AASHandles, ReleasedRecordIsReusedWithANewHandleAndNoCallbacks) {
    int calls = 0;
    const int a = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello, [&](int, Kiva::TextAsset*) { ++calls; });
    auto* record = AAS::GetLoaderDataBase(a);
    AAS::ReleaseHandle(a);
    const int b = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    EXPECT_NE(a, b);
    // Records are pooled, so the same address now serves another handle. A record pointer kept
    // past its release may therefore describe a different load.
    EXPECT_EQ(AAS::GetLoaderDataBase(b), record);
    Frames(3);
    // The reused record must carry neither the callback of the first load nor a completion from
    // it.
    EXPECT_EQ(calls, 0);
}

TEST_F(AASHandles, FailedLoadCompletesWithAnEmptyResult) {
    bool called = false;
    // Starts as a non-null marker that is never dereferenced, so a null afterwards proves that the
    // callback wrote it.
    Kiva::TextAsset* got = reinterpret_cast<Kiva::TextAsset*>(1);
    const int h = AAS::LoadAssetAsync<Kiva::TextAsset>("Assets/ABAsset/Text/Nothing.txt", [&](int, Kiva::TextAsset* t) {
        called = true;
        got = t;
    });
    // A path that names no asset still gets a real handle and fails later through its completion,
    // whereas an empty path returns 0 at once.
    ASSERT_NE(h, 0);
    EXPECT_TRUE(AAS::IsAnyLoading());
    Frames(3);
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(AAS::GetLoaderDataBase(h)->IsLoadSuccess());
    EXPECT_FALSE(AAS::IsAnyLoading());
}

TEST_F(AASHandles, WaitsOfAnotherResultTypeReturnEmptyWithoutWaiting) {
    const int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    EXPECT_EQ(AAS::WaitLoadedResultSync<Kiva::SceneObject>(h), nullptr);
    // Still not done, which shows that the mismatched wait returned null without driving the load
    // forward.
    EXPECT_FALSE(AAS::GetLoaderDataBase(h)->IsLoadDone());
    EXPECT_EQ(AAS::GetLoaderData<Kiva::SceneObject>(h), nullptr);
    EXPECT_FALSE(AAS::WaitLoadedResultSync(12345).has_value());
}

TEST_F(AASHandles, AwaitableWaitCompletesWithTheResult) {
    const int h = AAS::LoadAssetAsync<Kiva::TextAsset>(kHello);
    Kiva::Task<Kiva::TextAsset*> task = AAS::WaitLoadedResultAsync<Kiva::TextAsset>(h);
    // Waiting on an unknown handle gives a task that is already complete with a null result, so
    // awaiting it cannot hang.
    Kiva::Task<Kiva::TextAsset*> none = AAS::WaitLoadedResultAsync<Kiva::TextAsset>(999);
    EXPECT_TRUE(none.isDone());
    EXPECT_EQ(none.Result(), nullptr);
    EXPECT_FALSE(task.isDone());
    Frames(4);
    ASSERT_TRUE(task.isDone());
    ASSERT_NE(task.Result(), nullptr);
    EXPECT_EQ(task.Result()->text(), "hello");
}

TEST_F(AASHandles, LogLinesCarryThePrefix) {
    LogCapture log;
    AAS::LogInfo("ready {0}", 3);
    AAS::LogError("broken");
    EXPECT_TRUE(log.Contains(Kiva::LogType::Log, "#AAS# ready 3"));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "#AAS# broken"));
}

}  // namespace
