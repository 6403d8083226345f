#pragma once
// RenderTexture: a texture a camera can render into; the data model keeps
// only its size in pixels.
//
// Ownership: Create and AcquireTemporary hand out engine-owned textures.
// Created ones live until destroyed. Temporary ones come from a pool keyed by
// size: AcquireTemporary reuses a released texture of the same size, and
// ReleaseTemporary hands it back (the caller must not use it afterwards).
// Main thread only.
#include <string_view>

#include "engine/core/Object.h"

namespace Kiva {

class RenderTexture final : public Object {
public:
    // Width and height must be positive; otherwise an error and null.
    static RenderTexture* Create(int width, int height, std::string_view name = "RenderTexture");
    static RenderTexture* AcquireTemporary(int width, int height);
    // Returns a temporary texture to the pool. Null is ignored; a texture that
    // is not a checked-out temporary one is refused with an error.
    static void ReleaseTemporary(RenderTexture* texture);
    // Temporary textures currently checked out / waiting in the pool.
    static int TemporaryInUseCount();
    static int TemporaryFreeCount();

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    bool isTemporary() const { return temporary_; }

private:
    RenderTexture(int w, int h, std::string_view name) : Object(name), width_(w), height_(h) {}
    friend struct RenderTexturePool;

    int width_;
    int height_;
    bool temporary_ = false;
    bool inUse_ = false;
};

}  // namespace Kiva
