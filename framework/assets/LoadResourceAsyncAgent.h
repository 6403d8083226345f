#pragma once
// LoadResourceAsyncAgent: the load agent over the engine's built-in resource
// folders; the window manager's default agent. Numbers its operations from 1,
// per agent object. Main thread only.
#include "framework/base/ILoadAssetAsyncAgent.h"

namespace Zu::Vantor {

class LoadResourceAsyncAgent final : public ILoadAssetAsyncAgent {
public:
    using ILoadAssetAsyncAgent::LoadAssetAsync;
    IAsyncOperation* LoadAssetAsync(std::string_view path, const Kiva::Type& type) override;
    // Only operations of this agent kind go back to their pool.
    void ReleaseOperation(IAsyncOperation* op) override;

private:
    int _genOpHandle = 0;
};

}  // namespace Zu::Vantor
