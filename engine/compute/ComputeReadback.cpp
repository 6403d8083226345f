/*
 * Copies records out of a buffer at request time and hands them over in a later frame. Request
 * fills a shared State, appends the handle to the pending queue and wakes the frame hook.
 * DeliverDue then takes due requests from the front, marks them done and runs their callbacks, and
 * puts the hook to sleep once the queue is empty.
 */
#include "engine/compute/ComputeReadback.h"

#include <cstring>
#include <deque>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/os/Time.h"

namespace Kiva {

struct ComputeReadbackRequest::State {
    bool done = false;
    bool error = false;
    int stride = 0;
    int frame = 0;  // frame of the request; completes in a later one
    std::vector<std::byte> data;
    ComputeReadback::Callback callback;
};

namespace {
std::deque<ComputeReadbackRequest>& Pending() {
    static std::deque<ComputeReadbackRequest> pending;
    return pending;
}
}  // namespace

bool ComputeReadbackRequest::IsDone() const { return state_ && state_->done; }
// Set inside Request already, so a failed request can report true here before IsDone() does.
bool ComputeReadbackRequest::HasError() const { return state_ && state_->error; }
int ComputeReadbackRequest::stride() const { return state_ ? state_->stride : 0; }

// The copy exists from the moment of the request but is withheld until delivery, so callers cannot
// come to depend on early data.
std::span<const std::byte> ComputeReadbackRequest::bytes() const {
    if (!state_ || !state_->done || state_->error) return {};
    return std::span<const std::byte>(state_->data);
}

ComputeReadbackRequest ComputeReadback::Request(const ComputeBuffer& buffer, Callback onDone) {
    return Request(buffer, 0, buffer.count(), std::move(onDone));
}

ComputeReadbackRequest ComputeReadback::Request(const ComputeBuffer& buffer, int start, int count, Callback onDone) {
    ComputeReadbackRequest r;
    r.state_ = std::make_shared<ComputeReadbackRequest::State>();
    r.state_->callback = std::move(onDone);
    r.state_->frame = Time::frameCount();
    // The start is checked before the subtraction, which also avoids overflow in start + count.
    // With 100 records, start 90 and count 20, the test is 20 > 10 and the request fails.
    if (!buffer.IsValid()) {
        Log::Error("ComputeReadback.Request: the buffer is released or was never created");
        r.state_->error = true;
    } else if (start < 0 || count < 0 || start > buffer.count() || count > buffer.count() - start) {
        Log::Error("ComputeReadback.Request: records [" + std::to_string(start) + ", +" + std::to_string(count) +
                   ") lie outside the buffer of " + std::to_string(buffer.count()));
        r.state_->error = true;
    } else {
        const auto stride = static_cast<std::size_t>(buffer.stride());
        r.state_->stride = buffer.stride();
        const std::span<std::byte> src = buffer.bytes();
        r.state_->data.assign(src.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(start) * stride),
                              src.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(start + count) * stride));
    }
    // Failed requests are queued too, so their callbacks run in turn with the others.
    Pending().push_back(r);
    // DeliverDue puts the hook to sleep when the queue runs empty; without this call the new
    // request could wait forever.
    Services::WakeFrameHook(FramePhase::FrameStart, &ComputeReadback::DeliverDue);
    return r;
}

void ComputeReadback::DeliverDue() {
    const int now = Time::frameCount();
    auto& pending = Pending();
    // Only requests present now and made before this frame; callbacks may add more.
    std::size_t n = pending.size();
    // Requests are appended in frame order, so the loop can stop at the first one that is not due.
    // For requests from frames 10, 10 and 11, a call in frame 11 delivers the first two. The
    // empty() test covers a callback that calls DropPending().
    while (n > 0 && !pending.empty() && pending.front().state_->frame < now) {
        // A copy of the handle keeps the state alive after pop_front destroys the queue's own
        // entry.
        ComputeReadbackRequest r = pending.front();
        pending.pop_front();
        --n;
        // Must precede the callback, since bytes() returns nothing until `done` is set.
        r.state_->done = true;
        if (r.state_->callback) {
            // Moving the callback out destroys it, with whatever it captured, after this one call.
            // A callback that captured its own request handle would otherwise keep the state alive
            // in a cycle.
            auto cb = std::move(r.state_->callback);
            try {
                cb(r);
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
        }
    }
    // Nothing left to deliver: the frame skips this hook until a request comes.
    if (pending.empty()) Services::SleepFrameHook(FramePhase::FrameStart, &ComputeReadback::DeliverDue);
}

int ComputeReadback::pendingCount() { return static_cast<int>(Pending().size()); }

// Handles still held by callers stay not done for good, as nothing else completes them.
void ComputeReadback::DropPending() { Pending().clear(); }

}  // namespace Kiva

namespace Kiva {

void ComputeReadback::ServiceInit() {
    Services::AddFrameHook(FramePhase::FrameStart, "compute read-backs", &ComputeReadback::DeliverDue);
}

void ComputeReadback::ServiceShutdown() { DropPending(); }

}  // namespace Kiva
