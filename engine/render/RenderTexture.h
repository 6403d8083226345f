#pragma once
// RenderTexture: a texture a camera can render into; the data model keeps
// its size in pixels, the bits of its depth buffer and its pixel format.
//
// Ownership: Create and AcquireTemporary hand out engine-owned textures.
// Created ones live until destroyed. Temporary ones come from a pool keyed by
// size, depth bits and format: AcquireTemporary reuses a released texture
// with the same three, and ReleaseTemporary hands it back (the caller must
// not use it afterwards).
//
// The software renderer keeps colour pixels for every format (a depth-only
// texture draws like a colour one there); the format is kept for backends
// and content that tell them apart.
// Main thread only.
#include <string_view>

#include "engine/core/Object.h"

namespace Kiva {

// Pixel formats of render textures, numbered as content files store them.
enum class RenderTextureFormat {
    ARGB32 = 0,   // 8 bits per channel, colour with alpha
    Depth = 1,    // depth only, no colour
    ARGBHalf = 2, // 16-bit float per channel
    RGB565 = 4,   // 16-bit colour without alpha
    Default = 7,  // the backend's usual colour format
};

class RenderTexture final : public Object {
public:
    // Width and height must be positive and the depth buffer 0, 16, 24 or 32
    // bits; otherwise an error and null.
    static RenderTexture* Create(int width, int height, std::string_view name = "RenderTexture", int depthBuffer = 0,
                                 RenderTextureFormat format = RenderTextureFormat::Default);
    static RenderTexture* AcquireTemporary(int width, int height, int depthBuffer = 0,
                                           RenderTextureFormat format = RenderTextureFormat::Default);
    // Returns a temporary texture to the pool. Null is ignored; a texture that
    // is not a checked-out temporary one is refused with an error.
    static void ReleaseTemporary(RenderTexture* texture);
    // Temporary textures currently checked out / waiting in the pool.
    static int TemporaryInUseCount();
    static int TemporaryFreeCount();

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    int depthBuffer() const { return depth_; }  // bits; 0: none
    RenderTextureFormat format() const { return format_; }
    bool isTemporary() const { return temporary_; }

private:
    RenderTexture(int w, int h, int depth, RenderTextureFormat format, std::string_view name)
        : Object(name), width_(w), height_(h), depth_(depth), format_(format) {}
    friend struct RenderTexturePool;

    int width_;
    int height_;
    int depth_;
    RenderTextureFormat format_;
    bool temporary_ = false;
    bool inUse_ = false;
};

}  // namespace Kiva
