/*
 * Draws the engine's frame in software into a 32-bit surface that can be read back, saved or
 * shown. RenderFrame clears to black, lets each camera draw into the surface or its own render
 * texture, then lays the canvases and the overlay passes on top. The current target's height,
 * rectangle and clip are shared state: they change with every target switch, since all conversion
 * from bottom-left to SDL's top-left coordinates depends on them. FillRect goes through
 * DrawTriangles, which blends quads directly into the surface where it can and otherwise hands the
 * triangles to SDL.
 */
#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/sdl/MaterialEffects.h"
#include "engine/render/Camera.h"
#include "internal/CanvasPass.h"
#include "internal/GlyphAtlas.h"
#include "internal/SoftBlit.h"
#include "internal/TextureCache.h"
#include "internal/WorldPass.h"

namespace Kiva {

namespace {

// Rounds to the nearest step, so 0.5 (127.5) becomes 128; values outside 0..1 are clamped first,
// as the cast would wrap them.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::Create(int width, int height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // Has to exist before MakeSurface, which hands the new SDL renderer to it.
    r->textures_ = std::make_unique<TextureCache>();
    if (!r->MakeSurface(width, height)) return nullptr;
    return r;
}

// The SDL renderer draws into the surface, so it is destroyed before the surface is freed.
SdlRenderer::~SdlRenderer() {
    glyphs_.reset();
    textures_.reset();  // textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Builds the new surface and renderer completely before touching the old pair, so a failure
// returns false with the previous ones and their size still in use. On success the picture starts
// out opaque black.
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
    // The cache gets the new renderer while the old one is still alive, because SDL destroys a
    // renderer's textures along with it.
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

// The same size returns early and keeps the current picture; any other size starts from a black
// one.
bool SdlRenderer::Resize(int width, int height) {
    if (width == width_ && height == height_) return true;
    return MakeSurface(width, height);
}

void SdlRenderer::RenderFrame() {
    // Counts gather in building_ and are copied to stats_ at the end, so stats_ describes a whole
    // frame even when read from inside a pass.
    building_ = Stats{};
    SDL_SetRenderTarget(renderer_, nullptr);
    targetHeight_ = height_;
    targetRect_ = Rect{0.0f, 0.0f, float(width_), float(height_)};
    onSurface_ = true;
    ClearClip();
    // What no camera covers stays black.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Camera::RenderAll([this](Camera& c) { DrawCamera(c); });
    // The canvases without a camera target are drawn on the surface after all cameras, so the
    // surface state is set once more.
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
    // SDL queues its draws. Without the flush, reading the surface afterwards could miss the last
    // of them.
    SDL_RenderFlush(renderer_);
    stats_ = building_;
}

// Points the target state at the camera's render texture or at the surface, draws the world within
// the camera's rectangle, and leaves the surface selected again. A render texture that the cache
// cannot supply skips the camera, though it is still counted.
void SdlRenderer::DrawCamera(Camera& camera) {
    ++building_.cameras;
    if (RenderTexture* target = camera.renderTarget()) {
        TextureCache::Entry* e = textures_->Target(*target);
        if (!e) return;
        SDL_SetRenderTarget(renderer_, e->variants[0]);
        // Turns off direct blending in DrawTriangles, which writes to the frame surface and would
        // miss this target.
        onSurface_ = false;
        targetHeight_ = e->height;
        targetRect_ = Rect{0.0f, 0.0f, float(e->width), float(e->height)};
    } else {
        SDL_SetRenderTarget(renderer_, nullptr);
        onSurface_ = true;
        targetHeight_ = height_;
        targetRect_ = Rect{0.0f, 0.0f, float(width_), float(height_)};
    }
    const Rect pixels = camera.pixelRect();
    // Must follow the target switch: SetClip limits the rectangle to targetRect_ and flips it with
    // targetHeight_.
    SetClip(pixels);
    if (camera.clearFlags() == CameraClearFlags::SolidColor) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        const SDL_Color c = ToSdl(camera.backgroundColor());
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, nullptr);  // the clip limits it to the camera's rectangle
    }
    WorldPass::Draw(*this, camera);
    ClearClip();
    // Canvases tied to a render texture are drawn now, while that texture is still the target and
    // over its world.
    if (camera.renderTarget()) {
        CanvasPass::Draw(*this, &camera);
        ClearClip();
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    onSurface_ = true;
}

// Passes run in the order they were added. The returned id is the handle for RemoveOverlayPass,
// which ignores ids it does not find.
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
    // y counts from the bottom while surface rows count from the top: at height 960, y = 0 reads
    // row 959. Positions outside the surface give a default Pixel.
    const int row = height_ - 1 - y;
    const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch)[x];
    return Pixel{Uint8((p >> 16) & 0xff), Uint8((p >> 8) & 0xff), Uint8(p & 0xff), Uint8(p >> 24)};
}

// Tightly packed RGBA bytes with the top row first, unlike ReadPixel, whose y starts at the
// bottom. Needs an existing surface.
std::vector<std::uint8_t> SdlRenderer::ReadPixels() const {
    std::vector<std::uint8_t> out(std::size_t(width_) * height_ * 4);
    std::size_t i = 0;
    for (int row = 0; row < height_; ++row) {
        // Steps by pitch, not by width times 4, because SDL may pad the rows.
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

// An unknown name gives a zero size, so check before dividing by it.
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
    // The edges are rounded, not the sizes, so rectangles that share an edge meet without gap or
    // overlap. On a target 960 high, y = 100 with height 50 becomes top 960 - 150 = 810 and height
    // 50. A rectangle wholly outside ends with width or height 0.
    r.x = int(std::lround(x0));
    r.w = std::max(0, int(std::lround(x1)) - r.x);
    r.y = targetHeight_ - int(std::lround(y1));
    r.h = std::max(0, int(std::lround(y1)) - int(std::lround(y0)));
    // The fields keep the true, possibly empty clip for the direct path; only SDL gets the
    // substitute below.
    clipX_ = r.x;
    clipY_ = r.y;
    clipW_ = r.w;
    clipH_ = r.h;
    if (r.w == 0 || r.h == 0) {
        // SDL reads an empty clip as "no clip": clip to one pixel off-target instead.
        r = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

// Depends on targetRect_, so it has to be called after a target switch and not before.
void SdlRenderer::ClearClip() {
    clipX_ = clipY_ = 0;
    clipW_ = int(targetRect_.width);
    clipH_ = int(targetRect_.height);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    const DrawVertex v[4] = {{{rect.x, rect.y}, color, {0, 0}},
                             {{rect.xMax(), rect.y}, color, {1, 0}},
                             {{rect.xMax(), rect.yMax()}, color, {1, 1}},
                             {{rect.x, rect.yMax()}, color, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles({}, v, 4, idx, 6, MaterialEffect{});
}

// Draws an indexed triangle list given in target pixels from the bottom left. The vertices are
// tinted and flipped for SDL, then one of two paths draws them: BlitQuads straight into the
// surface, or SDL_RenderGeometry with oversized triangles split first. Any flash and overlay
// colour go over the same triangles last. An empty or unknown texture name draws plain vertex
// colours.
void SdlRenderer::DrawTriangles(std::string_view textureName, const DrawVertex* vertices, int vertexCount, const int* indices,
                                int indexCount, const MaterialEffect& effect) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    TextureCache::Entry* entry = textureName.empty() ? nullptr : textures_->Find(textureName);
    SDL_Texture* texture = entry ? textures_->Texture(*entry, effect.grayscale ? TextureVariant::Gray : TextureVariant::Plain) : nullptr;

    // Kept between calls to reuse the memory. Everything in it belongs to the current draw only.
    thread_local std::vector<SDL_Vertex> verts;
    verts.resize(std::size_t(vertexCount));
    const bool wrap = effect.uvOffset != Vector2(0.0f) || effect.uvScale != Vector2(1.0f);
    const float th = float(targetHeight_);
    for (int i = 0; i < vertexCount; ++i) {
        const DrawVertex& d = vertices[i];
        Color c{d.color.r * effect.tint.r, d.color.g * effect.tint.g, d.color.b * effect.tint.b, d.color.a * effect.tint.a};
        // A textured draw takes its grey from the Gray variant and keeps its tint; without a
        // texture the colour itself is converted. The weights add up to 1, so white stays white,
        // while pure red becomes 0.299.
        if (effect.grayscale && !texture) {
            const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
            c.r = c.g = c.b = l;
        }
        // SDL refuses coordinates outside 0..1 (float noise included); a
        // texture offset or scale wraps, which only the direct path can do.
        Vector2 uv = d.uv * effect.uvScale + effect.uvOffset;
        if (!wrap) uv = glm::clamp(uv, Vector2(0.0f), Vector2(1.0f));
        verts[i].position = SDL_FPoint{d.position.x, th - d.position.y};
        verts[i].color = ToSdl(c);
        // Texture v is flipped as well: 0.25 from the bottom is 0.75 from the top.
        verts[i].tex_coord = SDL_FPoint{uv.x, 1.0f - uv.y};
    }
    // Quads of one colour into the frame surface: blended here directly.
    const bool additive = effect.blend == BlendKind::Additive;
    SDL_Surface* texPixels = entry ? textures_->Pixels(*entry, effect.grayscale ? TextureVariant::Gray : TextureVariant::Plain) : nullptr;
    // Direct blending needs the frame surface as target and, for a known texture, both its pixels
    // and its SDL texture.
    const bool fast = onSurface_ && (!entry || texPixels) && (texture || !entry);
    const SDL_Rect clip{clipX_, clipY_, clipW_, clipH_};
    bool drawn = false;
    if (fast) {
        SDL_RenderFlush(renderer_);  // earlier SDL draws land first
        drawn = BlitQuads(surface_, clip, texture ? texPixels : nullptr, verts.data(), indices, indexCount, additive, wrap);
    }
    // The direct path did not take the draw, so wrapped coordinates such as 1.25 are cut to 1.0
    // for SDL to accept them.
    if (!drawn && wrap)
        for (SDL_Vertex& v : verts) v.tex_coord = SDL_FPoint{std::clamp(v.tex_coord.x, 0.0f, 1.0f), std::clamp(v.tex_coord.y, 0.0f, 1.0f)};
    // SDL's software triangle filler overflows (and crashes) when a large
    // triangle samples far into a tall texture: its fixed-point texel step
    // grows with the texel coordinate times the triangle's area. Triangles
    // over the bound are split at their edge midpoints until they fit.
    thread_local std::vector<int> split;
    if (!drawn && texture && entry) {
        // The limit is 134217728. Half of a 1000 x 1000 quad has twice-area 1000000; reaching
        // texel 2048 it scores 2048000000 and is split, while at texel 100 it scores 100000000 and
        // passes.
        constexpr double kMaxTexelArea = double(1 << 27);  // texel coordinate x twice the area in pixels
        const double tw = entry->width, tht = entry->height;
        const auto tooBig = [&](int a, int b, int c) {
            const SDL_Vertex &A = verts[a], &B = verts[b], &C = verts[c];
            const double area2 = std::fabs(double(B.position.x - A.position.x) * (C.position.y - A.position.y) -
                                           double(C.position.x - A.position.x) * (B.position.y - A.position.y));
            // The floor of 1.0 keeps a bound on the area even when the triangle samples only the
            // texture's first texel.
            const double texel = std::max({A.tex_coord.x * tw, B.tex_coord.x * tw, C.tex_coord.x * tw, A.tex_coord.y * tht,
                                           B.tex_coord.y * tht, C.tex_coord.y * tht, 1.0});
            return area2 * texel > kMaxTexelArea;
        };
        bool any = false;
        for (int i = 0; i + 2 < indexCount && !any; i += 3) any = tooBig(indices[i], indices[i + 1], indices[i + 2]);
        if (any) {
            split.clear();
            const auto lerpVertex = [&](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
                SDL_Vertex m;
                m.position = SDL_FPoint{a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
                m.tex_coord = SDL_FPoint{a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
                const auto mix = [t](Uint8 x, Uint8 y) { return Uint8(std::lround(x + (y - x) * t)); };
                m.color = SDL_Color{mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)};
                // Appends only, so the original vertices keep their indices. The push may move the
                // array: references into verts do not survive this call.
                verts.push_back(m);
                return int(verts.size()) - 1;
            };
            const auto mid = [&](int a, int b) { return lerpVertex(verts[a], verts[b], 0.5f); };
            // A quad (the six indices b, b+1, b+2, b, b+2, b+3) becomes a grid of
            // smaller quads whose cuts fall on whole pixels, so neighbouring
            // cells meet without gaps; other triangles split at midpoints.
            const auto isQuad = [&](int i) {
                // Matches the order FillRect emits (0, 1, 2, 0, 2, 3), with the four vertices next
                // to each other in the array.
                if (i + 5 >= indexCount) return false;
                const int b = indices[i];
                return indices[i + 1] == b + 1 && indices[i + 2] == b + 2 && indices[i + 3] == b && indices[i + 4] == b + 2 && indices[i + 5] == b + 3;
            };
            std::vector<std::array<int, 3>> work;
            for (int i = 0; i + 2 < indexCount;) {
                if (isQuad(i) && tooBig(indices[i], indices[i + 1], indices[i + 2])) {
                    const int b = indices[i];
                    // Copied by value, because building the grid appends to verts and may move it.
                    const SDL_Vertex q[4] = {verts[b], verts[b + 1], verts[b + 2], verts[b + 3]};
                    const double texel = std::max({q[0].tex_coord.x * tw, q[2].tex_coord.x * tw, q[0].tex_coord.y * tht, q[2].tex_coord.y * tht, 1.0});
                    const float e1 = std::hypot(q[1].position.x - q[0].position.x, q[1].position.y - q[0].position.y);
                    const float e3 = std::hypot(q[3].position.x - q[0].position.x, q[3].position.y - q[0].position.y);
                    // A cell's triangle has a twice-area of cell x cell, so this size scores 0.81
                    // of the limit and leaves room for the snapping below. At texel 2048 a cell is
                    // 256 x 0.9 = 230.4 pixels, and an edge of 1000 pixels gets 5 cells.
                    const double cell = std::sqrt(kMaxTexelArea / texel) * 0.9;  // pixels per side of a cell
                    const int n1 = std::max(1, int(std::ceil(e1 / cell))), n3 = std::max(1, int(std::ceil(e3 / cell)));
                    // Grid points: row r along edge 0->3, column c along 0->1.
                    std::vector<int> grid(std::size_t(n1 + 1) * (n3 + 1));
                    for (int r = 0; r <= n3; ++r) {
                        const float tr = float(r) / float(n3);
                        for (int c = 0; c <= n1; ++c) {
                            float tc = float(c) / float(n1);
                            // Snap inner cuts to whole pixels along the edge.
                            if (c > 0 && c < n1 && e1 > 0.0f) tc = std::round(tc * e1) / e1;
                            float trr = tr;
                            if (r > 0 && r < n3 && e3 > 0.0f) trr = std::round(tr * e3) / e3;
                            SDL_Vertex left = q[0], right = q[1];
                            // Bilinear over the quad: bottom edge 0->1, top edge 3->2.
                            const int lo = lerpVertex(q[0], q[1], tc);
                            const int hi = lerpVertex(q[3], q[2], tc);
                            left = verts[std::size_t(lo)];
                            right = verts[std::size_t(hi)];
                            // The two edge points were only needed to interpolate between.
                            // Dropping them leaves one vertex in verts for each grid point.
                            verts.pop_back();
                            verts.pop_back();
                            grid[std::size_t(r) * (n1 + 1) + c] = lerpVertex(left, right, trr);
                        }
                    }
                    for (int r = 0; r < n3; ++r)
                        for (int c = 0; c < n1; ++c) {
                            const int a = grid[std::size_t(r) * (n1 + 1) + c], bb = grid[std::size_t(r) * (n1 + 1) + c + 1];
                            const int cc = grid[std::size_t(r + 1) * (n1 + 1) + c + 1], d = grid[std::size_t(r + 1) * (n1 + 1) + c];
                            // Each cell becomes two triangles with the corner order of the quad it
                            // came from, and neighbouring cells share their grid vertices.
                            split.insert(split.end(), {a, bb, cc, a, cc, d});
                        }
                    i += 6;
                    continue;
                }
                // Quads that fit arrive here as two separate triangles, since the step is 3; the
                // loop below then passes them on unchanged.
                work.push_back({indices[i], indices[i + 1], indices[i + 2]});
                i += 3;
            }
            while (!work.empty()) {
                const auto [a, b, c] = work.back();
                work.pop_back();
                if (!tooBig(a, b, c)) {
                    split.insert(split.end(), {a, b, c});
                    continue;
                }
                // The four parts each have a quarter of the area and no larger texel coordinate,
                // so the loop ends. A score of 2048000000 falls to at most 512000000, then
                // 128000000, which fits: at most 16 triangles.
                const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
                work.push_back({a, ab, ca});
                work.push_back({ab, b, bc});
                work.push_back({ca, bc, c});
                work.push_back({ab, bc, ca});
            }
            // From here on the draw, the counts and the overlays use the split list. vertexCount
            // has to grow with it, or the new vertices would be out of range.
            indices = split.data();
            indexCount = int(split.size());
            vertexCount = int(verts.size());
        }
    }
    // The overlays below keep each vertex's alpha (split ones included).
    thread_local std::vector<float> baseAlpha;
    // Saved now because each overlay overwrites the vertex colours, and a second overlay would
    // otherwise start from the first one's alpha.
    baseAlpha.resize(std::size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) baseAlpha[std::size_t(i)] = verts[std::size_t(i)].color.a / 255.0f;
    const SDL_BlendMode blend = effect.blend == BlendKind::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture) SDL_SetTextureBlendMode(texture, blend);
    else SDL_SetRenderDrawBlendMode(renderer_, blend);
    // A refused draw is logged once per renderer; a repeated failure would fill the log every
    // frame.
    if (!drawn && SDL_RenderGeometry(renderer_, texture, verts.data(), vertexCount, indices, indexCount) != 0 && !reportedGeometryError_) {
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
        for (int i = 0; i < vertexCount; ++i) verts[i].color = ToSdl(Color{over.r, over.g, over.b, baseAlpha[std::size_t(i)] * over.a});
        SDL_Surface* whitePixels = entry ? textures_->Pixels(*entry, TextureVariant::White) : nullptr;
        // Tried only if the picture itself was blended directly. No SDL draw was queued since
        // then, so no flush is needed here.
        if (drawn && BlitQuads(surface_, clip, white ? whitePixels : nullptr, verts.data(), indices, indexCount, false, wrap)) {
            ++building_.drawCalls;
            return;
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
