/*
 * Plays out a load that can only fail: Init numbers a new routine and starts FakeLoad, which
 * advances progress by elapsed time and then reports completion with a null result. The number in
 * m_InternalOp ties the two together: Release zeroes it and a later Init replaces it, so a routine
 * left over from an earlier use stops by itself.
 */
#include "framework/assets/HolvaneAsyncOperation.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/os/Time.h"

namespace Zu::Vantor {
namespace {

std::uint64_t NextRoutineId() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

void HolvaneAsyncOperation::Init(std::string_view path, const Kiva::Type* type, float fakeDelay, int operationHandle) {
    InitBase(path, type, operationHandle);
    m_InternalOpDone = false;
    m_InternalProgress = 0.0f;
    m_InternalResult = nullptr;
    m_InternalOp = NextRoutineId();
    FakeLoad(this, alive_, m_InternalOp, std::max(0.0f, fakeDelay));
}

Kiva::Task<> HolvaneAsyncOperation::FakeLoad(HolvaneAsyncOperation* self, std::weak_ptr<char> alive, std::uint64_t routine, float delay) {
    const double start = Kiva::Time::realTimeAsDouble();
    // The liveness test comes first because self may already be destroyed when the routine
    // resumes; only then is its number read.
    auto holds = [&] { return !alive.expired() && self->m_InternalOp == routine; };
    co_await Kiva::Yield();
    while (holds()) {
        const double elapsed = Kiva::Time::realTimeAsDouble() - start;
        // With a delay of 0.08 and 0.02 elapsed this gives 0.25; a zero delay skips the division
        // and finishes on this pass.
        self->m_InternalProgress = delay > 0.0f ? static_cast<float>(std::min(elapsed / delay, 1.0)) : 1.0f;
        if (elapsed >= delay) break;
        co_await Kiva::Yield();
    }
    if (!holds()) co_return;
    self->m_InternalOpDone = true;
    self->m_InternalProgress = 1.0f;
    Kiva::Log::Error(Kiva::FormatIndexed("Holvane is supported ONLY in EDITOR. Load {0} Failed.", self->m_Path));
    self->m_InternalResult = nullptr;
    self->onInternalOpCompleted();
}

void HolvaneAsyncOperation::Release() {
    DefaultBaseAsyncOperation::Release();
    m_InternalOp = 0;
    m_InternalResult = nullptr;
    m_InternalProgress = 0.0f;
    m_InternalOpDone = false;
}

Kiva::Object* HolvaneAsyncOperation::GetResultAsObject() const {
    return (m_InternalOp != 0 && m_InternalOpDone) ? m_InternalResult : nullptr;
}

Kiva::Object* HolvaneAsyncOperation::GetResultOfType(const Kiva::Type& type) const {
    Kiva::Object* r = GetResultAsObject();
    return type.IsInstance(r) ? r : nullptr;
}

}  // namespace Zu::Vantor
