// The block pools behind the engine's per-object bookkeeping: alignment,
// reuse, the heap for large blocks, address order after Tidy, and handles to
// destroyed objects whose blocks were handed out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "tests/common/EngineFixture.h"

using namespace Kiva;

namespace {

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0; }

TEST(BlockPool, BlocksOfEverySizeAreAlignedAndUsableWhole) {
    for (std::size_t size : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{48}, std::size_t{200},
                             kBlockPoolMaxBlock, kBlockPoolMaxBlock + 1, std::size_t{4096}}) {
        std::vector<void*> blocks;
        for (int i = 0; i < 64; ++i) {
            void* p = BlockPool::Allocate(size);
            ASSERT_TRUE(Aligned(p)) << size;
            std::memset(p, i, size);  // the whole block is ours (ASan checks the bounds)
            blocks.push_back(p);
        }
        for (void* p : blocks) BlockPool::Free(p, size);
    }
}

TEST(BlockPool, AFreedBlockIsHandedOutAgain) {
    if (!BlockPool::IsPooling()) GTEST_SKIP() << "sanitizer build: blocks come from the heap";
    void* a = BlockPool::Allocate(40);
    BlockPool::Free(a, 40);
    EXPECT_EQ(BlockPool::Allocate(40), a);
    BlockPool::Free(a, 40);
}

// On a fresh thread (its own lists): blocks freed in a scattered order come
// out again in address order once tidied.
TEST(BlockPool, TidyHandsBlocksOutInAddressOrder) {
    if (!BlockPool::IsPooling()) GTEST_SKIP() << "sanitizer build: blocks come from the heap";
    std::thread([] {
        constexpr int kCount = 10000;
        std::vector<void*> blocks;
        for (int i = 0; i < kCount; ++i) blocks.push_back(BlockPool::Allocate(64));
        std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
        for (void* p : blocks) BlockPool::Free(p, 64);
        BlockPool::Tidy();
        std::vector<std::uintptr_t> again;
        for (int i = 0; i < kCount; ++i) again.push_back(reinterpret_cast<std::uintptr_t>(BlockPool::Allocate(64)));
        EXPECT_TRUE(std::is_sorted(again.begin(), again.end()));
        for (std::uintptr_t p : again) BlockPool::Free(reinterpret_cast<void*>(p), 64);
    }).join();
}

class PooledObjectTest : public Tavo::Testing::EngineFixture {};

// A handle keeps its identity record while the object's own block is reused
// by the objects made after it: it still reads null, never the newcomer.
TEST_F(PooledObjectTest, HandleToADestroyedObjectNeverSeesTheObjectReusingItsBlock) {
    struct Unit : ScriptBehaviour {
        int hp = 0;
    };
    SceneObject* first = SceneObject::Create("first");
    Ref<Unit> old = first->AddComponent<Unit>();
    const int id = old.InstanceId();
    Object::DestroyNow(first);
    std::vector<Unit*> made;
    for (int i = 0; i < 100; ++i) made.push_back(SceneObject::Create("later")->AddComponent<Unit>());
    EXPECT_TRUE(old == nullptr);
    EXPECT_EQ(old.InstanceId(), id);
    EXPECT_EQ(old.Name(), "first");
    for (Unit* u : made) EXPECT_FALSE(old == u);
}

}  // namespace
