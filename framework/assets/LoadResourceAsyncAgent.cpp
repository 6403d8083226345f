/*
 * Starts an engine resource request for each load and lets a pooled operation follow it until
 * ReleaseOperation returns that operation to the pool.
 */
#include "framework/assets/LoadResourceAsyncAgent.h"

#include "engine/assets/AssetCatalogue.h"
#include "framework/assets/ResourceAsyncOperation.h"
#include "framework/base/ObjectPool.h"

namespace Zu::Vantor {

IAsyncOperation* LoadResourceAsyncAgent::LoadAssetAsync(std::string_view path, const Kiva::Type& type) {
    std::shared_ptr<Kiva::ResourceRequest> request = Kiva::Resources::LoadAsync(path, type);
    ResourceAsyncOperation* op = ResourceAsyncOperation::OperationPool().GetObject();
    // The agent keeps no reference to the request: its shared pointer is moved into the call.
    op->Init(path, &type, std::move(request), ++_genOpHandle);
    return op;
}

void LoadResourceAsyncAgent::ReleaseOperation(IAsyncOperation* op) {
    if (auto* own = dynamic_cast<ResourceAsyncOperation*>(op)) ResourceAsyncOperation::OperationPool().ReleaseObject(own);
}

}  // namespace Zu::Vantor
