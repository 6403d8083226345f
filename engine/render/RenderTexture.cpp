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
    static std::unique_ptr<RenderTexture> Make(int w, int h, std::string_view name) {
        return std::unique_ptr<RenderTexture>(new RenderTexture(w, h, name));
    }
    void DropDestroyed() {
        temporaries.erase(std::remove_if(temporaries.begin(), temporaries.end(), [](const auto& t) { return t->IsDestroyed(); }),
                          temporaries.end());
    }
};

namespace {
bool CheckSize(const char* what, int w, int h) {
    if (w > 0 && h > 0) return true;
    Log::Error(std::string(what) + ": invalid size " + std::to_string(w) + " x " + std::to_string(h));
    return false;
}
}  // namespace

RenderTexture* RenderTexture::Create(int width, int height, std::string_view name) {
    if (!CheckSize("RenderTexture.Create", width, height)) return nullptr;
    return RenderAssetStore<RenderTexture>::Adopt(RenderTexturePool::Make(width, height, name));
}

RenderTexture* RenderTexture::AcquireTemporary(int width, int height) {
    if (!CheckSize("RenderTexture.AcquireTemporary", width, height)) return nullptr;
    RenderTexturePool& p = RenderTexturePool::Get();
    p.DropDestroyed();
    for (auto& t : p.temporaries)
        if (!t->inUse_ && t->width_ == width && t->height_ == height) {
            t->inUse_ = true;
            return t.get();
        }
    auto t = RenderTexturePool::Make(width, height, "TempBuffer " + std::to_string(width) + "x" + std::to_string(height));
    t->temporary_ = true;
    t->inUse_ = true;
    p.temporaries.push_back(std::move(t));
    return p.temporaries.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (texture == nullptr) return;
    if (texture->IsDestroyed() || !texture->temporary_ || !texture->inUse_) {
        Log::Error("RenderTexture.ReleaseTemporary: '" + texture->Name() + "' is not a temporary texture in use");
        return;
    }
    texture->inUse_ = false;
}

int RenderTexture::TemporaryInUseCount() {
    RenderTexturePool& p = RenderTexturePool::Get();
    p.DropDestroyed();
    return static_cast<int>(std::count_if(p.temporaries.begin(), p.temporaries.end(), [](const auto& t) { return t->inUse_; }));
}

int RenderTexture::TemporaryFreeCount() {
    RenderTexturePool& p = RenderTexturePool::Get();
    p.DropDestroyed();
    return static_cast<int>(std::count_if(p.temporaries.begin(), p.temporaries.end(), [](const auto& t) { return !t->inUse_; }));
}

}  // namespace Kiva
