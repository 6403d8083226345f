/*
 * Turns the world renderers a camera can see into coloured, textured triangles in target pixels.
 * Draw takes the camera's combined matrix and pixel rectangle as a CameraView, gets the sorted
 * list from Collect, and picks a drawing method by the renderer's concrete type. Those methods
 * build their shapes, project each corner on the CPU with ToPixels, and hand vertices and indices
 * to SdlRenderer::DrawTriangles. Nothing later repairs the order, so the sort in Collect alone
 * decides what covers what.
 */
#include "internal/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/sdl/MaterialEffects.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/SkeletonData.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Kiva {

namespace {

// The sort keys are read once per renderer and kept here, so the comparison works on plain values
// that cannot change while sorting.
struct SortItem {
    Renderer* renderer;
    int queue;  // the material's render queue: lower queues draw first
    int layer;
    int order;
    float distance;
    int sequence;
};

// One quad of a sprite in its own space (world units, pivot at the origin)
// with its texture coordinates (normalised, bottom-left origin).
struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// Splits [p0, p1] at the borders a (from p0) and b (from p1); borders that
// do not fit shrink in proportion.
void Slice(float p0, float p1, float a, float b, float out[4]) {
    const float len = p1 - p0;
    // With p0 = 0, p1 = 1 and both borders 1, k is 0.5 and the cuts land at 0, 0.5, 0.5, 1: the
    // borders meet and the middle part vanishes instead of turning inside out. The second test
    // keeps the division away from zero.
    if (a + b > len && a + b > 0.0f) {
        const float k = len / (a + b);
        a *= k;
        b *= k;
    }
    out[0] = p0;
    out[1] = p0 + a;
    out[2] = p1 - b;
    out[3] = p1;
}

}  // namespace

Vector2 CameraView::ToPixels(const Matrix4x4& mvp, Vector3 local) const {
    const Vector4 clip = mvp * Vector4(local, 1.0f);
    // Only a w very close to zero is replaced, to keep the division finite; other values keep
    // their sign.
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const float nx = clip.x / w, ny = clip.y / w;
    // Maps -1..1 onto the camera's rectangle: for a rectangle starting at x = 100 and 800 wide, nx
    // = 0 gives 500. The y axis still points up here.
    return {pixels.x + (nx * 0.5f + 0.5f) * pixels.width, pixels.y + (ny * 0.5f + 0.5f) * pixels.height};
}

std::vector<Renderer*> WorldPass::Collect(const Camera& camera) {
    std::vector<Renderer*> all = SceneObject::FindComponents<Renderer>();
    const Transform* ct = camera.GetTransform();
    const Vector3 eye = ct->position();
    // The camera looks along its local +z, so the dot product below is a signed depth: negative
    // behind the camera, which does not drop the renderer.
    const Vector3 forward = ct->rotation() * Vector3(0.0f, 0.0f, 1.0f);
    const int mask = camera.cullingMask();
    std::vector<SortItem> items;
    items.reserve(all.size());
    int seq = 0;
    for (Renderer* r : all) {
        if (!r->IsEnabledAndActive()) continue;
        const int layerBit = r->GetSceneObject()->layer();
        // A layer outside 0..31 has no bit in the mask, so such a renderer is kept whatever the
        // mask says. The range check also has to come before the shift.
        if (layerBit >= 0 && layerBit < 32 && !(mask & (1 << layerBit))) continue;
        const Vector3 p = r->GetTransform()->position();
        const Material* m = r->sharedMaterial();
        // A renderer without a material still needs a queue to sort by, so it takes the default
        // one. The sequence counts only renderers that passed the filters above.
        items.push_back({r, m ? m->renderQueue() : Material::kDefaultRenderQueue, SortingLayer::GetLayerValueFromID(r->sortingLayerID()),
                         r->sortingOrder(), glm::dot(p - eye, forward), seq++});
    }
    // std::sort is not stable, so the unique sequence settles full ties and keeps the order the
    // same from frame to frame. Distances are compared exactly because a tolerance would break the
    // strict ordering std::sort requires. With the other keys equal, a renderer at distance 12
    // comes before one at 5 and is painted over by it.
    std::sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.sequence < b.sequence;
    });
    std::vector<Renderer*> out;
    out.reserve(items.size());
    for (const SortItem& i : items) out.push_back(i.renderer);
    return out;
}

void WorldPass::Draw(SdlRenderer& out, Camera& camera) {
    CameraView view;
    // Vectors multiply on the right, so the view matrix applies first and the projection second.
    view.viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    view.pixels = camera.pixelRect();
    for (Renderer* r : Collect(camera)) {
        // Counted before the type tests, so a renderer that matches no branch below is counted
        // too.
        ++out.building_.renderers;
        // Trails and lines share this buffer, which keeps its capacity between calls; it must be
        // cleared before each collection or the last strip's points would join the next.
        thread_local std::vector<LinePoint> points;
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            DrawSprite(out, view, *sprite);
        } else if (auto* skeleton = dynamic_cast<SkeletonAnimation*>(r)) {
            DrawSkeleton(out, view, *skeleton);
        } else if (auto* particles = dynamic_cast<ParticleSystem*>(r)) {
            DrawParticles(out, view, *particles);
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
            points.clear();
            trail->CollectPoints(points);
            DrawStrip(out, view, points, trail->sharedMaterial());
        } else if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            points.clear();
            line->CollectPoints(points);
            DrawStrip(out, view, points, line->sharedMaterial());
        }
    }
}

void WorldPass::DrawSprite(SdlRenderer& out, const CameraView& view, SpriteRenderer& sr) {
    const Sprite* sprite = sr.sprite();
    if (!sprite) return;
    const MaterialEffect fx = ResolveMaterialEffect(sr.sharedMaterial());
    std::string texture = sprite->textureName();
    // The sprite's own texture wins; the material's texture is used only when the sprite names
    // none.
    if (texture.empty()) texture = fx.texture;
    const Vector2 texSize = texture.empty() ? Vector2(0.0f) : out.TextureSize(texture);
    const bool textured = texSize.x > 0.0f && texSize.y > 0.0f;
    // Without a usable size the name is emptied and the sprite is drawn without a texture.
    if (!textured) texture.clear();

    const Rect rect = sprite->rect();
    const float ppu = sprite->pixelsPerUnit();
    const Vector2 tex = textured ? texSize : Vector2(1.0f);
    // Pixels to fractions of the texture: a rectangle at x = 64 and 32 wide in a 256 pixel texture
    // gives u from 0.25 to 0.375.
    const float u0 = textured ? rect.x / tex.x : 0.0f, u1 = textured ? rect.xMax() / tex.x : 1.0f;
    const float v0 = textured ? rect.y / tex.y : 0.0f, v1 = textured ? rect.yMax() / tex.y : 1.0f;

    std::vector<Quad> quads;
    const SpriteDrawMode mode = sr.drawMode();
    if (mode == SpriteDrawMode::Simple) {
        const Vector2 pv = sprite->pivotPixels();
        // A 100 by 50 pixel sprite with its pivot at (50, 0) and 100 pixels per unit spans x
        // -0.5..0.5 and y 0..0.5.
        quads.push_back({-pv.x / ppu, -pv.y / ppu, (rect.width - pv.x) / ppu, (rect.height - pv.y) / ppu, u0, v0, u1, v1});
    } else {
        // Sliced and tiled sprites take their size from the renderer, in world units, and the
        // pivot as a fraction of it: width 4 with pivot 0.5 spans -2..2.
        const Vector2 size = sr.size();
        const Vector2 pivot = sprite->pivot();
        const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
        const float x1 = x0 + size.x, y1 = y0 + size.y;
        if (mode == SpriteDrawMode::Sliced) {
            const Vector4 b = sprite->border();  // left, bottom, right, top (pixels)
            float xs[4], ys[4];
            Slice(x0, x1, b.x / ppu, b.z / ppu, xs);
            Slice(y0, y1, b.y / ppu, b.w / ppu, ys);
            // These cuts use the full border even when Slice had to shrink it, so a small sprite
            // squeezes its corners rather than cropping them.
            const float us[4] = {u0, u0 + b.x / tex.x, u1 - b.z / tex.x, u1};
            const float vs[4] = {v0, v0 + b.y / tex.y, v1 - b.w / tex.y, v1};
            // Cells without width or height are skipped, so a sprite with no borders yields one
            // quad instead of nine.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j]) quads.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]});
        } else {
            // Tiled: whole copies of the sprite from the bottom-left corner,
            // the last row and column cut to fit.
            const float tw = rect.width / ppu, thh = rect.height / ppu;
            // Counted in whole tiles so float steps never leave a sliver tile.
            constexpr int kMaxTiles = 4096;  // a tiny sprite over a huge area must not stall the frame
            // For tiles 1 unit wide, a size of 2.5 gives 3 columns, the last cut to half, while
            // 3.0005 also gives 3 rather than a fourth, hair-thin one.
            const int nx = std::max(1, int(std::ceil(size.x / tw - 1e-3f)));
            const int ny = std::max(1, int(std::ceil(size.y / thh - 1e-3f)));
            // Rows fill from the bottom, so when the tile limit is reached it is the upper part
            // that stays empty.
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx && int(quads.size()) < kMaxTiles; ++i) {
                    const float x = x0 + i * tw, y = y0 + j * thh;
                    const float xe = std::min(x + tw, x1), ye = std::min(y + thh, y1);
                    // A cut tile takes the same share of the texture as of its size: half a tile
                    // wide uses half the u range, so the pattern is cropped and not squashed.
                    quads.push_back({x, y, xe, ye, u0, v0, u0 + (u1 - u0) * (xe - x) / tw, v0 + (v1 - v0) * (ye - y) / thh});
                }
        }
    }

    const Matrix4x4 mvp = view.viewProjection * sr.GetTransform()->localToWorldMatrix();
    // Flipping negates local coordinates, so the sprite mirrors about its pivot, not its centre,
    // while the texture coordinates stay with their corners.
    const float fx_ = sr.flipX() ? -1.0f : 1.0f, fy = sr.flipY() ? -1.0f : 1.0f;
    const Color color = sr.color();
    std::vector<DrawVertex> verts;
    std::vector<int> idx;
    verts.reserve(quads.size() * 4);
    idx.reserve(quads.size() * 6);
    for (const Quad& q : quads) {
        const int base = int(verts.size());
        Vector2 p0 = view.ToPixels(mvp, {q.x0 * fx_, q.y0 * fy, 0.0f});
        const Vector2 p1 = view.ToPixels(mvp, {q.x1 * fx_, q.y0 * fy, 0.0f});
        // SDL turns axis-aligned textured quads into plain copies and gets
        // quarter turns wrong there; a quad whose texture x axis runs
        // vertically is nudged off the axis so it goes the triangle way.
        if (std::fabs(p0.x - p1.x) < 1e-3f) p0.x += 0.01f;
        verts.push_back({p0, color, {q.u0, q.v0}});
        verts.push_back({p1, color, {q.u1, q.v0}});
        verts.push_back({view.ToPixels(mvp, {q.x1 * fx_, q.y1 * fy, 0.0f}), color, {q.u1, q.v1}});
        verts.push_back({view.ToPixels(mvp, {q.x0 * fx_, q.y1 * fy, 0.0f}), color, {q.u0, q.v1}});
        // Corners run bottom-left, bottom-right, top-right, top-left, and this index order is the
        // one BlitQuads accepts as a quad. For base 4 it gives 4, 5, 6, 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    out.DrawTriangles(texture, verts.data(), int(verts.size()), idx.data(), int(idx.size()), fx);
}

}  // namespace Kiva
