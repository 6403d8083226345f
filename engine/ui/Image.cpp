/*
 * Turns a sprite, or a plain colour when there is none, into rectangles or a triangle fan covering
 * the element. Setters ignore unchanged values and otherwise mark the graphic dirty; the later
 * rebuild calls OnPopulateMesh, which gets its area from drawRect and picks a fill routine by
 * type. Texture coordinates are written relative to the sprite's own rectangle, from 0 to 1.
 * Native size, preferred size, borders and tiles all convert sprite pixels to local units through
 * pixelsPerUnit. A sprite given by atlas and sprite name is looked up in Awake.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/AtlasRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdate.h"

namespace Kiva {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxTiles = 1024;  // tiles per image; a tiny sprite over a huge rectangle stops here

// uv of a local point p inside rectangle r, normalised over the sprite rectangle.
Vector2 UvOf(Rect r, Vector2 p) {
    return Vector2(r.width > 0 ? (p.x - r.x) / r.width : 0.0f, r.height > 0 ? (p.y - r.y) / r.height : 0.0f);
}

}  // namespace

Sprite* Image::sprite() const { return sprite_.Get(); }

void Image::SetSprite(Sprite* s) {
    if (sprite_.Get() == s) return;
    sprite_ = s;
    // A new sprite can change the preferred size and the material as well as the mesh, so
    // everything is marked.
    SetAllDirty();
}

void Image::SetType(ImageType t) {
    if (type_ == t) return;
    type_ = t;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on) {
    if (preserveAspect_ == on) return;
    preserveAspect_ = on;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool on) {
    if (fillCenter_ == on) return;
    fillCenter_ = on;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
    if (fillMethod_ == m) return;
    fillMethod_ = m;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full image counts as no change.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (fillAmount_ == amount) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool on) {
    if (fillClockwise_ == on) return;
    fillClockwise_ = on;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    if (fillOrigin_ == origin) return;
    fillOrigin_ = origin;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float m) {
    // Written as a negated test so that NaN is refused along with zero and negatives; the value
    // ends up in a divisor.
    if (!(m > 0.0f) || m == pixelsPerUnitMultiplier_) return;
    pixelsPerUnitMultiplier_ = m;
    SetVerticesDirty();
}

// Sprite pixels per local unit. A sprite of 200 pixels per unit on a canvas with reference 100 and
// multiplier 1 gives 2, so 64 pixels become 32 units.
float Image::pixelsPerUnit() const {
    const Sprite* s = sprite();
    if (!s) return 1.0f;
    const Canvas* c = canvas();
    const float ref = c ? c->referencePixelsPerUnit() : Canvas::kDefaultReferencePixelsPerUnit;
    return s->pixelsPerUnit() / ref * pixelsPerUnitMultiplier_;
}

void Image::SetNativeSize() {
    const Sprite* s = sprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    const Vector2 size = s->pixelSize() / pixelsPerUnit();
    // With both anchors at the same place the size delta is the whole size, not an addition to a
    // stretched span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
    SetAllDirty();
}

float Image::preferredWidth() const {
    const Sprite* s = sprite();
    return s ? s->pixelSize().x / pixelsPerUnit() : 0.0f;
}

float Image::preferredHeight() const {
    const Sprite* s = sprite();
    return s ? s->pixelSize().y / pixelsPerUnit() : 0.0f;
}

// Shrinks one side to keep the sprite's proportions and places the spare room by the pivot. A 200
// by 100 sprite in a 100 by 100 rectangle gets height 50, and with pivot 0.5 it moves up by 25.
// Sliced and tiled images keep the full rectangle.
Rect Image::drawRect() const {
    Rect r = GetPixelAdjustedRect();
    const Sprite* s = sprite();
    if (!preserveAspect_ || !s || type_ == ImageType::Sliced || type_ == ImageType::Tiled) return r;
    const Vector2 ps = s->pixelSize();
    if (ps.x <= 0 || ps.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteRatio = ps.x / ps.y;
    const float rectRatio = r.width / r.height;
    const Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f);
    if (spriteRatio > rectRatio) {
        const float h = r.width / spriteRatio;
        // The offset needs the old height, so it is computed before the height is replaced.
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::Awake() {
    UIBehaviour::Awake();
    ResolveFileSprite();
}

void Image::ResolveFileSprite() {
    // Both names empty means no sprite was asked for by name, which is not an error.
    if (atlasName_.empty() && spriteName_.empty()) return;
    const std::string path = GetSceneObject() ? GetSceneObject()->hierarchyPath() : Name();
    // The atlas is checked on its own so that the log tells a missing atlas from a missing sprite.
    // In either case the current sprite stays.
    if (!AtlasRegistry::Find(atlasName_)) {
        Log::Error("Image: sprite atlas '" + atlasName_ + "' not found (object " + path + ")", this);
        return;
    }
    Sprite* s = AtlasRegistry::FindSprite(atlasName_, spriteName_);
    if (!s) {
        Log::Error("Image: sprite '" + spriteName_ + "' missing from atlas '" + atlasName_ + "' (object " + path + ")", this);
        return;
    }
    SetSprite(s);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = drawRect();
    if (!sprite()) {
        // No sprite: a plain rectangle of the colour (filled types still fill).
        if (type_ == ImageType::Filled) FillFilled(vh, r);
        else vh.AddRect(r, Rect{0, 0, 1, 1}, color());
        return;
    }
    switch (type_) {
        case ImageType::Simple: FillSimple(vh, r); break;
        case ImageType::Sliced: FillSliced(vh, r); break;
        case ImageType::Tiled: FillTiled(vh, r); break;
        case ImageType::Filled: FillFilled(vh, r); break;
    }
}

void Image::FillSimple(VertexHelper& vh, Rect r) const { vh.AddRect(r, Rect{0, 0, 1, 1}, color()); }

// Cuts the sprite into a 3 by 3 grid whose corners keep their size while the rest stretches. With
// 10-pixel borders on a 40-pixel sprite, one pixel per unit and a width of 100 from x 0, the
// columns lie at 0, 10, 90, 100 and their u values at 0, 0.25, 0.75, 1.
void Image::FillSliced(VertexHelper& vh, Rect r) const {
    const Sprite* s = sprite();
    const Vector4 border = s->border();  // left, bottom, right, top (pixels)
    const Vector2 ps = s->pixelSize();
    if (border == Vector4(0.0f) || ps.x <= 0 || ps.y <= 0) {
        FillSimple(vh, r);
        return;
    }
    const float ppu = pixelsPerUnit();
    Vector4 b = border / ppu;  // in local units
    // Borders wider than the rectangle shrink in proportion.
    const float bw = b.x + b.z, bh = b.y + b.w;
    // Borders of 30 and 10 in a width of 20 get k = 0.5 and become 15 and 5. The middle column is
    // then empty and is skipped below. The u values still come from the unscaled border, so the
    // border art is squeezed, not cropped.
    if (bw > r.width && bw > 0) { const float k = r.width / bw; b.x *= k; b.z *= k; }
    if (bh > r.height && bh > 0) { const float k = r.height / bh; b.y *= k; b.w *= k; }
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    const float us[4] = {0.0f, border.x / ps.x, 1.0f - border.z / ps.x, 1.0f};
    const float vs[4] = {0.0f, border.y / ps.y, 1.0f - border.w / ps.y, 1.0f};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (x == 1 && y == 1 && !fillCenter_) continue;
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            vh.AddRect(Rect{xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                       Rect{us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]}, color());
        }
}

void Image::FillTiled(VertexHelper& vh, Rect r) const {
    const Sprite* s = sprite();
    const Vector2 tile = s->pixelSize() / pixelsPerUnit();
    if (tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0) return;
    int count = 0;
    // The small margin keeps rounding in the repeated additions from producing an extra sliver of
    // a tile at the far edge.
    for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += tile.y)
        for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += tile.x) {
            // Tiles are laid row by row from yMin, so reaching the limit leaves the rest towards
            // yMax uncovered.
            if (++count > kMaxTiles) return;
            // The last tile of a row or column is cut, and its texture range with it: tiles of 40
            // across 100 units are 40, 40 and 20 wide, the last with a uv width of 0.5.
            const float w = std::min(tile.x, r.xMax() - x), h = std::min(tile.y, r.yMax() - y);
            vh.AddRect(Rect{x, y, w, h}, Rect{0, 0, w / tile.x, h / tile.y}, color());
        }
}

void Image::FillFilled(VertexHelper& vh, Rect r) const {
    const float f = fillAmount_;
    if (f <= 0.0f || r.width <= 0 || r.height <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        Rect p = r, uv{0, 0, 1, 1};
        if (fillMethod_ == FillMethod::Horizontal) {
            p.width = r.width * f;
            uv.width = f;
            // Filling from the far edge shifts the uv as well, so the sprite is uncovered in place
            // instead of sliding. At 0.25 of a width of 100 the strip starts 75 units in and shows
            // u from 0.75 to 1.
            if (fillOrigin_ == 1) { p.x = r.xMax() - p.width; uv.x = 1.0f - f; }
        } else {
            p.height = r.height * f;
            uv.height = f;
            if (fillOrigin_ == 1) { p.y = r.yMax() - p.height; uv.y = 1.0f - f; }
        }
        vh.AddRect(p, uv, color());
        return;
    }
    // Radial: a fan from the centre point over the swept angle, clipped to the rectangle.
    Vector2 centre;
    float start = 0.0f, range = 2.0f * kPi;
    // SetFillOrigin accepts any integer; the mask keeps the table index within 0 to 3, so 5 acts
    // as 1.
    const int o = fillOrigin_ & 3;
    if (fillMethod_ == FillMethod::Radial360) {
        centre = r.center();
        const float starts[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};  // bottom, right, top, left
        start = starts[o];
    } else if (fillMethod_ == FillMethod::Radial180) {
        range = kPi;
        // The centre is the middle of one edge and the half turn faces into the rectangle. From
        // the bottom edge a counter-clockwise sweep runs from 0 to pi, a clockwise one from pi
        // back to 0.
        const Vector2 mids[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
        centre = mids[o];
        const float starts[4] = {0.0f, -kPi / 2, kPi, kPi / 2};
        start = starts[o];
        if (fillClockwise_) start += kPi;  // sweep back from the far side
    } else {
        range = kPi / 2;
        // The centre is a corner, and the quarter turn spans the inside of the rectangle from
        // there; going clockwise starts at the other end of the same quarter.
        const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        centre = corners[o];
        const float starts[4] = {0.0f, -kPi / 2, kPi, kPi / 2};
        start = starts[o];
        if (fillClockwise_) start += kPi / 2;
    }
    const float dir = fillClockwise_ ? -1.0f : 1.0f;
    const float sweep = range * f;
    // Boundary point of r along the ray from centre at angle a.
    auto boundary = [&](float a) {
        const Vector2 d(std::cos(a), std::sin(a));
        // Takes the nearest side the ray is heading for. Components close to zero are left out, as
        // they would divide by almost nothing. From the middle of a 100 by 60 rectangle at angle
        // 0, only the right side counts and t is 50.
        float t = 1e30f;
        if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.xMin() - centre.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.yMin() - centre.y) / d.y);
        if (t > 1e29f) t = 0.0f;
        return centre + d * std::max(t, 0.0f);
    };
    // Sample the sweep finely enough to pass through every corner (8 steps per quarter
    // plus exact corner angles).
    std::vector<float> angles;
    // Angles here are offsets from start in the direction of the sweep, so they grow from 0 to
    // sweep whichever way the fill turns. Between neighbouring corners the boundary is straight,
    // so the two ends and the corners within the sweep are enough.
    angles.push_back(0.0f);
    const Vector2 cs[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (const Vector2& c : cs) {
        const Vector2 v = c - centre;
        // In a quarter fill the centre is itself a corner, and a zero vector has no direction.
        if (glm::length(v) < 1e-5f) continue;
        // Wrapped into one full turn to be comparable with sweep. On a square filled
        // counter-clockwise from the bottom, the bottom-right corner has offset pi/4 and the
        // bottom-left one -pi/4, which becomes 7pi/4 and joins only once the amount passes 0.875.
        float a = (std::atan2(v.y, v.x) - start) * dir;
        while (a < 0) a += 2 * kPi;
        while (a >= 2 * kPi) a -= 2 * kPi;
        if (a > 0 && a < sweep) angles.push_back(a);
    }
    angles.push_back(sweep);
    // The corners were added in table order; the fan needs its rim points in sweep order or its
    // triangles would overlap.
    std::sort(angles.begin(), angles.end());
    // The helper may already hold vertices, so the triangle indices are counted from here.
    const int c0 = vh.currentVertCount();
    vh.AddVert(Vector3(centre, 0.0f), color(), UvOf(r, centre));
    for (float a : angles) {
        const Vector2 p = boundary(start + dir * a);
        vh.AddVert(Vector3(p, 0.0f), color(), UvOf(r, p));
    }
    // Rim points follow the centre vertex, so n angles give n - 1 triangles, each joining the
    // centre to two neighbouring points.
    for (int i = 1; i < static_cast<int>(angles.size()); ++i) vh.AddTriangle(c0, c0 + i, c0 + i + 1);
}

}  // namespace Kiva
