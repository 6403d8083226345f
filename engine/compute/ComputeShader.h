#pragma once
// ComputeShader: a kernel asset. It names the kernels it offers (registered
// C++ functions, see ComputeKernel.h) and holds the bindings set on it:
// buffers per kernel parameter and integer parameters shared by its kernels.
//
// Asset file (JSON), e.g. content/Assets/ABAsset/Compute/NBodyCollision.compute:
//   {"type": "ComputeShader", "kernels": ["NBodyCollisionCheck"]}
// A file naming an unknown kernel, or not of this shape, is an error naming
// the file; nothing of it is kept.
//
// Dispatch runs the kernel over groupsX × groupsY × groupsZ thread groups of
// the size the kernel declares, synchronously: the buffers hold the results
// when it returns. A bad call (an unknown kernel index, a parameter the
// kernel lacks, a missing or released buffer, a stride that does not match
// the kernel's record, a negative group count) is an error line; nothing runs.
// Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/compute/ComputeBuffer.h"

namespace Kiva {

struct ComputeKernelDesc;

class ComputeShader {
public:
    // Null (and an error line) on a missing, unreadable or bad file.
    static std::shared_ptr<ComputeShader> Load(const std::filesystem::path& file);
    static std::shared_ptr<ComputeShader> Parse(std::string_view json, std::string_view sourceName);
    // An asset offering `kernels` (null when one is unknown).
    static std::shared_ptr<ComputeShader> FromKernels(std::string name, const std::vector<std::string>& kernels);

    const std::string& name() const { return name_; }
    int kernelCount() const { return static_cast<int>(kernels_.size()); }
    bool HasKernel(std::string_view kernel) const;
    // The kernel's index, or -1 with an error line.
    int FindKernel(std::string_view kernel) const;
    // False (sizes 0) for a bad index.
    bool GetKernelThreadGroupSizes(int kernel, unsigned& x, unsigned& y, unsigned& z) const;

    void SetBuffer(int kernel, std::string_view parameter, const ComputeBuffer& buffer);
    void SetInt(std::string_view name, int value);

    // True when the kernel ran (or had zero groups to run).
    bool Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);

private:
    struct Kernel {
        const ComputeKernelDesc* desc;
        std::vector<ComputeBuffer> bound;  // per slot of desc->buffers
    };
    ComputeShader() = default;
    const Kernel* KernelAt(int index, const char* what) const;

    std::string name_;
    std::vector<Kernel> kernels_;
    std::vector<std::pair<std::string, int>> ints_;
};

}  // namespace Kiva
