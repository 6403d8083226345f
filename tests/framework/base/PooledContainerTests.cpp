/*
 * Checks containers that return themselves to the pool they were drawn from. Drawing one records
 * its pool in the container; Dispose uses that record to release it, and the release hook empties
 * the container and clears the record. That is why a second Dispose, or one on a container made
 * directly, has no effect. The shared pools outlive each test, so counts are compared with a value
 * read beforehand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/base/DictionaryFromPool.h"
#include "framework/base/HashSetFromPool.h"
#include "framework/base/ListFromPool.h"
#include "framework/base/QueueFromPool.h"

namespace Zu::Vantor {
namespace {

// An element type of its own keeps this test's shared pool apart from others.
struct Tracked {
    // A shared pointer makes dropped items visible: its use count falls when the list lets go of
    // them.
    std::shared_ptr<int> payload;
};

TEST(ListFromPool, InstancePoolIsTheSharedPoolOfItsType) {
    EXPECT_EQ(&ListFromPool<Tracked>::InstancePool(), &ObjectPool<ListFromPool<Tracked>>::Instance());
}

TEST(ListFromPool, DrawnEmptyAndDisposedOnce) {
    auto& pool = ListFromPool<Tracked>::InstancePool();
    auto payload = std::make_shared<int>(7);

    ListFromPool<Tracked>* list = pool.GetObject();
    EXPECT_EQ(list->Pool(), &pool);
    list->push_back({payload});
    list->push_back({payload});
    // One reference is the local variable and two are the list's items. After Dispose just the
    // local one remains.
    EXPECT_EQ(payload.use_count(), 3);

    const int cachedBefore = pool.countInactive();
    list->Dispose();
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(list->Pool(), nullptr);
    EXPECT_EQ(payload.use_count(), 1);  // a cached list holds no references
    EXPECT_EQ(pool.countInactive(), cachedBefore + 1);

    list->Dispose();  // already cached: changes nothing
    EXPECT_EQ(pool.countInactive(), cachedBefore + 1);

    ListFromPool<Tracked>* again = pool.GetObject();
    EXPECT_EQ(again, list);
    EXPECT_TRUE(again->empty());
    again->Dispose();
}

TEST(ListFromPool, ReleasedWhileHoldingItemsComesBackEmpty) {
    auto& pool = ListFromPool<Tracked>::InstancePool();
    ListFromPool<Tracked>* list = pool.GetObject();
    list->push_back({});
    pool.ReleaseObject(list);  // the direct release runs the same hook
    ListFromPool<Tracked>* again = pool.GetObject();
    EXPECT_TRUE(again->empty());
    again->Dispose();
}

// A list that no pool handed out has no recorded pool, so Dispose keeps its item and leaves the
// shared pool's count alone.
TEST(ListFromPool, MadeDirectlyDisposeDoesNothing) {
    ListFromPool<Tracked> local;
    local.push_back({});
    const int cachedBefore = ListFromPool<Tracked>::InstancePool().countInactive();
    local.Dispose();
    EXPECT_EQ(local.size(), 1u);
    EXPECT_EQ(ListFromPool<Tracked>::InstancePool().countInactive(), cachedBefore);
}

// The recorded pool decides where the list goes, not its type; the shared pool has the same
// element type but is not the target.
TEST(ListFromPool, FromAnotherPoolDisposeGoesBackThere) {
    ObjectPool<ListFromPool<Tracked>> ownPool;
    ListFromPool<Tracked>* list = ownPool.GetObject();
    list->Dispose();
    EXPECT_EQ(ownPool.countInactive(), 1);
}

// A pool of another kind that hands out lists: Dispose must leave it alone.
struct ForeignPool : IObjectPool {
    // Reports the very type that a real list pool reports, so comparing object types is not enough
    // to tell this pool apart.
    const Kiva::Type& objectType() const override { return Kiva::TypeOf<ListFromPool<Tracked>>(); }
    PoolObject GetObjectTypeless() override { return {}; }
    void ReleaseObject(PoolObject) override { ++released; }
    int released = 0;
};

TEST(ListFromPool, FromAForeignPoolDisposeDoesNothing) {
    ForeignPool foreign;
    ListFromPool<Tracked> list;
    // Calls the hook by hand to make the list believe that this pool handed it out.
    list.onGetFromPool(&foreign);
    list.push_back({});
    list.Dispose();
    EXPECT_EQ(foreign.released, 0);
    EXPECT_EQ(list.Pool(), &foreign);
    EXPECT_EQ(list.size(), 1u);
}

TEST(PooledContainers, EveryKindClearsOnGetAndRelease) {
    {
        auto* d = DictionaryFromPool<int, std::string>::InstancePool().GetObject();
        (*d)[1] = "a";
        d->Dispose();
        EXPECT_TRUE(d->empty());
        auto* again = DictionaryFromPool<int, std::string>::InstancePool().GetObject();
        // Getting the same object back relies on the pool handing out the last released one first.
        EXPECT_EQ(again, d);
        again->Dispose();
    }
    {
        auto* s = HashSetFromPool<int>::InstancePool().GetObject();
        s->insert(3);
        s->Dispose();
        EXPECT_TRUE(s->empty());
    }
    {
        auto* q = QueueFromPool<int>::InstancePool().GetObject();
        q->push(1);
        q->push(2);
        EXPECT_EQ(q->front(), 1);
        q->Dispose();
        EXPECT_TRUE(q->empty());
    }
}

}  // namespace
}  // namespace Zu::Vantor
