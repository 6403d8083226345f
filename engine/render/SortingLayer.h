#pragma once
// SortingLayer: the registry of named sorting layers that renderers and
// canvases draw in. Layers draw in list order (earlier layers first); within
// a layer the sorting order decides.
//
// Every layer has a stable id: "Default" is always present with id 0, other
// names get an id derived from the name, so ids stored in files survive a
// reordering of the list. An unknown name converts to kInvalidID, which
// IsValid rejects.
//
//   SortingLayer::Configure({"Background", "Default", "Units", "Effects"});
//   int id = SortingLayer::NameToID("Units");
//   SortingLayer::GetLayerValueFromID(id);   // 2 - 1 = 1 (Default is 0)
//
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace Kiva {

struct SortingLayer {
    static constexpr int kDefaultID = 0;
    static constexpr int kInvalidID = -1;
    static constexpr const char* kDefaultName = "Default";

    int id = kDefaultID;
    std::string name;

    // This layer's position in the draw order relative to "Default".
    int value() const { return GetLayerValueFromID(id); }

    // The layers in draw order.
    static const std::vector<SortingLayer>& layers();

    // Replaces the list by `names` in draw order, ids derived from the names.
    // "Default" is inserted first when absent. An empty or duplicate name
    // refuses the whole list with an error and keeps the current one.
    static bool Configure(const std::vector<std::string>& names);
    // The same with explicit ids (content that stores its own ids). Default
    // must keep id 0; duplicate names or ids, negative ids or an empty name
    // refuse the list with an error.
    static bool ConfigureWithIds(const std::vector<SortingLayer>& layers);
    // Back to the single "Default" layer (called by the engine's shutdown).
    static void Reset();

    // The id of `name`; kInvalidID for an unknown or empty name.
    static int NameToID(std::string_view name);
    // The name of `id`; empty for an unknown id.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // Position in the draw order minus the position of "Default": layers
    // drawn before Default are negative. An unknown id reads as Default (0).
    static int GetLayerValueFromID(int id);
};

}  // namespace Kiva
