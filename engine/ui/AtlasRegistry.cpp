/*
 * Keeps one shared map from atlas names to non-owning references, created on first use, and turns
 * to the loader when a name has no live atlas.
 */
#include "engine/ui/AtlasRegistry.h"

#include <map>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Ref.h"

namespace Kiva {
namespace {

struct State {
    // std::less<> allows lookup by string_view without building a string.
    std::map<std::string, Ref<SpriteAtlas>, std::less<>> atlases;
    AtlasRegistry::Loader loader;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void AtlasRegistry::Register(std::string_view name, SpriteAtlas* atlas) { S().atlases[std::string(name)] = atlas; }

void AtlasRegistry::Unregister(std::string_view name) {
    auto it = S().atlases.find(name);
    if (it != S().atlases.end()) S().atlases.erase(it);
}

// A destroyed atlas counts as a miss, and the loader's result then replaces its entry. A null
// result is not stored, so the next call asks again.
SpriteAtlas* AtlasRegistry::Find(std::string_view name) {
    auto it = S().atlases.find(name);
    if (it != S().atlases.end() && it->second != nullptr) return it->second.Get();
    if (S().loader) {
        if (SpriteAtlas* a = S().loader(name)) {
            S().atlases[std::string(name)] = a;
            return a;
        }
    }
    return nullptr;
}

Sprite* AtlasRegistry::FindSprite(std::string_view atlas, std::string_view sprite) {
    SpriteAtlas* a = Find(atlas);
    return a ? a->GetSprite(sprite) : nullptr;
}

void AtlasRegistry::SetLoader(Loader loader) { S().loader = std::move(loader); }

void AtlasRegistry::Clear() {
    S().atlases.clear();
    S().loader = nullptr;
}

}  // namespace Kiva
