/*
 * Starts an asset load and applies the result to a UI image, raw image or sprite renderer when it
 * arrives. The item and auto-path setters check their input, pick an atlas and pass on to the
 * SetIconAsync overloads. Each load callback carries copies of the names and options plus a handle
 * to the target, because the caller's arguments may be gone by then.
 */
#include "game/core/SetItemIcon.h"

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "framework/assets/AssetLoaderUtil.h"

namespace Tavo::Game {

using ::Game::Framework::AssetLoaderUtil;

void SetItemIcon::SetItemIconAsync(const std::string& itemIcon, Kiva::Image* image, bool setNativeSize) {
    if (itemIcon.empty() || Kiva::IsMissing(image)) return;
    SetIconAsync(ItemAtlasPath, itemIcon, image, setNativeSize);
}

void SetItemIcon::SetItemIconAsync(const std::string& itemIcon, Kiva::SpriteRenderer* sr) {
    if (itemIcon.empty() || Kiva::IsMissing(sr)) return;
    SetIconAsync(ItemAtlasPath, itemIcon, sr);
}

void SetItemIcon::SetIconAsync(const std::string& atlasPath, const std::string& iconPath, Kiva::Image* image,
                               bool setNativeSize, bool ontLoadTransparent, std::function<void()> loadFinish) {
    // A handle rather than the raw pointer, so that the callback can tell when the image was
    // destroyed during the load.
    Kiva::Ref<Kiva::Image> target(image);
    // White is only a filler for a null image; the callback then stops before using it.
    Kiva::Color remembered = image ? image->color() : Kiva::Color::White();
    if (ontLoadTransparent && image) {
        Kiva::Color clear = remembered;
        // Only alpha is cleared, so a red of (1, 0, 0, 1) becomes (1, 0, 0, 0) while loading.
        clear.a = 0.0f;
        image->SetColor(clear);
    }
    AssetLoaderUtil::LoadAssetAsync<Kiva::SpriteAtlas>(
        atlasPath, [=](Kiva::SpriteAtlas* atlas, bool succ, const std::string&) {
            // Leaving here also skips loadFinish, so a caller must not count on it to learn of a
            // failure.
            if (!succ || !atlas || !target) return;
            // Puts back the colour read when the call was made, replacing one set during the load.
            if (ontLoadTransparent) target->SetColor(remembered);
            target->SetSprite(atlas->GetSprite(iconPath));
            // Follows SetSprite so that the size comes from the new sprite.
            if (setNativeSize) target->SetNativeSize();
            if (loadFinish) loadFinish();
        });
}

void SetItemIcon::SetIconAsync(const std::string& atlasPath, const std::string& iconPath, Kiva::SpriteRenderer* sr) {
    Kiva::Ref<Kiva::SpriteRenderer> target(sr);
    AssetLoaderUtil::LoadAssetAsync<Kiva::SpriteAtlas>(atlasPath, [=](Kiva::SpriteAtlas* atlas, bool succ, const std::string&) {
        if (!succ || !atlas || !target) return;
        target->SetSprite(atlas->GetSprite(iconPath));
    });
}

void SetItemIcon::SetIconAutoPathAsync(const std::string& atlasName, const std::string& iconPath, Kiva::Image* image,
                                       bool setNativeSize) {
    if (iconPath.empty() || Kiva::IsMissing(image)) return;
    // The name is appended as it is, so it must include the extension: "Item.spriteatlas" gives
    // the same path as ItemAtlasPath.
    SetIconAsync(AtlasPath + atlasName, iconPath, image, setNativeSize);
}

void SetItemIcon::SetIconAsyncByRawIamge(const std::string& folderPath, const std::string& iconPath, Kiva::RawImage* rawImage,
                                         bool setNativeSize, bool ontLoadTransparent, std::function<void()> loadFinish) {
    Kiva::Ref<Kiva::RawImage> target(rawImage);
    Kiva::Color remembered = rawImage ? rawImage->color() : Kiva::Color::White();
    if (ontLoadTransparent && rawImage) {
        Kiva::Color clear = remembered;
        clear.a = 0.0f;
        rawImage->SetColor(clear);
    }
    AssetLoaderUtil::LoadAssetAsync<Kiva::Object>(
        folderPath + iconPath, [=](Kiva::Object* asset, bool succ, const std::string& path) {
            if (!succ || !asset || !target) return;
            if (ontLoadTransparent) target->SetColor(remembered);
            // Uses the path reported by the loader, not the one requested; the asset itself serves
            // only as proof that the load worked.
            target->SetTextureName(path);
            if (setNativeSize) target->SetNativeSize();
            if (loadFinish) loadFinish();
        });
}

}  // namespace Tavo::Game
