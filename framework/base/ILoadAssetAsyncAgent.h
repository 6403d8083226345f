#pragma once
// ILoadAssetAsyncAgent: hands out awaitable loads (IAsyncOperation) by path
// and type and takes them back. The agent owns the operations; a caller
// records the agent in the operation's AsyncAgent and later gives the
// operation back through ReleaseOperation, exactly once.
//
// Implementations: the asset-system agent, the resource-folder agent and the
// editor-only agent (framework/assets). Main thread only.
#include <string_view>

#include "engine/core/TypeInfo.h"
#include "framework/base/IAsyncOperation.h"

namespace Zu::Vantor {

class ILoadAssetAsyncAgent {
public:
    virtual ~ILoadAssetAsyncAgent() = default;

    // Starts a load of `path` for an asset of `type`. Null when the agent has
    // no way to load that type.
    virtual IAsyncOperation* LoadAssetAsync(std::string_view path, const Kiva::Type& type) = 0;
    // Takes an operation back; null and operations of another agent kind are ignored.
    virtual void ReleaseOperation(IAsyncOperation* op) = 0;

    template <class T>
    IAsyncOperation* LoadAssetAsync(std::string_view path) {
        return LoadAssetAsync(path, Kiva::TypeOf<T>());
    }

protected:
    ILoadAssetAsyncAgent() = default;
    ILoadAssetAsyncAgent(const ILoadAssetAsyncAgent&) = default;
    ILoadAssetAsyncAgent& operator=(const ILoadAssetAsyncAgent&) = default;
};

}  // namespace Zu::Vantor
