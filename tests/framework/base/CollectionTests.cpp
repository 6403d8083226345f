/*
 * Checks the list helpers for unique adding, null removal, emptiness and reuse, and the cloning of
 * an event argument. The helpers take plain vectors, pooled lists, smart pointers and engine
 * references, and the tests concentrate on null sources and destroyed objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/CollectionExt.h"
#include "framework/base/CollectionUtil.h"
#include "framework/base/EventArgs_object.h"
#include "framework/base/ListFromPool.h"
#include "tests/common/EngineFixture.h"

namespace Zu::Vantor {
namespace {

TEST(CollectionExt, AddUniqueAndRanges) {
    std::vector<int> list{3};
    // Each value is tested against the list as it grows: 1 and the first 2 are added, the second 2
    // and the 3 are already there, so the count returned is 2.
    EXPECT_EQ(CollectionExt::AddUniqueRange(list, std::vector<int>{1, 2, 2, 3}), 2);
    EXPECT_EQ(list, (std::vector<int>{3, 1, 2}));
    EXPECT_FALSE(CollectionExt::AddUnique(list, 1));
    EXPECT_TRUE(CollectionExt::AddUnique(list, 9));

    const std::vector<int>* missing = nullptr;
    // A null source counts as an empty range and leaves the list as it was.
    EXPECT_EQ(CollectionExt::AddUniqueRange(list, missing), 0);
    CollectionExt::AddRange(list, missing);
    CollectionExt::AddRange(list, std::vector<int>{9, 9});
    // AddRange does not filter: the 9 from AddUnique is joined by two more.
    EXPECT_EQ(list, (std::vector<int>{3, 1, 2, 9, 9, 9}));
}

TEST(CollectionExt, WorksOnPooledLists) {
    ListFromPool<int>* list = ListFromPool<int>::InstancePool().GetObject();
    CollectionExt::AddUnique(*list, 4);
    CollectionExt::AddUnique(*list, 4);
    EXPECT_EQ(list->size(), 1u);
    // The list came from the pool, so it is handed back with Dispose and not deleted.
    list->Dispose();
}

using CollectionExtEngine = Tavo::Testing::EngineFixture;

TEST_F(CollectionExtEngine, RemoveAllNullsDropsMissingAndDestroyedKeepingOrder) {
    Kiva::SceneObject* a = Kiva::SceneObject::Create("a");
    Kiva::SceneObject* b = Kiva::SceneObject::Create("b");
    Kiva::SceneObject* c = Kiva::SceneObject::Create("c");
    std::vector<Kiva::Ref<Kiva::SceneObject>> refs{a, nullptr, b, c};
    // Leaves a reference to a destroyed object in the vector, next to the plain null. Both must
    // go, so {a, null, b, c} shrinks to {a, c}.
    Kiva::Object::DestroyNow(b);
    CollectionExt::RemoveAllNulls(refs);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].Get(), a);
    EXPECT_EQ(refs[1].Get(), c);

    std::vector<int*> raw{nullptr, nullptr};
    int x = 1;
    // Puts the one valid pointer between two nulls, so removal is checked at the front and at the
    // back.
    raw.insert(raw.begin() + 1, &x);
    CollectionExt::RemoveAllNulls(raw);
    EXPECT_EQ(raw, (std::vector<int*>{&x}));
}

TEST(CollectionUtil, NullOrEmpty) {
    const std::vector<int>* missing = nullptr;
    const std::vector<int> empty;
    const std::vector<int> one{1};
    EXPECT_TRUE(CollectionUtil::IsNullOrEmpty(missing));
    EXPECT_TRUE(CollectionUtil::IsNullOrEmpty(&empty));
    EXPECT_FALSE(CollectionUtil::IsNullOrEmpty(&one));
    EXPECT_TRUE(CollectionUtil::IsNullOrEmpty(std::unique_ptr<std::vector<int>>()));
    EXPECT_TRUE(CollectionUtil::IsNullOrEmptyTypeless(missing));
    EXPECT_FALSE(CollectionUtil::IsNullOrEmptyTypeless(&one));
}

TEST(CollectionUtil, ClearOrNewList) {
    std::unique_ptr<std::vector<int>> list;
    std::vector<int>& made = CollectionUtil::ClearOrNewList(list);
    EXPECT_EQ(&made, list.get());
    made.push_back(1);
    std::vector<int>& cleared = CollectionUtil::ClearOrNewList(list);
    // The second call empties the existing vector instead of replacing it, so references handed
    // out earlier stay valid.
    EXPECT_EQ(&cleared, &made);
    EXPECT_TRUE(cleared.empty());
}

TEST(EventArgs_object, ShallowCloneCopiesTheValue) {
    EventArgs_object args(std::any(5));
    auto clone = args.ShallowClone();
    // Changed after cloning, to show that the clone holds its own value.
    args.arg = 6;
    auto* copy = dynamic_cast<EventArgs_object*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::any_cast<int>(copy->arg), 5);
}

}  // namespace
}  // namespace Zu::Vantor
