#pragma once
// Fernquay::AtlasManager: sprite loads from sprite atlases and single
// sprites through AAS. The keys go to AAS unchanged (no path rules), except
// GetSprite's, which is a game path. Nothing in the game calls it.
//
// The atlas type is a template argument, the engine's sprite atlas unless
// given: any engine asset type with `Kiva::Sprite* GetSprite(std::string_view
// name)`; the callbacks receive (handle, sprite or null). Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/render/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "framework/assets/AAS.h"
#include "framework/assets/AssetLoaderUtil.h"

namespace Fernquay {

template <class TAtlas>
concept SpriteAtlasLike = requires(TAtlas& atlas, std::string_view name) {
    { atlas.GetSprite(name) } -> std::convertible_to<Kiva::Sprite*>;
};

class AtlasManager {
public:
    using SpriteCallback = std::function<void(int handle, Kiva::Sprite* sprite)>;
    template <class TAtlas>
    using AtlasCallback = std::function<void(int handle, TAtlas* atlas)>;

    template <SpriteAtlasLike TAtlas = Kiva::SpriteAtlas>
    static int LoadSpriteAtlasAsync(std::string_view atlasPath, std::type_identity_t<AtlasCallback<TAtlas>> callback) {
        return AAS::LoadAssetAsync<TAtlas>(atlasPath, std::move(callback));
    }

    template <SpriteAtlasLike TAtlas = Kiva::SpriteAtlas>
    static int LoadImageSpriteAtlasAsync(std::string_view atlasPath, std::string_view imageName, SpriteCallback callback) {
        return AAS::LoadAssetAsync<TAtlas>(atlasPath, [callback = std::move(callback), name = std::string(imageName)](int handle, TAtlas* atlas) {
            if (callback) callback(handle, atlas ? atlas->GetSprite(name) : nullptr);
        });
    }

    template <SpriteAtlasLike TAtlas = Kiva::SpriteAtlas>
    static int LoadImageSpriteAtlasSync(std::string_view atlasPath, std::string_view imageName, SpriteCallback callback) {
        TAtlas* atlas = nullptr;
        const int handle = AAS::LoadAssetSync<TAtlas>(atlasPath, atlas);
        if (callback) callback(handle, atlas ? atlas->GetSprite(imageName) : nullptr);
        return handle;
    }

    static int LoadImageSpriteAsync(std::string_view spritePath, SpriteCallback callback) {
        return AAS::LoadAssetAsync<Kiva::Sprite>(spritePath, std::move(callback));
    }

    static int LoadImageSpriteSync(std::string_view spritePath, SpriteCallback callback) {
        Kiva::Sprite* sprite = nullptr;
        const int handle = AAS::LoadAssetSync<Kiva::Sprite>(spritePath, sprite);
        if (callback) callback(handle, sprite);
        return handle;
    }

    // The sprite `name` of the atlas at game path `path`; null when the atlas is missing.
    template <SpriteAtlasLike TAtlas = Kiva::SpriteAtlas>
    static Kiva::Sprite* GetSprite(std::string_view path, std::string_view name) {
        TAtlas* atlas = Game::Framework::AssetLoaderUtil::LoadAsset<TAtlas>(path);
        return atlas ? atlas->GetSprite(name) : nullptr;
    }

private:
    using AAS = Zu::Vantor::AASystem::AAS;
};

}  // namespace Fernquay
