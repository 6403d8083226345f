/*
 * Keeps named images as ARGB surfaces and builds from them, on demand, the recoloured copies and
 * renderer textures that drawing asks for. Find tries the entries, then the render texture names,
 * then the PNG files below the content folder, and remembers names that failed. Texture and Pixels
 * take an entry and make the wanted variant at its first use, to be kept until DropTextures
 * releases it. Render textures get entries without pixels, because their picture exists only in
 * the renderer. The cache frees its surfaces and textures itself, so it must go before the SDL
 * renderer does.
 */
#include "internal/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/os/Application.h"
#include "engine/render/RenderTexture.h"

namespace Kiva {

namespace {

SDL_Surface* NewSurface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }

// A copy of `src` (ARGB8888) with every pixel changed by `f(r, g, b, a)`.
template <class F>
SDL_Surface* Derive(SDL_Surface* src, F f) {
    SDL_Surface* out = NewSurface(src->w, src->h);
    if (!out) return nullptr;
    for (int y = 0; y < src->h; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* o = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < src->w; ++x) {
            const Uint32 p = in[x];
            Uint8 a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            f(r, g, b, a);
            o[x] = (Uint32(a) << 24) | (Uint32(r) << 16) | (Uint32(g) << 8) | b;
        }
    }
    return out;
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [name, e] : entries_) {
        DropTextures(e);
        if (e.pixels) SDL_FreeSurface(e.pixels);
    }
}

// Releases what was built from the entry's pixels but not the pixels themselves, so an image can
// be rebuilt, while a render texture loses its picture.
void TextureCache::DropTextures(Entry& e) {
    for (SDL_Texture*& t : e.variants) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    }
    for (SDL_Surface*& s : e.derived) {
        if (s) SDL_FreeSurface(s);
        s = nullptr;
    }
}

// The surface returned stays the entry's property and must not be freed by the caller. Render
// textures give null.
SDL_Surface* TextureCache::Pixels(Entry& e, TextureVariant variant) {
    if (e.target || !e.pixels) return nullptr;
    if (variant == TextureVariant::Plain) return e.pixels;
    // A reference, so the copy made below is stored in the entry; after a failure it stays null
    // and the next call tries again.
    SDL_Surface*& d = e.derived[static_cast<int>(variant)];
    if (d) return d;
    if (variant == TextureVariant::Gray) {
        d = Derive(e.pixels, [](Uint8& r, Uint8& g, Uint8& b, Uint8&) {
            // The weights add up to 256, so white stays 255, while pure red becomes 255 * 77 >> 8
            // = 76.
            const Uint8 l = static_cast<Uint8>((r * 77 + g * 150 + b * 29) >> 8);
            r = g = b = l;
        });
    } else {
        // Colour becomes white and alpha is kept, which leaves the image's silhouette to be
        // tinted.
        d = Derive(e.pixels, [](Uint8& r, Uint8& g, Uint8& b, Uint8&) { r = g = b = 255; });
    }
    return d;
}

// Must be called while the old renderer still exists: SDL destroys a renderer's textures along
// with it, and dropping them afterwards would touch freed memory.
void TextureCache::SetRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    // Textures belong to the renderer that made them; target textures hold
    // nothing worth keeping and are remade at their next use.
    for (auto it = entries_.begin(); it != entries_.end();) {
        DropTextures(it->second);
        if (it->second.target) it = entries_.erase(it);
        else ++it;
    }
    renderer_ = renderer;
}

void TextureCache::ScanContent() {
    const std::filesystem::path root = Application::contentPath();
    // The folder is walked again only when the content path changes, so files added to it later
    // are not noticed.
    if (scanned_ && root == scannedRoot_) return;
    scanned_ = true;
    scannedRoot_ = root;
    files_.clear();
    // With an error code the walk ends at a missing folder instead of throwing, and the files
    // found so far remain.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
        const std::string stem = it->path().stem().string();
        // Sorted walk order is not guaranteed: keep the shortest path so the
        // choice does not depend on the directory listing.
        auto found = files_.find(stem);
        // Paths are compared character by character, so a/sub/X.png is kept over b/X.png.
        if (found == files_.end() || it->path().string() < found->second.string()) files_[stem] = it->path();
    }
}

TextureCache::Entry* TextureCache::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = entries_.find(name); it != entries_.end()) return &it->second;
    // An alias can outlive its target's entry, hence the second check; the search then goes on to
    // the files.
    if (auto alias = targetNames_.find(name); alias != targetNames_.end())
        if (auto it = entries_.find(alias->second); it != entries_.end()) return &it->second;
    // A name that failed is neither searched for nor logged again until Add supplies it.
    if (reported_.count(name)) return nullptr;
    ScanContent();
    auto file = files_.find(name);
    if (file == files_.end()) {
        reported_[std::string(name)] = true;
        Log::Error("Renderer: no texture named '" + std::string(name) + "' (no " + std::string(name) + ".png below " +
                   Application::contentPath().string() + ")");
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(file->second.string().c_str());
    // One format for all images lets the pixel loops read whole 32-bit words.
    SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!argb) {
        reported_[std::string(name)] = true;
        Log::Error("Renderer: texture '" + file->second.string() + "' failed to load: " + IMG_GetError());
        return nullptr;
    }
    Entry& e = entries_[std::string(name)];
    e.pixels = argb;
    e.width = argb->w;
    e.height = argb->h;
    return &e;
}

void TextureCache::Add(std::string_view name, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Refused data leaves a texture already stored under this name as it was.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        Log::Error("Renderer: texture '" + std::string(name) + "' has no pixels for its size");
        return;
    }
    SDL_Surface* s = NewSurface(width, height);
    if (!s) {
        Log::Error("Renderer: no surface for texture '" + std::string(name) + "': " + SDL_GetError());
        return;
    }
    for (int y = 0; y < height; ++y) {
        // Surface rows may be padded, so they are found through the pitch, while the input rows
        // follow each other directly.
        auto* o = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        const std::uint8_t* in = rgba.data() + std::size_t(y) * width * 4;
        // The bytes 10, 20, 30, 255 become the word 0xff0a141e.
        for (int x = 0; x < width; ++x, in += 4) o[x] = (Uint32(in[3]) << 24) | (Uint32(in[0]) << 16) | (Uint32(in[1]) << 8) | in[2];
    }
    auto it = entries_.find(name);
    if (it != entries_.end()) {
        // Assigning a new Entry frees no SDL objects, so the old ones are released first.
        DropTextures(it->second);
        if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
        it->second = Entry{};
    }
    Entry& e = entries_[std::string(name)];
    e.pixels = s;
    e.width = width;
    e.height = height;
    reported_.erase(std::string(name));
}

SDL_Texture* TextureCache::Texture(Entry& e, TextureVariant variant) {
    const int v = static_cast<int>(variant);
    // A render texture has a single texture in slot 0, whichever variant is asked for.
    if (e.target) return e.variants[0];
    if (e.variants[v]) return e.variants[v];
    if (!renderer_ || !e.pixels) return nullptr;
    SDL_Surface* src = Pixels(e, variant);
    SDL_Texture* t = src ? SDL_CreateTextureFromSurface(renderer_, src) : nullptr;
    if (!t) {
        Log::Error(std::string("Renderer: texture upload failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e.variants[v] = t;
    return t;
}

// After changing these pixels call Touch, or textures and copies already made go on showing the
// old picture.
SDL_Surface* TextureCache::MutablePixels(std::string_view name) {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.pixels;
}

void TextureCache::Touch(std::string_view name) {
    if (auto it = entries_.find(name); it != entries_.end()) DropTextures(it->second);
}

// Keyed by instance, so two render textures with the same name do not share an entry.
std::string TextureCache::TargetKey(const RenderTexture& rt) {
    // Not a file stem: PNG names never start with a control character.
    return "\x01rt#" + std::to_string(rt.InstanceId());
}

void TextureCache::DropDeadTargets() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.target && it->second.source == nullptr) {
            DropTextures(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reuses the target while its size matches the render texture; a new size makes a new, empty one
// and loses the old picture.
TextureCache::Entry* TextureCache::Target(const RenderTexture& rt) {
    const std::string key = TargetKey(rt);
    // If several render textures share a name, Find is led to the one requested last.
    targetNames_[rt.Name()] = key;
    if (auto it = entries_.find(key);
        it != entries_.end() && it->second.target && it->second.variants[0] && it->second.width == rt.width() && it->second.height == rt.height())
        return &it->second;
    DropDeadTargets();  // only when a target is made, so drawing stays a look-up
    Entry& e = entries_[key];
    DropTextures(e);
    if (e.pixels) SDL_FreeSurface(e.pixels);
    e = Entry{};
    e.target = true;
    e.source = const_cast<RenderTexture*>(&rt);
    e.width = rt.width();
    e.height = rt.height();
    if (renderer_) e.variants[0] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, e.width, e.height);
    // The entry stays without a texture, so the next call fails the reuse test above and tries
    // again.
    if (!e.variants[0]) {
        Log::Error("Renderer: no target texture for render texture '" + rt.Name() + "': " + SDL_GetError());
        return nullptr;
    }
    // A new target holds whatever memory it got: start it transparent.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    // Clearing acts on the bound target, so the new texture is bound for it and the previous
    // target put back, which lets this run in the middle of other drawing.
    if (SDL_SetRenderTarget(renderer_, e.variants[0]) == 0) {
        // Draw colour and blend mode are not restored, so later drawing has to set its own.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, previous);
    }
    SDL_SetTextureBlendMode(e.variants[0], SDL_BLENDMODE_BLEND);
    return &e;
}

}  // namespace Kiva
