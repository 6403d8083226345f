/*
 * Keeps each buffer's records in one zero-filled byte vector inside a shared Storage, which the
 * handle copies point to. The constructor checks the size and creates the storage. After that, the
 * accessors and both raw copies ask IsValid() first, so a Release() through one copy is seen by
 * the others. SetRaw and GetRaw mirror each other: they check liveness, then element size, then
 * both ranges, and copy only when all three pass.
 */
#include "engine/compute/ComputeBuffer.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace Kiva {

// count and stride keep their values after Release(); the accessors hide them by testing
// `released` first.
struct ComputeBuffer::Storage {
    int count = 0;
    int stride = 0;
    bool released = false;
    std::vector<std::byte> data;
};

ComputeBuffer::ComputeBuffer(int count, int stride) {
    if (count < 1 || stride < 1 || stride > 2048 || stride % 4 != 0) {
        Log::Error("ComputeBuffer: invalid size (count " + std::to_string(count) + ", stride " +
                   std::to_string(stride) + ")");
        return;
    }
    storage_ = std::make_shared<Storage>();
    storage_->count = count;
    storage_->stride = stride;
    // The product is formed in size_t because it can exceed int: 2,000,000 records of 2048 bytes
    // are 4,096,000,000 bytes.
    storage_->data.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(stride), std::byte{0});
}

bool ComputeBuffer::IsValid() const { return storage_ && !storage_->released; }
int ComputeBuffer::count() const { return IsValid() ? storage_->count : 0; }
int ComputeBuffer::stride() const { return IsValid() ? storage_->stride : 0; }

void ComputeBuffer::Release() {
    if (!storage_) return;
    storage_->released = true;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Spans taken from bytes() before this point no longer refer to live memory.
    std::vector<std::byte>().swap(storage_->data);
}

std::span<std::byte> ComputeBuffer::bytes() const {
    if (!IsValid()) return {};
    return std::span<std::byte>(storage_->data);
}

const void* ComputeBuffer::storageId() const { return IsValid() ? storage_.get() : nullptr; }

bool ComputeBuffer::SetRaw(const void* src, std::size_t srcCount, std::size_t elementSize, std::size_t srcStart,
                           std::size_t bufferStart, std::size_t count) {
    if (!IsValid()) {
        Log::Error("ComputeBuffer.SetData: the buffer is released or was never created");
        return false;
    }
    if (elementSize != static_cast<std::size_t>(storage_->stride)) {
        Log::Error("ComputeBuffer.SetData: element size " + std::to_string(elementSize) +
                   " does not match the stride " + std::to_string(storage_->stride));
        return false;
    }
    const auto records = static_cast<std::size_t>(storage_->count);
    // Each start is tested before it is subtracted, so the unsigned differences cannot wrap. With
    // 10 records, bufferStart 8 and count 3, the last test compares 3 > 2 and refuses the copy.
    if (srcStart > srcCount || count > srcCount - srcStart || bufferStart > records || count > records - bufferStart) {
        Log::Error("ComputeBuffer.SetData: range outside the source or the buffer");
        return false;
    }
    // An empty source may have a null data pointer, which must not reach memcpy. The range checks
    // above still apply to a zero count.
    if (count == 0) return true;
    std::memcpy(storage_->data.data() + bufferStart * elementSize,
                static_cast<const std::byte*>(src) + srcStart * elementSize, count * elementSize);
    return true;
}

bool ComputeBuffer::GetRaw(void* dst, std::size_t dstCount, std::size_t elementSize, std::size_t dstStart,
                           std::size_t bufferStart, std::size_t count) const {
    if (!IsValid()) {
        Log::Error("ComputeBuffer.GetData: the buffer is released or was never created");
        return false;
    }
    if (elementSize != static_cast<std::size_t>(storage_->stride)) {
        Log::Error("ComputeBuffer.GetData: element size " + std::to_string(elementSize) +
                   " does not match the stride " + std::to_string(storage_->stride));
        return false;
    }
    const auto records = static_cast<std::size_t>(storage_->count);
    // Same wrap-free tests as in SetRaw, with the target in place of the source. A target larger
    // than the request is accepted and its remaining elements stay untouched.
    if (dstStart > dstCount || count > dstCount - dstStart || bufferStart > records || count > records - bufferStart) {
        Log::Error("ComputeBuffer.GetData: range outside the buffer or the target");
        return false;
    }
    if (count == 0) return true;
    std::memcpy(static_cast<std::byte*>(dst) + dstStart * elementSize,
                storage_->data.data() + bufferStart * elementSize, count * elementSize);
    return true;
}

}  // namespace Kiva
