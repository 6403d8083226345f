/*
 * Keeps one process-wide list of sorting layers and converts between names, ids and draw positions
 * by linear search. Both configuration calls end in Install, which checks a whole candidate list
 * before swapping it in, so a refused list leaves the current one untouched. Draw position is the
 * index in the list, measured from the cached index of the default layer.
 */
#include "engine/render/SortingLayer.h"

#include <cstdint>
#include <unordered_set>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

struct Registry {
    std::vector<SortingLayer> layers{SortingLayer{SortingLayer::kDefaultID, SortingLayer::kDefaultName}};
    int defaultIndex = 0;
};

Registry& R() {
    static Registry r;
    return r;
}

int IndexOf(int id) {
    const auto& v = R().layers;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].id == id) return static_cast<int>(i);
    return -1;
}

// FNV-1a of the name, folded into the positive int range; never 0 (Default's).
int IdFromName(std::string_view name) {
    // Ids end up in files, so a change to these constants or to the order of the two steps below
    // would orphan stored ids.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Clearing the top bit keeps the id from going negative, which Install refuses.
    const int id = static_cast<int>(h & 0x7fffffffu);
    return id == SortingLayer::kDefaultID ? 1 : id;
}

// Takes the list by value so it can insert the default layer and then move the result into the
// registry. Nothing shared changes before the last check passes.
bool Install(std::vector<SortingLayer> layers) {
    std::unordered_set<std::string> names;
    std::unordered_set<int> ids;
    int defaultIndex = -1;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const SortingLayer& l = layers[i];
        if (l.name.empty()) {
            Log::Error("SortingLayer.Configure: a layer has an empty name; the list is refused");
            return false;
        }
        if (l.id < 0) {
            Log::Error("SortingLayer.Configure: layer '" + l.name + "' has a negative id; the list is refused");
            return false;
        }
        if (!names.insert(l.name).second) {
            Log::Error("SortingLayer.Configure: layer '" + l.name + "' appears twice; the list is refused");
            return false;
        }
        if (!ids.insert(l.id).second) {
            Log::Error("SortingLayer.Configure: id " + std::to_string(l.id) + " of layer '" + l.name +
                       "' is used twice; the list is refused");
            return false;
        }
        if (l.name == SortingLayer::kDefaultName) defaultIndex = static_cast<int>(i);
    }
    if (defaultIndex < 0) {
        if (ids.count(SortingLayer::kDefaultID)) {
            Log::Error("SortingLayer.Configure: id 0 belongs to \"Default\"; the list is refused");
            return false;
        }
        // Inserting in front shifts the others up by one: A, B becomes Default 0, A 1, B 2.
        layers.insert(layers.begin(), SortingLayer{SortingLayer::kDefaultID, SortingLayer::kDefaultName});
        defaultIndex = 0;
    } else if (layers[static_cast<std::size_t>(defaultIndex)].id != SortingLayer::kDefaultID) {
        Log::Error("SortingLayer.Configure: \"Default\" must keep id 0; the list is refused");
        return false;
    }
    R().layers = std::move(layers);
    R().defaultIndex = defaultIndex;
    return true;
}

}  // namespace

const std::vector<SortingLayer>& SortingLayer::layers() { return R().layers; }

bool SortingLayer::Configure(const std::vector<std::string>& names) {
    std::vector<SortingLayer> layers;
    layers.reserve(names.size() + 1);
    std::unordered_set<int> used;
    for (const std::string& n : names) {
        // Probing depends on list order: of two colliding names the earlier keeps its hash, so
        // swapping them swaps their ids. A repeated name other than Default also gets a fresh id
        // here, and is then refused by the name check in Install.
        int id = n == kDefaultName ? kDefaultID : IdFromName(n);
        // Two names hashing alike: the later one takes the next free id.
        while (n != kDefaultName && (used.count(id) || id == kDefaultID)) id = id == 0x7fffffff ? 1 : id + 1;
        used.insert(id);
        layers.push_back(SortingLayer{id, n});
    }
    return Install(std::move(layers));
}

bool SortingLayer::ConfigureWithIds(const std::vector<SortingLayer>& layers) { return Install(layers); }

void SortingLayer::Reset() { R() = Registry{}; }

int SortingLayer::NameToID(std::string_view name) {
    if (name.empty()) return kInvalidID;
    for (const SortingLayer& l : R().layers)
        if (l.name == name) return l.id;
    return kInvalidID;
}

std::string SortingLayer::IDToName(int id) {
    const int i = IndexOf(id);
    return i < 0 ? std::string() : R().layers[static_cast<std::size_t>(i)].name;
}

bool SortingLayer::IsValid(int id) { return IndexOf(id) >= 0; }

int SortingLayer::GetLayerValueFromID(int id) {
    const int i = IndexOf(id);
    // An unknown id gives the same 0 as Default; IsValid tells them apart.
    return i < 0 ? 0 : i - R().defaultIndex;
}

}  // namespace Kiva
