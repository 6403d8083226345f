#pragma once
// Asynchronous read-back of a compute buffer.
//
// Request copies the buffer's records at the time of the call (dispatches
// are synchronous, so the copy holds every result dispatched before it). The
// request completes on the main thread at the FrameStart phase of the next
// frame (phase 2 in engine/main/Engine.h): IsDone() becomes true and the
// callback runs, requests in the order they were made. A request on a
// released buffer, or a range outside it, completes the same way with
// HasError() set and no data. Requests still pending when the engine shuts
// down are dropped without their callbacks.
//
// A request is a handle; copies share its state. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/compute/ComputeBuffer.h"

namespace Kiva {

class ComputeReadbackRequest {
public:
    ComputeReadbackRequest() = default;
    bool IsDone() const;
    bool HasError() const;
    // The records read, as T (empty while pending, on error, or when the
    // size of T does not match the buffer's stride).
    template <class T>
    std::span<const T> GetData() const {
        static_assert(std::is_trivially_copyable_v<T>);
        std::span<const std::byte> b = bytes();
        if (sizeof(T) != static_cast<std::size_t>(stride())) return {};
        return {reinterpret_cast<const T*>(b.data()), b.size() / sizeof(T)};
    }
    std::span<const std::byte> bytes() const;
    int stride() const;

private:
    friend class ComputeReadback;
    struct State;
    std::shared_ptr<State> state_;
};

class ComputeReadback {
public:
    using Callback = std::function<void(const ComputeReadbackRequest&)>;
    static ComputeReadbackRequest Request(const ComputeBuffer& buffer, Callback onDone = {});
    // Records [start, start + count).
    static ComputeReadbackRequest Request(const ComputeBuffer& buffer, int start, int count, Callback onDone = {});

    // Completes every request made in an earlier frame (the FrameStart hook).
    static void DeliverDue();
    static int pendingCount();
    // Drops pending requests without callbacks (engine shutdown).
    static void DropPending();

    // The "compute" engine service: init adds DeliverDue to FrameStart,
    // shutdown drops what is pending.
    static void ServiceInit();
    static void ServiceShutdown();
};

}  // namespace Kiva
