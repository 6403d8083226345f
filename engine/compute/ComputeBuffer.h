#pragma once
// ComputeBuffer: a typed-by-stride block of records that compute kernels read
// and write (the CPU backend keeps it in ordinary memory).
//
// A ComputeBuffer is a handle: copies share one storage. Release() frees the
// storage for every copy; a released buffer reads as invalid everywhere (a
// kernel bound to it refuses to run, reads fail with an error line), so no
// binding can dangle. The storage is zero-filled when created.
//
// Main thread only (kernels touch the storage only inside Dispatch, which
// returns when they are done).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Kiva {

class ComputeBuffer {
public:
    ComputeBuffer() = default;  // invalid until assigned
    // `count` records of `stride` bytes; count >= 1, stride in 1..2048 and a
    // multiple of 4 (an error line and an invalid buffer otherwise).
    ComputeBuffer(int count, int stride);

    bool IsValid() const;
    int count() const;   // 0 when invalid
    int stride() const;  // 0 when invalid
    std::size_t byteSize() const { return static_cast<std::size_t>(count()) * static_cast<std::size_t>(stride()); }
    void Release();

    // Copies records in. The element type's size must equal the stride and
    // the source must fit; otherwise an error line and nothing is written.
    template <class T>
    bool SetData(std::span<const T> source) {
        return SetRaw(source.data(), source.size(), sizeof(T), 0, 0, source.size());
    }
    template <class T>
    bool SetData(const std::vector<T>& source) {
        return SetData(std::span<const T>(source));
    }
    // source[sourceStart, +count) into records [bufferStart, +count).
    template <class T>
    bool SetData(std::span<const T> source, std::size_t sourceStart, std::size_t bufferStart, std::size_t count) {
        return SetRaw(source.data(), source.size(), sizeof(T), sourceStart, bufferStart, count);
    }

    // Copies records out: all of them (the target must hold count()), or
    // records [bufferStart, +count) into target[targetStart, +count).
    template <class T>
    bool GetData(std::span<T> target) const {
        return GetRaw(target.data(), target.size(), sizeof(T), 0, 0, static_cast<std::size_t>(count()));
    }
    template <class T>
    bool GetData(std::vector<T>& target) const {
        return GetData(std::span<T>(target));
    }
    template <class T>
    bool GetData(std::span<T> target, std::size_t targetStart, std::size_t bufferStart, std::size_t count) const {
        return GetRaw(target.data(), target.size(), sizeof(T), targetStart, bufferStart, count);
    }

    // Raw bytes (empty when invalid); what kernels and read-backs use.
    std::span<std::byte> bytes() const;
    // Identity of the shared storage (null when invalid).
    const void* storageId() const;

private:
    struct Storage;
    bool SetRaw(const void* src, std::size_t srcCount, std::size_t elementSize, std::size_t srcStart,
                std::size_t bufferStart, std::size_t count);
    bool GetRaw(void* dst, std::size_t dstCount, std::size_t elementSize, std::size_t dstStart,
                std::size_t bufferStart, std::size_t count) const;
    std::shared_ptr<Storage> storage_;
};

}  // namespace Kiva
