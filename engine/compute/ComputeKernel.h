#pragma once
// Compute kernels of the CPU backend: C++ functions registered by name with
// the buffers they use and the thread-group size they declare. A kernel asset
// (ComputeShader) names the kernels it offers; a dispatch checks every binding
// against the declaration before the function runs, so a kernel only ever sees
// bound, live buffers of its declared stride.
//
// Kernels may split their work over the shared thread pool with
// ParallelChunks; they must merge chunk results in chunk order so that every
// run gives the same output. The engine's built-in kernels are registered on
// first use of the registry. Register from the main thread.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/compute/ComputeBuffer.h"

namespace Kiva {

struct ComputeBufferSlot {
    std::string name;  // the parameter name bindings use
    int stride = 0;    // record size in bytes the kernel reads or writes
};

class ComputeDispatch;

struct ComputeKernelDesc {
    std::string name;
    unsigned groupSizeX = 1, groupSizeY = 1, groupSizeZ = 1;
    std::vector<ComputeBufferSlot> buffers;
    std::function<void(ComputeDispatch&)> run;
};

// What a running kernel sees: its bound buffers by slot, the integer
// parameters, and the dispatch size.
class ComputeDispatch {
public:
    ComputeDispatch(const ComputeKernelDesc& kernel, std::vector<ComputeBuffer> buffers,
                    const std::vector<std::pair<std::string, int>>& ints, int groupsX, int groupsY, int groupsZ)
        : kernel_(kernel), buffers_(std::move(buffers)), ints_(ints), groups_{groupsX, groupsY, groupsZ} {}

    const ComputeKernelDesc& kernel() const { return kernel_; }
    // Threads along x: groups × declared group size.
    long long threadsX() const { return static_cast<long long>(groups_[0]) * kernel_.groupSizeX; }
    int groups(int axis) const { return groups_[axis]; }

    // The records of slot `slot`, viewed as T (sizeof(T) equals the slot's stride).
    template <class T>
    std::span<T> Records(int slot) const {
        static_assert(std::is_trivially_copyable_v<T>);
        std::span<std::byte> b = buffers_[static_cast<std::size_t>(slot)].bytes();
        return {reinterpret_cast<T*>(b.data()), b.size() / sizeof(T)};
    }
    // Integer parameter `name` set on the asset, or `fallback`.
    int Int(std::string_view name, int fallback = 0) const;

private:
    const ComputeKernelDesc& kernel_;
    std::vector<ComputeBuffer> buffers_;
    const std::vector<std::pair<std::string, int>>& ints_;
    int groups_[3];
};

class ComputeKernels {
public:
    // False (and an error line) for an empty name, a missing function or a
    // name already taken.
    static bool Register(ComputeKernelDesc desc);
    static const ComputeKernelDesc* Find(std::string_view name);

    // Splits [0, count) into ChunkCount(count, grain) chunks of about `grain`
    // items and runs fn(chunk, begin, end) for each, on the shared thread
    // pool when there is more than one chunk (inline otherwise, or when the
    // pool takes no work). Returns when all are done. An exception escaping a
    // chunk is logged; the result is false then.
    static int ChunkCount(int count, int grain);
    static bool ParallelChunks(int count, int grain, const std::function<void(int chunk, int begin, int end)>& fn);
};

}  // namespace Kiva
