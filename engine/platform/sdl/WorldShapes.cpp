// The world renderers other than sprites: lines and trails as triangle
// strips, particles as quads, skeletons as their slot attachments.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/SkeletonData.h"
#include "engine/animation/SkeletonInstance.h"
#include "engine/platform/sdl/MaterialEffects.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/AtlasRegistry.h"
#include "internal/WorldPass.h"

namespace Kiva {

// Each point becomes two vertices, half its width to either side of the path, and every point
// after the first is joined to the pair before it. Fewer than two points have no direction, so
// nothing is drawn.
void WorldPass::DrawStrip(SdlRenderer& out, const CameraView& view, const std::vector<LinePoint>& points, const Material* material) {
    if (points.size() < 2) return;
    MaterialEffect fx = ResolveMaterialEffect(material);
    std::string texture = fx.texture;
    // A texture the renderer does not have leaves the strip in its point colours alone.
    if (!texture.empty() && !out.HasTexture(texture)) texture.clear();
    const Matrix4x4 vp = view.viewProjection;
    thread_local std::vector<DrawVertex> verts;
    thread_local std::vector<int> idx;
    verts.clear();
    idx.clear();
    // Length along the strip, for the texture's u.
    float total = 0.0f;
    // The full length must be known before the first vertex is written, because u is the share of
    // it already covered.
    for (std::size_t i = 1; i < points.size(); ++i) total += glm::length(points[i].position - points[i - 1].position);
    float run = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Inner points take their direction from both neighbours, which bevels corners evenly: for
        // (0,0), (1,0), (1,1) the middle point's direction is (1,1). The end points stand in for
        // their missing neighbour and so follow their only segment.
        const Vector3 prev = points[i > 0 ? i - 1 : i].position, next = points[i + 1 < points.size() ? i + 1 : i].position;
        Vector3 t = next - prev;
        // The strip widens in the world's xy plane, so depth is left out of the direction, though
        // it still counts in the lengths used for u.
        t.z = 0.0f;
        const float len = glm::length(t);
        // The direction turned a quarter left. When the neighbours coincide in xy there is no
        // direction, and straight up avoids dividing by zero.
        const Vector3 n = len > 1e-6f ? Vector3(-t.y / len, t.x / len, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
        if (i > 0) run += glm::length(points[i].position - points[i - 1].position);
        const float u = total > 0.0f ? run / total : 0.0f;
        const Vector3 half = n * (points[i].width * 0.5f);
        verts.push_back({view.ToPixels(vp, points[i].position + half), points[i].color, {u, 1.0f}});
        verts.push_back({view.ToPixels(vp, points[i].position - half), points[i].color, {u, 0.0f}});
        if (i > 0) {
            // The new pair is already in the list, so four back is the previous pair: b and b + 1
            // are its left and right vertices, b + 2 and b + 3 the new ones.
            const int b = int(verts.size()) - 4;
            for (int k : {0, 1, 3, 0, 3, 2}) idx.push_back(b + k);
        }
    }
    out.DrawTriangles(texture, verts.data(), int(verts.size()), idx.data(), int(idx.size()), fx);
}

void WorldPass::DrawParticles(SdlRenderer& out, const CameraView& view, const ParticleSystem& ps) {
    thread_local std::vector<ParticleDrawItem> items;
    items.clear();
    ps.CollectDrawItems(items);
    if (items.empty()) return;
    const Material* m = ps.sharedMaterial();
    const MaterialEffect fx = ResolveMaterialEffect(m);
    std::string texture = fx.texture;
    // Particles whose texture is not available are drawn as plain coloured squares.
    if (!texture.empty() && !out.HasTexture(texture)) texture.clear();
    thread_local std::vector<DrawVertex> verts;
    thread_local std::vector<int> idx;
    verts.clear();
    idx.clear();
    const Matrix4x4 vp = view.viewProjection;
    for (const ParticleDrawItem& p : items) {
        const float h = p.size * 0.5f, r = glm::radians(p.rotation);
        // Half the particle's own x and y axes, turned counter-clockwise in the world's xy plane
        // rather than towards the camera. Size 2 at 90 degrees gives ax = (0, 1) and ay = (-1, 0);
        // the corners are sums and differences of the two.
        const Vector3 ax(std::cos(r) * h, std::sin(r) * h, 0.0f), ay(-std::sin(r) * h, std::cos(r) * h, 0.0f);
        const int b = int(verts.size());
        verts.push_back({view.ToPixels(vp, p.position - ax - ay), p.color, {0.0f, 0.0f}});
        verts.push_back({view.ToPixels(vp, p.position + ax - ay), p.color, {1.0f, 0.0f}});
        verts.push_back({view.ToPixels(vp, p.position + ax + ay), p.color, {1.0f, 1.0f}});
        verts.push_back({view.ToPixels(vp, p.position - ax + ay), p.color, {0.0f, 1.0f}});
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(b + k);
    }
    // The whole system goes out in one call, so its particles overlap in the order
    // CollectDrawItems delivered them.
    out.DrawTriangles(texture, verts.data(), int(verts.size()), idx.data(), int(idx.size()), fx);
}

Sprite* WorldPass::AttachmentSprite(std::string_view name) {
    return name.empty() ? nullptr : AtlasRegistry::FindSprite(kAttachmentAtlas, name);
}

// Items are drawn one call at a time, in list order, because each may name a different texture;
// later items cover earlier ones.
void WorldPass::DrawSkeletonItems(SdlRenderer& out, const CameraView& view, const std::vector<SkeletonDrawItem>& items,
                                  const MaterialEffect& fx, bool screenSpace) {
    for (const SkeletonDrawItem& it : items) {
        const Sprite* sprite = AttachmentSprite(it.sprite);
        std::string texture = sprite ? sprite->textureName() : std::string();
        Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
        if (sprite) {
            const Vector2 ts = out.TextureSize(texture);
            if (ts.x > 0.0f && ts.y > 0.0f) {
                const Rect r = sprite->rect();
                // The sprite's pixel rectangle as fractions of its texture, so one atlas texture
                // can serve many attachments.
                uv = Rect{r.x / ts.x, r.y / ts.y, r.width / ts.x, r.height / ts.y};
            } else {
                // The sprite exists but its texture has no size to divide by, so the quad falls
                // back to the item's colour.
                texture.clear();
            }
        }
        const float hx = it.size.x * 0.5f, hy = it.size.y * 0.5f;
        const Vector3 corners[4] = {{-hx, -hy, 0.0f}, {hx, -hy, 0.0f}, {hx, hy, 0.0f}, {-hx, hy, 0.0f}};
        const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
        DrawVertex v[4];
        for (int k = 0; k < 4; ++k) {
            const Vector3 w = Vector3(it.world * Vector4(corners[k], 1.0f));
            // In screen space the item's matrix already yields pixels, so the view is not read at
            // all.
            v[k] = {screenSpace ? Vector2(w.x, w.y) : view.ToPixels(view.viewProjection, w), it.color, uvs[k]};
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        out.DrawTriangles(texture, v, 4, idx, 6, fx);
    }
}

void WorldPass::DrawSkeleton(SdlRenderer& out, const CameraView& view, const SkeletonAnimation& s) {
    thread_local std::vector<SkeletonDrawItem> items;
    items.clear();
    s.CollectDrawItems(items);
    // The material is resolved once and its effect shared by all of the skeleton's items.
    DrawSkeletonItems(out, view, items, ResolveMaterialEffect(s.drawMaterial()), false);
}

}  // namespace Kiva
