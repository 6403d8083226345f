/*
 * Checks the compute layer around the kernels: loading shader assets, binding and dispatching,
 * buffer copies, splitting work into chunks, and reading buffers back. Misuse is expected to be
 * refused with a false or null result and a logged error, and to leave the data as it was, so many
 * tests count log lines as well as results. Buffer handles share their storage, so a release
 * through one handle is seen by the others. Readbacks work on a snapshot taken at the request and
 * are delivered by the frame loop, which is why those tests need the engine fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/compute/CollisionRecords.h"
#include "engine/compute/ComputeBuffer.h"
#include "engine/compute/ComputeKernel.h"
#include "engine/compute/ComputeReadback.h"
#include "engine/compute/ComputeShader.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;

TEST(ComputeShader, ContentAssetsNameTheCollisionKernels) {
    const std::filesystem::path dir = std::filesystem::path(TAVO_SOURCE_DIR) / "content/Assets/ABAsset/Compute";
    auto nbody = ComputeShader::Load(dir / "NBodyCollision.compute");
    ASSERT_TRUE(nbody);
    EXPECT_TRUE(nbody->HasKernel("NBodyCollisionCheck"));
    unsigned x = 0, y = 0, z = 0;
    EXPECT_TRUE(nbody->GetKernelThreadGroupSizes(nbody->FindKernel("NBodyCollisionCheck"), x, y, z));
    EXPECT_EQ(x, 32u);
    EXPECT_EQ(y * z, 1u);
    auto box = ComputeShader::Load(dir / "BoxCollision.compute");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->HasKernel("BoxCollisionCheck"));
}

TEST(ComputeShader, BadAssetFilesAreRefused) {
    // Each text breaks one rule: it is not JSON, has no type, lists no kernel, names an unknown
    // one, holds a number instead of a name, or names a kernel twice.
    const char* bad[] = {
        "not json",
        R"({"kernels": ["NBodyCollisionCheck"]})",
        R"({"type": "ComputeShader", "kernels": []})",
        R"({"type": "ComputeShader", "kernels": ["NoSuchKernel"]})",
        R"({"type": "ComputeShader", "kernels": [3]})",
        R"({"type": "ComputeShader", "kernels": ["BoxCollisionCheck", "BoxCollisionCheck"]})",
    };
    for (const char* text : bad) {
        // A new capture for each text makes the count of exactly one error apply to that text
        // alone.
        LogCapture log;
        EXPECT_EQ(ComputeShader::Parse(text, "bad.compute"), nullptr) << text;
        EXPECT_EQ(log.Count(LogType::Error), 1u) << text;
    }
}

TEST(ComputeShader, BadBindingsAreErrorsAndNothingRuns) {
    auto shader = ComputeShader::FromKernels("nbody", {"NBodyCollisionCheck"});
    const int k = shader->FindKernel("NBodyCollisionCheck");
    // Two overlapping shapes, and a count buffer holding a sentinel that a run would change.
    ComputeBuffer colliders(2, sizeof(ColliderRecord));
    colliders.SetData(std::vector<ColliderRecord>(2, ColliderRecord{0, 0, 1, 0, 0, kColliderTypeCircle, 0}));
    ComputeBuffer pairs(4, sizeof(CollisionPairRecord));
    ComputeBuffer count(1, 4);
    ComputeBuffer wrongStride(4, 12);

    struct Case {
        const char* name;
        // Runs before the log capture starts, so only errors raised by the dispatch itself are
        // counted.
        std::function<void()> setup;
        std::function<bool()> dispatch;
    };
    // Captures shader by reference, because the first case replaces the shader and later cases
    // must bind to the new one.
    auto bindAll = [&] {
        shader->SetBuffer(k, "colliders", colliders);
        shader->SetBuffer(k, "collisionPairs", pairs);
        shader->SetBuffer(k, "collisionCount", count);
    };
    const Case cases[] = {
        {"missing buffer", [&] { shader = ComputeShader::FromKernels("n", {"NBodyCollisionCheck"});
                                 shader->SetBuffer(k, "colliders", colliders);
                                 shader->SetBuffer(k, "collisionCount", count); },
         [&] { return shader->Dispatch(k, 1, 1, 1); }},
        {"stride mismatch", [&] { bindAll(); shader->SetBuffer(k, "collisionPairs", wrongStride); },
         [&] { return shader->Dispatch(k, 1, 1, 1); }},
        {"released buffer", [&] { ComputeBuffer gone(4, sizeof(CollisionPairRecord));
                                  bindAll(); shader->SetBuffer(k, "collisionPairs", gone); gone.Release(); },
         [&] { return shader->Dispatch(k, 1, 1, 1); }},
        {"unknown kernel index", bindAll, [&] { return shader->Dispatch(5, 1, 1, 1); }},
        {"kernel not found", bindAll, [&] { return shader->Dispatch(shader->FindKernel("Nope"), 1, 1, 1); }},
        {"negative groups", bindAll, [&] { return shader->Dispatch(k, -1, 1, 1); }},
    };
    for (const Case& c : cases) {
        // Restores the sentinel for every case. The two circles would add one pair, so a run that
        // should not happen shows as 78.
        count.SetData(std::vector<std::uint32_t>{77});
        c.setup();
        LogCapture log;
        EXPECT_FALSE(c.dispatch()) << c.name;
        EXPECT_GE(log.Count(LogType::Error), 1u) << c.name;
        std::vector<std::uint32_t> v(1);
        count.GetData(v);
        EXPECT_EQ(v[0], 77u) << c.name;
    }
    // An unknown parameter name is refused and binds nothing.
    LogCapture log;
    shader->SetBuffer(k, "colliderz", colliders);
    EXPECT_TRUE(log.Contains(LogType::Error, "no buffer \"colliderz\""));
    // With everything right it runs and counts the pair after the sentinel.
    bindAll();
    EXPECT_TRUE(shader->Dispatch(k, 1, 1, 1));
    std::vector<std::uint32_t> v(1);
    count.GetData(v);
    EXPECT_EQ(v[0], 78u);
}

TEST(ComputeBuffer, CopiesChecksSizesAndRanges) {
    ComputeBuffer b(4, 8);
    LogCapture log;
    EXPECT_FALSE(b.SetData(std::vector<std::uint32_t>{1, 2, 3, 4}));  // 4-byte elements into 8-byte records
    EXPECT_FALSE(b.SetData(std::vector<std::uint64_t>(5)));           // more than fits
    const std::vector<std::uint64_t> src{10, 20, 30};
    // The numbers are source start 1, buffer start 2 and count 2, so 20 and 30 land in records 2
    // and 3. The zeros before them show that the refused writes above stored nothing.
    EXPECT_TRUE(b.SetData(std::span<const std::uint64_t>(src), 1, 2, 2));
    std::vector<std::uint64_t> all(4);
    EXPECT_TRUE(b.GetData(all));
    EXPECT_EQ(all, (std::vector<std::uint64_t>{0, 0, 20, 30}));
    std::vector<std::uint64_t> part(2);
    // Starting at record 3 and reading 2 would end at 5, beyond the 4 records. The next call reads
    // just the last record and puts it at index 1 of the target.
    EXPECT_FALSE(b.GetData(std::span<std::uint64_t>(part), 0, 3, 2));  // past the end
    EXPECT_TRUE(b.GetData(std::span<std::uint64_t>(part), 1, 3, 1));
    EXPECT_EQ(part[1], 30u);
    // Copying the handle does not copy the data, so releasing b makes this one invalid too.
    ComputeBuffer copy = b;
    b.Release();
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(copy.GetData(all));
    ComputeBuffer bad(0, 28);
    EXPECT_FALSE(bad.IsValid());
    // The five errors are the two refused SetData calls, the read past the end, the read after the
    // release and the buffer of size zero. Asking IsValid logs nothing.
    EXPECT_EQ(log.Count(LogType::Error), 5u) << log.Dump();
}

TEST(ComputeKernels, ParallelChunksCoverTheRangeInOrder) {
    // The value -1 marks an element no chunk has reached. Starting at 0 and never falling, the
    // finished list cannot contain one.
    std::vector<int> owner(10000, -1);
    const int chunks = ComputeKernels::ChunkCount(10000, 1000);
    ASSERT_EQ(chunks, 10);
    EXPECT_TRUE(ComputeKernels::ParallelChunks(10000, 1000, [&](int chunk, int begin, int end) {
        // The chunks may run in parallel. Each writes only its own range from begin up to but not
        // including end, so no two touch the same element.
        for (int i = begin; i < end; ++i) owner[static_cast<std::size_t>(i)] = chunk;
    }));
    for (int i = 1; i < 10000; ++i) ASSERT_GE(owner[static_cast<std::size_t>(i)], owner[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(owner.front(), 0);
    EXPECT_EQ(owner.back(), 9);
    LogCapture log;
    // With a chunk size of 1, the four items make four chunks and the third one throws. The
    // exception must come back as false and a log line and not escape to the caller.
    EXPECT_FALSE(ComputeKernels::ParallelChunks(4, 1, [](int chunk, int, int) {
        if (chunk == 2) throw std::runtime_error("chunk failed");
    }));
    EXPECT_TRUE(log.Contains("chunk failed"));
    // The name is already taken, and a second registration must not replace the kernel that has
    // it.
    EXPECT_FALSE(ComputeKernels::Register(ComputeKernelDesc{"NBodyCollisionCheck", 1, 1, 1, {}, [](ComputeDispatch&) {}}));
}

class ComputeReadbackTest : public Tavo::Testing::EngineFixture {};

TEST_F(ComputeReadbackTest, CompletesAtTheStartOfTheNextFrameInRequestOrder) {
    ComputeBuffer b(2, 4);
    b.SetData(std::vector<std::int32_t>{1, 2});
    std::vector<std::string> journal;
    // The data is copied when the request is made, so this callback still reads 2 although the
    // buffer is overwritten before the frame runs.
    ComputeReadbackRequest first = ComputeReadback::Request(b, [&](const ComputeReadbackRequest& r) {
        journal.push_back("first " + std::to_string(r.GetData<std::int32_t>()[1]));
    });
    b.SetData(std::vector<std::int32_t>{5, 6});  // later writes do not reach the earlier request
    // Asks for one record starting at record 1, so index 0 of the result is the 6.
    ComputeReadbackRequest second = ComputeReadback::Request(b, 1, 1, [&](const ComputeReadbackRequest& r) {
        journal.push_back("second " + std::to_string(r.GetData<std::int32_t>()[0]));
    });
    LogCapture log;
    ComputeBuffer gone(1, 4);
    gone.Release();
    // A request on a released buffer still gets its callback, in its turn and with the error set,
    // so a caller waiting for an answer is not left hanging.
    ComputeReadbackRequest third = ComputeReadback::Request(gone, [&](const ComputeReadbackRequest& r) {
        journal.push_back(r.HasError() ? "third error" : "third ok");
    });
    EXPECT_FALSE(first.IsDone());
    EXPECT_TRUE(first.GetData<std::int32_t>().empty());
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first 2", "second 6", "third error"}));
    EXPECT_TRUE(first.IsDone() && second.IsDone() && third.IsDone());
    EXPECT_FALSE(first.HasError());
    // Reading 4-byte records as 8-byte values gives an empty result instead of joining two records
    // into one.
    EXPECT_TRUE(first.GetData<std::uint64_t>().empty());  // wrong record size
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(ComputeReadback::pendingCount(), 0);
}

TEST_F(ComputeReadbackTest, PendingRequestsAreDroppedAtShutdown) {
    ComputeBuffer b(1, 4);
    bool called = false;
    ComputeReadback::Request(b, [&](const ComputeReadbackRequest&) { called = true; });
    // The shutdown has to forget the request together with its callback, which refers to a local
    // of this test. The restart and one more frame would bring the call if anything had survived.
    Kiva::Engine::Shutdown();
    EXPECT_EQ(ComputeReadback::pendingCount(), 0);
    Kiva::Engine::Start();
    Frames(1);
    EXPECT_FALSE(called);
}
