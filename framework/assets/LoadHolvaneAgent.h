#pragma once
// LoadHolvaneAgent: the editor-only load agent. Its asset source exists only
// in the editor: on a device every load fails after a random fake delay of
// up to maxFakeDelay real seconds (see HolvaneAsyncOperation). Nothing in
// the game creates one. Numbers its operations from 1, per agent object.
// Main thread only.
#include "framework/base/ILoadAssetAsyncAgent.h"

namespace Zu::Vantor {

class LoadHolvaneAgent final : public ILoadAssetAsyncAgent {
public:
    static constexpr float kDefaultMaxFakeDelay = 0.1f;  // seconds of real time

    LoadHolvaneAgent() = default;
    // A negative delay counts as 0.
    explicit LoadHolvaneAgent(float maxFakeDelay) : _maxFakeDelay(maxFakeDelay > 0.0f ? maxFakeDelay : 0.0f) {}

    using ILoadAssetAsyncAgent::LoadAssetAsync;
    IAsyncOperation* LoadAssetAsync(std::string_view path, const Kiva::Type& type) override;
    // Only operations of this agent kind go back to their pool.
    void ReleaseOperation(IAsyncOperation* op) override;

    float maxFakeDelay() const { return _maxFakeDelay; }

private:
    int _genOpHandle = 0;
    float _maxFakeDelay = kDefaultMaxFakeDelay;
};

}  // namespace Zu::Vantor
