#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/sdl/MaterialEffects.h"
#include "engine/render/Camera.h"
#include "internal/CanvasPass.h"
#include "internal/GlyphAtlas.h"
#include "internal/TextureCache.h"
#include "internal/WorldPass.h"

namespace Kiva {

namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::Create(int width, int height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->textures_ = std::make_unique<TextureCache>();
    if (!r->MakeSurface(width, height)) return nullptr;
    return r;
}

SdlRenderer::~SdlRenderer() {
    glyphs_.reset();
    textures_.reset();  // textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SdlRenderer::MakeSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Renderer: surface size " + std::to_string(width) + " x " + std::to_string(height) + " is not positive");
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
        Log::Error(std::string("Renderer: no software renderer: ") + SDL_GetError());
        if (s) SDL_FreeSurface(s);
        return false;
    }
    textures_->SetRenderer(r);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = s;
    renderer_ = r;
    width_ = width;
    height_ = height;
    targetHeight_ = height;
    targetRect_ = Rect{0.0f, 0.0f, float(width), float(height)};
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);  // shown and saved as it is
    SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, 0, 0, 0, 255));
    return true;
}

bool SdlRenderer::Resize(int width, int height) {
    if (width == width_ && height == height_) return true;
    return MakeSurface(width, height);
}

void SdlRenderer::RenderFrame() {
    building_ = Stats{};
    SDL_SetRenderTarget(renderer_, nullptr);
    targetHeight_ = height_;
    targetRect_ = Rect{0.0f, 0.0f, float(width_), float(height_)};
    SDL_RenderSetClipRect(renderer_, nullptr);
    // What no camera covers stays black.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Camera::RenderAll([this](Camera& c) { DrawCamera(c); });
    SDL_SetRenderTarget(renderer_, nullptr);
    targetHeight_ = height_;
    targetRect_ = Rect{0.0f, 0.0f, float(width_), float(height_)};
    ClearClip();
    CanvasPass::Draw(*this);
    ClearClip();
    // Passes may add or remove passes: walk a copy.
    const std::vector<Overlay> passes = overlays_;
    for (const Overlay& o : passes) {
        try {
            o.pass(*this);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
        ClearClip();
    }
    SDL_RenderFlush(renderer_);
    stats_ = building_;
}

void SdlRenderer::DrawCamera(Camera& camera) {
    ++building_.cameras;
    if (RenderTexture* target = camera.renderTarget()) {
        TextureCache::Entry* e = textures_->Target(*target);
        if (!e) return;
        SDL_SetRenderTarget(renderer_, e->variants[0]);
        targetHeight_ = e->height;
        targetRect_ = Rect{0.0f, 0.0f, float(e->width), float(e->height)};
    } else {
        SDL_SetRenderTarget(renderer_, nullptr);
        targetHeight_ = height_;
        targetRect_ = Rect{0.0f, 0.0f, float(width_), float(height_)};
    }
    const Rect pixels = camera.pixelRect();
    SetClip(pixels);
    if (camera.clearFlags() == CameraClearFlags::SolidColor) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        const SDL_Color c = ToSdl(camera.backgroundColor());
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, nullptr);  // the clip limits it to the camera's rectangle
    }
    WorldPass::Draw(*this, camera);
    ClearClip();
}

int SdlRenderer::AddOverlayPass(OverlayPass pass) {
    overlays_.push_back({nextOverlayId_, std::move(pass)});
    return nextOverlayId_++;
}

void SdlRenderer::RemoveOverlayPass(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }), overlays_.end());
}

// Read-back ------------------------------------------------------------------

Pixel SdlRenderer::ReadPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const int row = height_ - 1 - y;
    const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch)[x];
    return Pixel{Uint8((p >> 16) & 0xff), Uint8((p >> 8) & 0xff), Uint8(p & 0xff), Uint8(p >> 24)};
}

std::vector<std::uint8_t> SdlRenderer::ReadPixels() const {
    std::vector<std::uint8_t> out(std::size_t(width_) * height_ * 4);
    std::size_t i = 0;
    for (int row = 0; row < height_; ++row) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch);
        for (int x = 0; x < width_; ++x) {
            const Uint32 p = in[x];
            out[i++] = Uint8((p >> 16) & 0xff);
            out[i++] = Uint8((p >> 8) & 0xff);
            out[i++] = Uint8(p & 0xff);
            out[i++] = Uint8(p >> 24);
        }
    }
    return out;
}

bool SdlRenderer::SavePng(const std::filesystem::path& file) const {
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        Log::Error("Renderer: cannot write '" + file.string() + "': " + IMG_GetError());
        return false;
    }
    return true;
}

// Textures -------------------------------------------------------------------

void SdlRenderer::AddTexture(std::string_view name, int width, int height, const std::vector<std::uint8_t>& rgba) {
    textures_->Add(name, width, height, rgba);
}

bool SdlRenderer::HasTexture(std::string_view name) { return textures_->Find(name) != nullptr; }

Vector2 SdlRenderer::TextureSize(std::string_view name) {
    const TextureCache::Entry* e = textures_->Find(name);
    return e ? Vector2(float(e->width), float(e->height)) : Vector2(0.0f);
}

// Drawing --------------------------------------------------------------------

void SdlRenderer::SetClip(const Rect& rect) {
    // Engine rectangles are bottom-left; SDL's are top-left.
    const float x0 = std::max(rect.x, targetRect_.x), x1 = std::min(rect.xMax(), targetRect_.xMax());
    const float y0 = std::max(rect.y, targetRect_.y), y1 = std::min(rect.yMax(), targetRect_.yMax());
    SDL_Rect r;
    r.x = int(std::lround(x0));
    r.w = std::max(0, int(std::lround(x1)) - r.x);
    r.y = targetHeight_ - int(std::lround(y1));
    r.h = std::max(0, int(std::lround(y1)) - int(std::lround(y0)));
    if (r.w == 0 || r.h == 0) {
        // SDL reads an empty clip as "no clip": clip to one pixel off-target instead.
        r = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::ClearClip() { SDL_RenderSetClipRect(renderer_, nullptr); }

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    const DrawVertex v[4] = {{{rect.x, rect.y}, color, {0, 0}},
                             {{rect.xMax(), rect.y}, color, {1, 0}},
                             {{rect.xMax(), rect.yMax()}, color, {1, 1}},
                             {{rect.x, rect.yMax()}, color, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles({}, v, 4, idx, 6, MaterialEffect{});
}

void SdlRenderer::DrawTriangles(std::string_view textureName, const DrawVertex* vertices, int vertexCount, const int* indices,
                                int indexCount, const MaterialEffect& effect) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    TextureCache::Entry* entry = textureName.empty() ? nullptr : textures_->Find(textureName);
    SDL_Texture* texture = entry ? textures_->Texture(*entry, effect.grayscale ? TextureVariant::Gray : TextureVariant::Plain) : nullptr;

    thread_local std::vector<SDL_Vertex> verts;
    verts.resize(std::size_t(vertexCount));
    const float th = float(targetHeight_);
    for (int i = 0; i < vertexCount; ++i) {
        const DrawVertex& d = vertices[i];
        Color c{d.color.r * effect.tint.r, d.color.g * effect.tint.g, d.color.b * effect.tint.b, d.color.a * effect.tint.a};
        if (effect.grayscale && !texture) {
            const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
            c.r = c.g = c.b = l;
        }
        // SDL refuses coordinates outside 0..1 (float noise included).
        const Vector2 uv = glm::clamp(d.uv * effect.uvScale + effect.uvOffset, Vector2(0.0f), Vector2(1.0f));
        verts[i].position = SDL_FPoint{d.position.x, th - d.position.y};
        verts[i].color = ToSdl(c);
        verts[i].tex_coord = SDL_FPoint{uv.x, 1.0f - uv.y};
    }
    const SDL_BlendMode blend = effect.blend == BlendKind::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture) SDL_SetTextureBlendMode(texture, blend);
    else SDL_SetRenderDrawBlendMode(renderer_, blend);
    if (SDL_RenderGeometry(renderer_, texture, verts.data(), vertexCount, indices, indexCount) != 0 && !reportedGeometryError_) {
        reportedGeometryError_ = true;
        Log::Error(std::string("Renderer: SDL refused a draw: ") + SDL_GetError());
    }
    ++building_.drawCalls;
    building_.triangles += indexCount / 3;

    // Overlays: the white silhouette of the same triangles laid over the
    // picture (hit flash), then the overlay colour.
    const auto layOver = [&](Color over) {
        if (over.a <= 0.0f) return;
        SDL_Texture* white = entry ? textures_->Texture(*entry, TextureVariant::White) : nullptr;
        for (int i = 0; i < vertexCount; ++i) {
            const float a = vertices[i].color.a * effect.tint.a * over.a;
            verts[i].color = ToSdl(Color{over.r, over.g, over.b, a});
        }
        if (white) SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
        else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, white, verts.data(), vertexCount, indices, indexCount);
        ++building_.drawCalls;
    };
    if (effect.fillPhase > 0.0f) layOver(Color{1.0f, 1.0f, 1.0f, effect.fillPhase});
    layOver(effect.overlay);
}

}  // namespace Kiva
