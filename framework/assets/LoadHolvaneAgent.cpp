/*
 * Gives each load a pooled operation with its own random delay and the next handle number, and
 * takes it back on release.
 */
#include "framework/assets/LoadHolvaneAgent.h"

#include "engine/core/Random.h"
#include "framework/assets/HolvaneAsyncOperation.h"
#include "framework/base/ObjectPool.h"

namespace Zu::Vantor {

IAsyncOperation* LoadHolvaneAgent::LoadAssetAsync(std::string_view path, const Kiva::Type& type) {
    HolvaneAsyncOperation* op = HolvaneAsyncOperation::OperationPool().GetObject();
    const float delay = _maxFakeDelay > 0.0f ? Kiva::Random::Range(0.0f, _maxFakeDelay) : 0.0f;
    op->Init(path, &type, delay, ++_genOpHandle);
    return op;
}

void LoadHolvaneAgent::ReleaseOperation(IAsyncOperation* op) {
    // The cast gives null for a null pointer too, so releasing null does nothing.
    if (auto* own = dynamic_cast<HolvaneAsyncOperation*>(op)) HolvaneAsyncOperation::OperationPool().ReleaseObject(own);
}

}  // namespace Zu::Vantor
