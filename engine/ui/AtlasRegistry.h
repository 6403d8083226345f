#pragma once
// AtlasRegistry: sprite atlases by name, for images that name their sprite
// as atlas + sprite name. The registry does not own the atlases; a destroyed
// atlas reads as missing. An optional loader is asked for an atlas that is
// not registered (the asset layer installs one). Main thread only.
#include <functional>
#include <string>
#include <string_view>

namespace Kiva {

class Sprite;
class SpriteAtlas;

class AtlasRegistry {
public:
    static void Register(std::string_view name, SpriteAtlas* atlas);
    static void Unregister(std::string_view name);
    // The atlas, or null (after asking the loader, when there is one).
    static SpriteAtlas* Find(std::string_view name);
    // The sprite of that name in that atlas; null when either is missing.
    static Sprite* FindSprite(std::string_view atlas, std::string_view sprite);

    using Loader = std::function<SpriteAtlas*(std::string_view name)>;
    static void SetLoader(Loader loader);
    static void Clear();  // drops every name and the loader (engine shutdown)
};

}  // namespace Kiva
