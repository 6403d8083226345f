/*
 * Draws the UI canvases of one destination, which is either the screen or one camera's render
 * texture. Canvases are taken in batch order, and each gets a BatchView that maps its world space
 * to pixels. Every visible item of its draw list then has its clip set, its material resolved and
 * its geometry sent to SdlRenderer with positions already in pixels. The graphic's runtime type
 * chooses the route: skeleton parts go through WorldPass, text goes line by line, and the rest
 * goes through DrawMesh. The clip is renderer state shared by successive items, so it is set or
 * cleared before each draw and cleared after each canvas.
 */
#include "internal/CanvasPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/SkeletonData.h"
#include "engine/animation/SkeletonGraphic.h"
#include "engine/animation/SkeletonInstance.h"
#include "engine/os/Screen.h"
#include "engine/platform/sdl/MaterialEffects.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "internal/TextureCache.h"
#include "internal/WorldPass.h"

namespace Kiva {

namespace {

// World space of a batch to screen pixels.
struct BatchView {
    // When true, world x and y already are pixels, and ToPixels reads neither of the other two
    // fields.
    bool overlay = true;
    Matrix4x4 viewProjection{1.0f};
    Rect pixels;

    Vector2 ToPixels(Vector3 world) const {
        if (overlay) return {world.x, world.y};
        const Vector4 clip = viewProjection * Vector4(world, 1.0f);
        // A w close to zero is replaced so that the perspective division stays finite.
        const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
        // Maps -1..1 onto the pixel rectangle: with x 0 and width 800, a quotient of 0 gives (0 +
        // 0.5) * 800 = 400. The y axis is not flipped, so pixel y grows in the same direction as
        // clip y.
        return {pixels.x + (clip.x / w * 0.5f + 0.5f) * pixels.width, pixels.y + (clip.y / w * 0.5f + 0.5f) * pixels.height};
    }
};

// The screen rectangle covering a canvas-space rectangle.
Rect CanvasRectToPixels(const BatchView& view, const UIDrawList& list, const Rect& r) {
    // All four corners are projected because a rotated canvas can put any of them at an extreme.
    // The result is the axis-aligned box around them, which for a rotated rectangle covers more
    // than the rectangle itself.
    const Vector3 corners[4] = {{r.x, r.y, 0.0f}, {r.xMax(), r.y, 0.0f}, {r.xMax(), r.yMax(), 0.0f}, {r.x, r.yMax(), 0.0f}};
    // The limits start inverted, so the first corner replaces both.
    Vector2 lo(1e30f), hi(-1e30f);
    for (const Vector3& c : corners) {
        const Vector2 p = view.ToPixels(Vector3(list.canvasToWorld * Vector4(c, 1.0f)));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that do not meet give zero size, never a negative one: for x ranges 0..10 and 20..30,
// x0 is 20, x1 is 10 and the width becomes max(0, -10) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawMesh(SdlRenderer& out, const BatchView& view, const UIDrawItem& item, const std::string& texture, const Rect& uvArea,
              const MaterialEffect& fx) {
    const UIMesh& mesh = item.graphic->mesh();
    if (mesh.vertices.empty() || mesh.indices.empty()) return;
    // Kept between calls to reuse their capacity, so both must be emptied before they are filled.
    thread_local std::vector<DrawVertex> verts;
    thread_local std::vector<int> idx;
    verts.clear();
    idx.clear();
    const Color tint = item.inheritedTint;
    // Canvas groups fade the whole graphic: their alpha is what item.color
    // has beyond the graphic's own.
    const float ga = item.graphic->color().a;
    // The tint's alpha is divided out here because it is multiplied in again for each vertex
    // below. With item.color.a 0.2, own alpha 0.8 and tint alpha 0.5, the group alpha is 0.2 / 0.4
    // = 0.5. An own alpha near zero gives no usable quotient, so 1 is taken instead.
    const float groupAlpha = ga > 1e-4f ? std::min(1.0f, item.color.a / (ga * std::max(tint.a, 1e-4f))) : 1.0f;
    for (const UIVertex& v : mesh.vertices) {
        const Vector2 p = view.ToPixels(Vector3(item.localToWorld * Vector4(v.position, 1.0f)));
        const Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a * groupAlpha};
        // uv0 is relative to uvArea: with an area starting at 0.25 and 0.5 wide, a u of 0.5
        // becomes 0.25 + 0.5 * 0.5 = 0.5.
        const Vector2 uv{uvArea.x + v.uv0.x * uvArea.width, uvArea.y + v.uv0.y * uvArea.height};
        verts.push_back({p, c, uv});
    }
    for (std::uint32_t i : mesh.indices) idx.push_back(static_cast<int>(i));
    out.DrawTriangles(texture, verts.data(), int(verts.size()), idx.data(), int(idx.size()), fx);
}

// Sends one request per laid-out line. A request carries the line's projected top left corner and
// a single scale factor, not the full transform.
void DrawText(SdlRenderer& out, const BatchView& view, const UIDrawItem& item, const Text& text, const MaterialEffect& fx) {
    const float ga = text.color().a;
    const float alphaScale = ga > 1e-4f ? item.color.a / ga : 1.0f;
    thread_local std::vector<TextDrawRun> runs;
    for (const TextLine& line : text.lines()) {
        const Vector3 local(line.origin, 0.0f);
        const Vector2 topLeft = view.ToPixels(Vector3(item.localToWorld * Vector4(local, 1.0f)));
        // Projecting a point one canvas unit further right measures pixels per unit: if the two
        // points land at x 100 and x 102 on the same row, the scale is 2. Taking the length drops
        // the direction, so the scale stays positive under rotation.
        const Vector2 oneRight = view.ToPixels(Vector3(item.localToWorld * Vector4(local + Vector3(1.0f, 0.0f, 0.0f), 1.0f)));
        const float scale = glm::length(oneRight - topLeft);
        runs.clear();
        for (const TextRun& r : line.runs) {
            const Color t = item.inheritedTint;
            runs.push_back({r.begin, r.end, Color{r.color.r * t.r, r.color.g * t.g, r.color.b * t.b, r.color.a * t.a * alphaScale}});
        }
        TextDrawRequest req;
        req.font = text.font();
        req.fontSize = text.fontSize();
        req.scale = scale;
        req.text = line.text;
        // The request borrows the storage of runs, which the next line refills, so the pointer is
        // good for this DrawTextLine call only.
        req.runs = runs.data();
        req.runCount = int(runs.size());
        req.color = item.color;
        req.topLeft = topLeft;
        Color oc = text.outlineColor();
        oc.a *= alphaScale;
        req.outlineColor = oc;
        req.outlineWidth = text.outlineWidth();
        req.effect = &fx;
        out.DrawTextLine(req);
    }
}

// The camera whose texture a camera canvas draws into, or null when it draws
// onto the screen.
const Camera* TextureCameraOf(const Canvas& canvas) {
    if (canvas.effectiveRenderMode() != RenderMode::ScreenSpaceCamera) return nullptr;
    const Camera* cam = canvas.effectiveCamera();
    // A camera without a render target counts as the screen, so its canvas is drawn in the pass
    // for null.
    return cam && cam->renderTarget() ? cam : nullptr;
}

}  // namespace

// Pass null for the screen canvases, or a camera for those that draw into its texture.
// TextureCameraOf gives each canvas exactly one answer, so a canvas belongs to one value of
// textureCamera only.
void CanvasPass::Draw(SdlRenderer& out, const Camera* textureCamera) {
    for (const Canvas* canvas : Canvas::batchesInDrawOrder()) {
        if (!canvas || canvas->IsDestroyed()) continue;
        if (TextureCameraOf(*canvas) != textureCamera) continue;
        const UIDrawList& list = canvas->drawList();
        BatchView view;
        const Camera* cam = canvas->effectiveCamera();
        // Only world-space canvases fall back to the main camera. If there is still no camera, the
        // view keeps its overlay default and world units are read as pixels.
        if (canvas->effectiveRenderMode() == RenderMode::WorldSpace && !cam) cam = Camera::main();
        if (canvas->effectiveRenderMode() != RenderMode::ScreenSpaceOverlay && cam) {
            view.overlay = false;
            view.viewProjection = cam->projectionMatrix() * cam->worldToCameraMatrix();
            view.pixels = cam->pixelRect();
        }
        for (const UIDrawItem& item : list.items) {
            if (item.culled || !item.graphic || (item.isMaskGraphic && !item.showMaskGraphic)) continue;
            bool clipped = false;
            // Starts from the whole target, and each valid rectangle can only shrink it, so an
            // item with both a clip and a mask shows just where the two overlap.
            Rect clip = out.targetRect_;
            if (item.clipValid) {
                clip = Intersect(clip, CanvasRectToPixels(view, list, item.clipRect));
                clipped = true;
            }
            if (item.maskValid) {
                clip = Intersect(clip, CanvasRectToPixels(view, list, item.maskRect));
                clipped = true;
            }
            if (clipped) out.SetClip(clip);
            else out.ClearClip();
            const MaterialEffect fx = ResolveMaterialEffect(item.graphic->materialForRendering());
            // The first matching type decides. A graphic that matches none of them is drawn as a
            // mesh without a texture name.
            if (const auto* skel = dynamic_cast<const SkeletonGraphic*>(item.graphic)) {
                thread_local std::vector<SkeletonDrawItem> parts;
                parts.clear();
                skel->CollectDrawItems(parts);
                CameraView cv;
                cv.viewProjection = view.viewProjection;
                cv.pixels = view.pixels;
                WorldPass::DrawSkeletonItems(out, cv, parts, fx, view.overlay);
            } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
                DrawText(out, view, item, *text, fx);
            } else if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
                const Sprite* sprite = image->sprite();
                std::string texture = sprite ? sprite->textureName() : std::string();
                // The material's texture stands in only when the sprite names none.
                if (texture.empty()) texture = fx.texture;
                const Vector2 size = texture.empty() ? Vector2(0.0f) : out.TextureSize(texture);
                Rect area{0.0f, 0.0f, 1.0f, 1.0f};
                if (sprite && size.x > 0.0f && size.y > 0.0f) {
                    const Rect r = sprite->rect();
                    // Turns the sprite's pixel rectangle into fractions of the texture: x 128 and
                    // width 64 in a texture 256 wide give 0.5 and 0.25.
                    area = Rect{r.x / size.x, r.y / size.y, r.width / size.x, r.height / size.y};
                } else {
                    // Without a sprite, or with a texture of no size, there is nothing to divide
                    // by, so the mesh goes out with an empty texture name and the full uv range.
                    texture.clear();
                }
                DrawMesh(out, view, item, texture, area, fx);
            } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
                const RenderTexture* rt = raw->renderTexture();
                std::string texture;
                // A render texture rules out both the named texture and the material's, even while
                // it has no target.
                if (rt) {
                    // By instance: temporary textures of one size share a name. A
                    // texture no camera has drawn yet shows as transparent.
                    if (out.textures().Target(*rt)) texture = TextureCache::TargetKey(*rt);
                } else {
                    texture = raw->textureName();
                    if (texture.empty()) texture = fx.texture;
                    // A name the renderer does not have is dropped rather than passed on.
                    if (!texture.empty() && !out.HasTexture(texture)) texture.clear();
                }
                DrawMesh(out, view, item, texture, Rect{0.0f, 0.0f, 1.0f, 1.0f}, fx);
            } else {
                DrawMesh(out, view, item, {}, Rect{0.0f, 0.0f, 1.0f, 1.0f}, fx);
            }
        }
        // Keeps the last item's clip from applying to whatever is drawn next.
        out.ClearClip();
    }
}

}  // namespace Kiva
