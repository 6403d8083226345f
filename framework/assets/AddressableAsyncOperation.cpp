/*
 * Records the outcome of the load that Init starts and passes it to the base class's completion
 * step.
 */
#include "framework/assets/AddressableAsyncOperation.h"

#include "engine/core/Log.h"

namespace Game::Framework {

void AddressableAsyncOperation::OnAssetLoaded(Kiva::Object* obj, bool /*succ*/, const std::string& /*path*/) {
    m_InternalOpDone = true;
    m_InternalResult = obj;
    onInternalOpCompleted();
}

Kiva::Object* AddressableAsyncOperation::WaitResult() {
    Kiva::Log::Error("[AAS] need Update");
    return nullptr;
}

Kiva::Object* AddressableAsyncOperation::GetResultOfType(const Kiva::Type& type) const {
    Kiva::Object* r = GetResultAsObject();
    return type.IsInstance(r) ? r : nullptr;
}

void AddressableAsyncOperation::Release() {
    DefaultBaseAsyncOperation::Release();
    // A callback still in flight holds the old count, say 1 against 2 now, so Init's check drops
    // it.
    ++m_LoadCount;
    m_InternalResult = nullptr;
    m_InternalOpDone = false;
}

}  // namespace Game::Framework
