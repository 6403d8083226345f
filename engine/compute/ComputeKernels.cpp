/*
 * Holds the kernel registry and the helper that splits a kernel's work over the thread pool.
 * Registry() adds the built-in kernels on first use, so both Register and Find see them.
 * ParallelChunks cuts a range into chunks, queues all but the first, runs the rest on the calling
 * thread and then waits on a shared counter.
 */
#include "engine/compute/ComputeKernel.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/os/ThreadPool.h"
#include "internal/BuiltinKernels.h"

namespace Kiva {
namespace {

constexpr int kMaxChunks = 64;

// The transparent comparator std::less<> lets Find look up a string_view without building a
// string.
std::map<std::string, ComputeKernelDesc, std::less<>>& Registry() {
    static std::map<std::string, ComputeKernelDesc, std::less<>> registry;
    static bool builtins = false;
    if (!builtins) {
        builtins = true;
        for (ComputeKernelDesc& d : ComputeDetail::BuiltinKernels()) registry.emplace(d.name, std::move(d));
    }
    return registry;
}

}  // namespace

int ComputeDispatch::Int(std::string_view name, int fallback) const {
    for (const auto& [key, value] : ints_) {
        if (key == name) return value;
    }
    return fallback;
}

bool ComputeKernels::Register(ComputeKernelDesc desc) {
    if (desc.name.empty() || !desc.run) {
        Log::Error("ComputeKernels.Register: a kernel needs a name and a function");
        return false;
    }
    auto& reg = Registry();
    if (reg.count(desc.name)) {
        Log::Error("ComputeKernels.Register: kernel \"" + desc.name + "\" is already registered");
        return false;
    }
    std::string name = desc.name;
    reg.emplace(std::move(name), std::move(desc));
    return true;
}

// The pointer stays valid while more kernels are registered, since map nodes do not move.
// ComputeShader relies on this and stores it.
const ComputeKernelDesc* ComputeKernels::Find(std::string_view name) {
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : &it->second;
}

int ComputeKernels::ChunkCount(int count, int grain) {
    if (count <= 0) return 0;
    if (grain < 1) grain = 1;
    // Rounds up, so 10 items at grain 4 give 13 / 4 = 3 chunks. Beyond kMaxChunks the chunks grow
    // larger than the grain instead.
    const int chunks = (count + grain - 1) / grain;
    return chunks < kMaxChunks ? chunks : kMaxChunks;
}

bool ComputeKernels::ParallelChunks(int count, int grain, const std::function<void(int, int, int)>& fn) {
    const int chunks = ChunkCount(count, grain);
    if (chunks == 0) return true;
    // Chunk c covers [bounds(c), bounds(c + 1)). For count 10 and 3 chunks the edges are 0, 3, 6
    // and 10, so the chunks meet without gaps. The product needs long long because count * c can
    // exceed int.
    auto bounds = [count, chunks](int c) {
        return static_cast<int>(static_cast<long long>(count) * c / chunks);
    };
    struct Join {
        std::mutex mutex;
        std::condition_variable cv;
        int left = 0;
        bool failed = false;
    };
    // Shared ownership matters because a worker still has to unlock the mutex after the waiting
    // thread may have woken and returned. `fn` can be held by reference, as it is not used once
    // the last chunk has finished.
    auto join = std::make_shared<Join>();
    auto runChunk = [&fn, bounds, join](int c) {
        try {
            fn(c, bounds(c), bounds(c + 1));
        } catch (const std::exception& e) {
            Log::Exception(e);
            std::lock_guard lock(join->mutex);
            join->failed = true;
        } catch (...) {
            Log::Exception("ComputeKernels.ParallelChunks: unknown exception in a chunk");
            std::lock_guard lock(join->mutex);
            join->failed = true;
        }
    };
    // Chunks 1.. go to the pool; chunk 0 (and any the pool refuses) run here.
    std::vector<int> inline_;
    inline_.push_back(0);
    for (int c = 1; c < chunks; ++c) {
        {
            // Counted before queueing, because the item may finish and decrement `left` before
            // QueueWorkItem returns.
            std::lock_guard lock(join->mutex);
            ++join->left;
        }
        const bool queued = ThreadPool::Shared().QueueWorkItem([runChunk, join, c] {
            runChunk(c);
            std::lock_guard lock(join->mutex);
            if (--join->left == 0) join->cv.notify_all();
        });
        if (!queued) {
            // A refused chunk never decrements the counter itself, so its count is taken back
            // here; otherwise the wait below would not end.
            std::lock_guard lock(join->mutex);
            --join->left;
            inline_.push_back(c);
        }
    }
    for (int c : inline_) runChunk(c);
    std::unique_lock lock(join->mutex);
    join->cv.wait(lock, [&] { return join->left == 0; });
    return !join->failed;
}

}  // namespace Kiva
