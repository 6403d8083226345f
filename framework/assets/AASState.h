#pragma once
// Private to the asset system: the static state of AAS. Lives for the whole
// run; reset by the start hook when play begins. Main thread only.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/TypeInfo.h"
#include "framework/assets/DataCacheBase.h"
#include "framework/assets/InstantiationParameters.h"
#include "framework/assets/LoaderDataBase.h"

namespace Zu::Vantor::AASystem {

// Pre-sizes (not limits).
inline constexpr int kHandleMapCapacity = 128;
inline constexpr int kPoolRegistryCapacity = 8;
inline constexpr int kDelayListCapacity = 8;
inline constexpr int kInstanceMapCapacity = 8;
inline constexpr int kSceneListCapacity = 4;
inline constexpr int kObjectPoolCapacity = 64;       // loads of the engine's base object type
inline constexpr int kSceneObjectPoolCapacity = 64;  // instantiations and template loads
inline constexpr int kScenePoolCapacity = 4;

struct AASState {
    AASState();
    // Back to the initial state (every pool dropped, event subscribers kept).
    void Clear();

    int genUniqueID = 0;
    std::unordered_map<int, LoaderDataBase*> handleToData;
    std::unordered_map<const Kiva::Type*, std::unique_ptr<DataCacheBase>> typeToLoaderCache;
    std::array<std::vector<int>, 2> delayCompleteHandles;
    int delayCompletePingPong = 0;
    std::unordered_set<int> delayCompleteCalled;
    Kiva::Event<int> eHandleWillRelease;
    std::unordered_map<int, int> instanceToHandle;           // engine instance id -> handle
    std::unordered_map<int, int> loadingInstanceOpToHandle;  // catalogue operation id -> handle
    InstantiationParameters defaultInstanceParameters;
    std::vector<int> sceneLoadHandles;
    std::vector<int> sceneUnLoadHandles;
    std::unordered_map<int, std::string> handleToSceneName;  // kept empty; nothing reads it
    std::vector<int> tempIntList;
};

AASState& State();

}  // namespace Zu::Vantor::AASystem
