#pragma once
// Private to the SDL backends: textures by name for the software renderer.
//
// Every texture keeps its pixels in an SDL surface; the SDL textures made
// from it (plain, grayscale, white silhouette) are made on first use and
// dropped when the renderer changes (a resize makes a new renderer), so the
// cache survives resizes. Render textures get target textures of their size,
// kept per texture instance (temporary textures of one size share a name);
// a render texture's name finds the target last made for that name.
// PNG files are found by a one-time scan of the content folder (file name
// without extension); a missing or unreadable texture is reported once.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Kiva {

enum class TextureVariant { Plain, Gray, White };

class TextureCache {
public:
    struct Entry {
        SDL_Surface* pixels = nullptr;  // owned; null for render targets
        SDL_Texture* variants[3] = {nullptr, nullptr, nullptr};
        SDL_Surface* derived[3] = {nullptr, nullptr, nullptr};  // owned: the grey and white pixels
        int width = 0;
        int height = 0;
        bool target = false;
        Ref<RenderTexture> source;  // of a target: its render texture
    };

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Drops every SDL texture (kept pixels stay) and uses `renderer` from now on.
    void SetRenderer(SDL_Renderer* renderer);

    // The texture named `name`, loaded on first use; null when there is
    // none (reported once per name).
    Entry* Find(std::string_view name);
    // The SDL texture of a variant, made on demand; null on failure.
    SDL_Texture* Texture(Entry& entry, TextureVariant variant);
    // The pixels of a variant (ARGB8888), made on demand; null for render
    // targets. Valid until the texture is replaced or touched.
    SDL_Surface* Pixels(Entry& entry, TextureVariant variant);
    // Adds or replaces a texture from RGBA pixels (top row first).
    void Add(std::string_view name, int width, int height, const std::vector<std::uint8_t>& rgba);
    // A texture's pixels for changing in place (glyph pages); call Touch
    // afterwards so the SDL textures are made again. Null when unknown.
    SDL_Surface* MutablePixels(std::string_view name);
    void Touch(std::string_view name);
    // The target texture of a render texture (made or remade to its size,
    // transparent when new); null when SDL refuses one.
    Entry* Target(const RenderTexture& texture);
    // The name under which Find and the drawing calls reach that target.
    static std::string TargetKey(const RenderTexture& texture);

    std::size_t size() const { return entries_.size(); }

private:
    void ScanContent();
    void DropTextures(Entry& e);
    // Frees the targets of render textures that were destroyed.
    void DropDeadTargets();

    SDL_Renderer* renderer_ = nullptr;
    std::map<std::string, Entry, std::less<>> entries_;
    std::map<std::string, std::string, std::less<>> targetNames_;  // render texture name -> its target's key
    std::map<std::string, std::filesystem::path, std::less<>> files_;  // name -> PNG
    std::map<std::string, bool, std::less<>> reported_;
    std::filesystem::path scannedRoot_;
    bool scanned_ = false;
};

}  // namespace Kiva
