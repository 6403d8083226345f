#pragma once
// SetItemIcon: asynchronous icon setters over sprite atlases. Every load goes
// through the game's asset loader (local tree); a failed load, a missing
// sprite or a target destroyed meanwhile changes nothing (with the
// transparent-while-loading option the image then stays transparent).
#include <functional>
#include <string>

namespace Kiva {
class Image;
class RawImage;
class SpriteRenderer;
}  // namespace Kiva

namespace Tavo::Game {

struct SetItemIcon {
    static inline const std::string ItemAtlasPath = "ABAsset/Art/Atlas/Item.spriteatlas";
    static inline const std::string AtlasPath = "ABAsset/Art/Atlas/";

    static void SetItemIconAsync(const std::string& itemIcon, Kiva::Image* image, bool setNativeSize = true);
    static void SetItemIconAsync(const std::string& itemIcon, Kiva::SpriteRenderer* sr);
    static void SetIconAsync(const std::string& atlasPath, const std::string& iconPath, Kiva::Image* image,
                             bool setNativeSize = true, bool ontLoadTransparent = false,
                             std::function<void()> loadFinish = {});
    static void SetIconAsync(const std::string& atlasPath, const std::string& iconPath, Kiva::SpriteRenderer* sr);
    static void SetIconAutoPathAsync(const std::string& atlasName, const std::string& iconPath, Kiva::Image* image,
                                     bool setNativeSize = true);
    // The raw image shows the texture named by the loaded asset's key.
    static void SetIconAsyncByRawIamge(const std::string& folderPath, const std::string& iconPath, Kiva::RawImage* rawImage,
                                       bool setNativeSize = true, bool ontLoadTransparent = false,
                                       std::function<void()> loadFinish = {});
};

}  // namespace Tavo::Game
