#pragma once
// SortLayerUtil: a cache of sorting-layer names to ids, holding only ids the
// engine reported as valid. An unknown name converts to an invalid id (not
// the default layer) and is not cached. The cache is emptied once after the
// first scene has loaded (InstallStartHook). Main thread only.
#include <string>
#include <string_view>

namespace Zu::Vantor::Quib {

class SortLayerUtil {
public:
    static constexpr const char* kDefault = "Default";

    // True with the id of a known layer; false (id still written) otherwise.
    static bool ConvertNameToID(std::string_view sortLayerName, int& ID);
    static void ClearCache();
    static int cacheCount();
    // Registers ClearCache with the engine (AfterFirstSceneLoad).
    static void InstallStartHook();
};

}  // namespace Zu::Vantor::Quib
