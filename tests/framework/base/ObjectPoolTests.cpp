/*
 * Drives a pool through drawing, releasing, preloading and clearing, and follows it through three
 * counters: objects that exist, objects handed out and objects cached. Hooked records the pool's
 * calls into an object, Plain shows that a type without hooks works too, and the two empty types
 * keep the shared-instance test to themselves. Released objects return to a cache that hands out
 * the latest one first, and the pool guards that cache against null, foreign and repeated
 * releases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/ObjectPool.h"
#include "tests/common/LogCapture.h"

namespace Zu::Vantor {
namespace {

// Counts the hook calls it hears, so tests can see which operations call hooks.
struct Hooked : IGetFromPool, IReleaseToPool {
    int gets = 0;
    int releases = 0;
    IObjectPool* lastPool = nullptr;
    void onGetFromPool(IObjectPool* pool) override {
        ++gets;
        lastPool = pool;
    }
    void onReleaseToPool(IObjectPool* pool) override {
        ++releases;
        lastPool = pool;
    }
};

struct Plain {
    int value = 0;
};
// Types of their own, because a shared pool lives as long as the process: another test using the
// same type would disturb the cached count checked below.
struct SharedA {};
struct SharedB {};

// In each state checked here, all equals active plus inactive; passing the three numbers
// separately also catches a counter that drifts on its own.
void ExpectCounts(const ObjectPool<Hooked>& pool, int all, int active, int inactive) {
    EXPECT_EQ(pool.countAll(), all);
    EXPECT_EQ(pool.countActive(), active);
    EXPECT_EQ(pool.countInactive(), inactive);
}

TEST(ObjectPool, ReusesReleasedObjectAndKeepsCounts) {
    ObjectPool<Hooked> pool;
    Hooked* a = pool.GetObject();
    ExpectCounts(pool, 1, 1, 0);
    // A newly created object gets the get hook as well, not just a reused one, so the hook can
    // hold setup needed for every hand-out.
    EXPECT_EQ(a->gets, 1);
    EXPECT_EQ(a->lastPool, &pool);

    pool.ReleaseObject(a);
    ExpectCounts(pool, 1, 0, 1);
    EXPECT_EQ(a->releases, 1);

    EXPECT_EQ(pool.GetObject(), a);
    ExpectCounts(pool, 1, 1, 0);
    EXPECT_EQ(a->gets, 2);
    pool.ReleaseObject(a);
}

// The cache works as a stack. The pooled container tests rely on this when they expect to get back
// the object they have just released.
TEST(ObjectPool, HandsOutLastReleasedFirst) {
    ObjectPool<Plain> pool;
    Plain* a = pool.GetObject();
    Plain* b = pool.GetObject();
    pool.ReleaseObject(a);
    pool.ReleaseObject(b);
    EXPECT_EQ(pool.GetObject(), b);
    EXPECT_EQ(pool.GetObject(), a);
    pool.ReleaseObject(a);
    pool.ReleaseObject(b);
}

// Three kinds of null and an object of another type must leave the counts unchanged: one object is
// active throughout and none is cached.
TEST(ObjectPool, IgnoresNullAndForeignReleases) {
    ObjectPool<Plain> pool;
    Plain* a = pool.GetObject();
    Hooked other;
    pool.ReleaseObject(nullptr);
    pool.ReleaseObject(static_cast<Plain*>(nullptr));
    pool.ReleaseObject(PoolObject());
    pool.ReleaseObject(PoolObject::From(&other));
    EXPECT_EQ(pool.countInactive(), 0);
    EXPECT_EQ(pool.countActive(), 1);

    pool.ReleaseObject(PoolObject::From(a));  // the untyped form of its own type is taken
    EXPECT_EQ(pool.countInactive(), 1);
}

TEST(ObjectPool, ReleaseByReferenceEmptiesTheVariable) {
    ObjectPool<Plain> pool;
    Plain* a = pool.GetObject();
    // Passing the address of the variable lets the pool set it to null, so the caller keeps no
    // pointer to an object that may be handed out again.
    pool.ReleaseObject(&a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(pool.countInactive(), 1);
}

// A second release of a cached object would hand it to two callers and delete
// it twice: debug builds stop, release builds log and ignore it.
TEST(ObjectPool, ReleasingACachedObjectAgainNeverCachesItTwice) {
    // Shared by both build modes. The flag chooses whether the object was created by PreloadCache
    // or by GetObject, since both origins must be covered by the check for repeated releases.
    const auto secondRelease = [](bool preloaded) {
        ObjectPool<Hooked> pool;
        Hooked* a;
        if (preloaded) {
            pool.PreloadCache(1);
            a = pool.GetObject();
            pool.ReleaseObject(a);
        } else {
            a = pool.GetObject();
            pool.ReleaseObject(a);
        }
        pool.ReleaseObject(a);
        ExpectCounts(pool, 1, 0, 1);
        EXPECT_EQ(a->releases, 1) << "the second release reaches no hook";
        Hooked* first = pool.GetObject();
        Hooked* second = pool.GetObject();
        // Had the object been cached twice, both calls would return the same pointer. Here the
        // second call finds the cache empty and creates a new object, which is why the total ends
        // at 2.
        EXPECT_NE(first, second);
        pool.ReleaseObject(first);
        pool.ReleaseObject(second);
        ExpectCounts(pool, 2, 0, 2);
    };
#ifdef NDEBUG
    for (bool preloaded : {false, true}) {
        Tavo::Testing::LogCapture log;
        secondRelease(preloaded);
        EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "release each object exactly once")) << log.Dump();
    }
#else
    // A death test runs its statement in a child process; the threadsafe style starts the test
    // binary afresh for it instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(secondRelease(false), "release each object exactly once");
    EXPECT_DEATH(secondRelease(true), "release each object exactly once");
#endif
    // Objects taken out again may be released again.
    ObjectPool<Plain> pool;
    Plain* a = pool.GetObject();
    for (int round = 0; round < 3; ++round) {
        pool.ReleaseObject(a);
        EXPECT_EQ(pool.GetObject(), a);
    }
    pool.ReleaseObject(a);
    pool.ClearCache();
    // ClearCache drops the object behind the old pointer, so that pointer is not used again. An
    // object drawn after the clear must still be accepted as a first release.
    Plain* fresh = pool.GetObject();
    pool.ReleaseObject(fresh);
    EXPECT_EQ(pool.countInactive(), 1);
}

TEST(ObjectPool, ClearCacheDropsCachedWithoutHooks) {
    ObjectPool<Hooked> pool;
    std::vector<Hooked*> out;
    for (int i = 0; i < 5; ++i) out.push_back(pool.GetObject());
    for (int i = 0; i < 3; ++i) pool.ReleaseObject(out[static_cast<std::size_t>(i)]);
    // Reads just the two objects still handed out; the other three are in the cache and are gone
    // after the clear.
    const int releasesBefore = out[3]->releases + out[4]->releases;

    pool.ClearCache();
    // Of five objects three were cached, so clearing leaves 5 - 3 = 2, both active. They can still
    // be released to the pool afterwards.
    ExpectCounts(pool, 2, 2, 0);
    EXPECT_EQ(out[3]->releases + out[4]->releases, releasesBefore);

    pool.ReleaseObject(out[3]);
    pool.ReleaseObject(out[4]);
    ExpectCounts(pool, 2, 0, 2);
}

TEST(ObjectPool, PreloadCacheCreatesWithoutHooks) {
    struct Case {
        int count;
        int expected;
    };
    // A negative count acts like 0 and creates nothing.
    for (const Case c : {Case{3, 3}, Case{0, 0}, Case{-2, 0}}) {
        SCOPED_TRACE(c.count);
        ObjectPool<Hooked> pool;
        pool.PreloadCache(c.count);
        ExpectCounts(pool, c.expected, 0, c.expected);
        if (c.expected > 0) {
            Hooked* h = pool.GetObject();
            EXPECT_EQ(h->gets, 1);  // only the hand-out called a hook
            EXPECT_EQ(h->releases, 0);
            // The hand-out took a preloaded object, so the total does not grow.
            EXPECT_EQ(pool.countAll(), c.expected);
            pool.ReleaseObject(h);
        }
    }
}

TEST(ObjectPool, SharedInstanceIsOnePerTypeAndSeparateFromDirectPools) {
    EXPECT_EQ(&ObjectPool<SharedA>::Instance(), &ObjectPool<SharedA>::Instance());
    // The two pools have unrelated types, so their addresses can be compared only as void
    // pointers.
    EXPECT_NE(static_cast<void*>(&ObjectPool<SharedA>::Instance()), static_cast<void*>(&ObjectPool<SharedB>::Instance()));

    ObjectPool<SharedA> direct;
    SharedA* a = ObjectPool<SharedA>::Instance().GetObject();
    ObjectPool<SharedA>::Instance().ReleaseObject(a);
    EXPECT_EQ(direct.countInactive(), 0);
    EXPECT_EQ(ObjectPool<SharedA>::Instance().countInactive(), 1);
}

// Code that knows only IObjectPool gets a PoolObject, which remembers its type: As returns the
// pointer for the matching type and null for another.
TEST(ObjectPool, UntypedInterfaceRoundTrips) {
    ObjectPool<Plain> pool;
    IObjectPool& untyped = pool;
    EXPECT_EQ(&untyped.objectType(), &Kiva::TypeOf<Plain>());
    PoolObject obj = untyped.GetObjectTypeless();
    ASSERT_NE(obj.As<Plain>(), nullptr);
    EXPECT_EQ(obj.As<Hooked>(), nullptr);
    untyped.ReleaseObject(obj);
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(pool.GetObject(), obj.As<Plain>());
    pool.ReleaseObject(obj.As<Plain>());
}

}  // namespace
}  // namespace Zu::Vantor
