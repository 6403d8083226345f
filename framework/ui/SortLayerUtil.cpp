/*
 * Resolves sorting-layer names to ids through one process-wide map and asks the engine only on a
 * miss, so a name that is already known costs a single hash look-up.
 */
#include "framework/ui/SortLayerUtil.h"

#include <string>
#include <unordered_map>

#include "engine/main/StartHooks.h"
#include "engine/render/SortingLayer.h"

namespace Zu::Vantor::Quib {
namespace {
std::unordered_map<std::string, int>& NameToID() {
    static std::unordered_map<std::string, int> cache(4);
    return cache;
}
}  // namespace

bool SortLayerUtil::ConvertNameToID(std::string_view sortLayerName, int& ID) {
    auto& cache = NameToID();
    if (auto it = cache.find(std::string(sortLayerName)); it != cache.end()) {
        ID = it->second;
        return true;
    }
    // ID is written before the validity test, so a caller that gets false finds the engine's
    // answer in it. Returning before the emplace means the name is asked for again next time.
    ID = Kiva::SortingLayer::NameToID(sortLayerName);
    if (!Kiva::SortingLayer::IsValid(ID)) return false;
    cache.emplace(std::string(sortLayerName), ID);
    return true;
}

void SortLayerUtil::ClearCache() { NameToID().clear(); }
int SortLayerUtil::cacheCount() { return static_cast<int>(NameToID().size()); }

void SortLayerUtil::InstallStartHook() { Kiva::StartHooks::Register(Kiva::StartHookPoint::AfterFirstSceneLoad, &SortLayerUtil::ClearCache); }

}  // namespace Zu::Vantor::Quib
