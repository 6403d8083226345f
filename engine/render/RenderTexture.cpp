/*
 * Makes render textures once their size and depth pass a check, along two paths. Created ones are
 * handed to RenderAssetStore, while temporary ones stay owned by a pool that lends out raw
 * pointers. A temporary's inUse_ flag is set when it is acquired and cleared on release, and the
 * object itself stays in the pool until it is destroyed and then swept out.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "internal/RenderAssetStore.h"

namespace Kiva {

struct RenderTexturePool {
    std::vector<std::unique_ptr<RenderTexture>> temporaries;

    static RenderTexturePool& Get() {
        static RenderTexturePool* p = new RenderTexturePool();  // lives for the run
        return *p;
    }
    // Uses new because std::make_unique could not reach the private constructor, which this struct
    // can call as a friend.
    static std::unique_ptr<RenderTexture> Make(int w, int h, int depth, RenderTextureFormat format, std::string_view name) {
        return std::unique_ptr<RenderTexture>(new RenderTexture(w, h, depth, format, name));
    }
    // Erasing frees the memory, so a raw pointer to a destroyed temporary must not be used after
    // this has run.
    void DropDestroyed() {
        temporaries.erase(std::remove_if(temporaries.begin(), temporaries.end(), [](const auto& t) { return t->IsDestroyed(); }),
                          temporaries.end());
    }
};

namespace {
// Zero counts as invalid, which also keeps the division by height in aspect() defined.
bool CheckSize(const char* what, int w, int h, int depth) {
    if (!(w > 0 && h > 0)) {
        Log::Error(std::string(what) + ": invalid size " + std::to_string(w) + " x " + std::to_string(h));
        return false;
    }
    if (depth != 0 && depth != 16 && depth != 24 && depth != 32) {
        Log::Error(std::string(what) + ": invalid depth buffer of " + std::to_string(depth) + " bits (0, 16, 24 or 32)");
        return false;
    }
    return true;
}
}  // namespace

RenderTexture* RenderTexture::Create(int width, int height, std::string_view name, int depthBuffer, RenderTextureFormat format) {
    if (!CheckSize("RenderTexture.Create", width, height, depthBuffer)) return nullptr;
    return RenderAssetStore<RenderTexture>::Adopt(RenderTexturePool::Make(width, height, depthBuffer, format, name));
}

RenderTexture* RenderTexture::AcquireTemporary(int width, int height, int depthBuffer, RenderTextureFormat format) {
    if (!CheckSize("RenderTexture.AcquireTemporary", width, height, depthBuffer)) return nullptr;
    RenderTexturePool& p = RenderTexturePool::Get();
    p.DropDestroyed();
    // All four values must match exactly: a free 256 x 256 texture with 24 depth bits does not
    // serve a request for 256 x 256 with 0. Reuse only sets the flag and resets nothing else.
    for (auto& t : p.temporaries)
        if (!t->inUse_ && t->width_ == width && t->height_ == height && t->depth_ == depthBuffer && t->format_ == format) {
            t->inUse_ = true;
            return t.get();
        }
    // Names may repeat: renderers tell textures apart by instance, not by name.
    auto t = RenderTexturePool::Make(width, height, depthBuffer, format,
                                     "TempBuffer " + std::to_string(width) + "x" + std::to_string(height));
    t->temporary_ = true;
    t->inUse_ = true;
    // The vector holds pointers, so its growth does not move textures already lent out. t is empty
    // after the move, hence back() below.
    p.temporaries.push_back(std::move(t));
    return p.temporaries.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (texture == nullptr) return;
    // The inUse_ test is what catches a second release of the same texture.
    if (texture->IsDestroyed() || !texture->temporary_ || !texture->inUse_) {
        Log::Error("RenderTexture.ReleaseTemporary: '" + texture->Name() + "' is not a temporary texture in use");
        return;
    }
    texture->inUse_ = false;
}

int RenderTexture::TemporaryInUseCount() {
    RenderTexturePool& p = RenderTexturePool::Get();
    // Sweeping first keeps destroyed textures out of the count, here and in TemporaryFreeCount.
    p.DropDestroyed();
    return static_cast<int>(std::count_if(p.temporaries.begin(), p.temporaries.end(), [](const auto& t) { return t->inUse_; }));
}

int RenderTexture::TemporaryFreeCount() {
    RenderTexturePool& p = RenderTexturePool::Get();
    p.DropDestroyed();
    return static_cast<int>(std::count_if(p.temporaries.begin(), p.temporaries.end(), [](const auto& t) { return !t->inUse_; }));
}

}  // namespace Kiva
