/*
 * Draws batches of axis-aligned, single-coloured rectangles, textured or flat, straight into a
 * 32-bit surface. BlitQuads classifies the whole batch before it draws, so one unsuitable shape
 * makes it return false with the target untouched, and the caller can draw the batch another way.
 * Blit then visits the covered pixels, takes the nearest texel for each and blends it by alpha or
 * by addition. Pixels are read as ARGB words with alpha in the top byte and colour not multiplied
 * by it, so target and texture must both have that layout.
 */
#include "internal/SoftBlit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kiva {

namespace {

struct QuadShape {
    float x0, x1, y0, y1;  // pixels, x0 < x1, y0 < y1 (top-left origin)
    float u0, u1, v0, v1;  // at x0, x1, y0, y1
    SDL_Color color;
};

// Reduces two triangles to a rectangle, or returns false when they need general drawing. Indices
// 0, 1, 2, 0, 2, 3 give the corners 0, 1, 2, 3; fewer or more than four distinct indices are
// refused.
bool Classify(const SDL_Vertex* v, const int* q, QuadShape& s) {
    // The four corners: the distinct indices of the two triangles.
    int u[4], n = 0;
    for (int k = 0; k < 6; ++k) {
        bool seen = false;
        for (int j = 0; j < n; ++j) seen = seen || u[j] == q[k];
        if (seen) continue;
        if (n == 4) return false;
        u[n++] = q[k];
    }
    if (n != 4) return false;
    const SDL_Vertex* p[4] = {&v[u[0]], &v[u[1]], &v[u[2]], &v[u[3]]};
    const SDL_Color c = p[0]->color;
    for (const SDL_Vertex* x : p)
        if (x->color.r != c.r || x->color.g != c.g || x->color.b != c.b || x->color.a != c.a) return false;
    float xs[2] = {p[0]->position.x, p[0]->position.x}, ys[2] = {p[0]->position.y, p[0]->position.y};
    for (const SDL_Vertex* x : p) {
        // The first differing coordinate takes the second slot; a third distinct value means the
        // shape is not an upright rectangle.
        if (x->position.x != xs[0] && x->position.x != xs[1]) {
            if (xs[0] != xs[1]) return false;
            xs[1] = x->position.x;
        }
        if (x->position.y != ys[0] && x->position.y != ys[1]) {
            if (ys[0] != ys[1]) return false;
            ys[1] = x->position.y;
        }
    }
    // A zero width or height would make Blit divide by zero when it works out the texture steps.
    if (xs[0] == xs[1] || ys[0] == ys[1]) return false;
    // u must depend on x alone and v on y alone.
    float uAt[2] = {-1, -1}, vAt[2] = {-1, -1};
    for (const SDL_Vertex* x : p) {
        const int i = x->position.x == xs[0] ? 0 : 1, j = x->position.y == ys[0] ? 0 : 1;
        if (uAt[i] < 0) uAt[i] = x->tex_coord.x;
        else if (uAt[i] != x->tex_coord.x) return false;
        if (vAt[j] < 0) vAt[j] = x->tex_coord.y;
        else if (vAt[j] != x->tex_coord.y) return false;
    }
    // Sorting the edges carries their texture coordinates along, so a mirrored sprite ends up with
    // u0 above u1 and is drawn flipped.
    const bool fx = xs[0] > xs[1], fy = ys[0] > ys[1];
    s.x0 = fx ? xs[1] : xs[0];
    s.x1 = fx ? xs[0] : xs[1];
    s.u0 = fx ? uAt[1] : uAt[0];
    s.u1 = fx ? uAt[0] : uAt[1];
    s.y0 = fy ? ys[1] : ys[0];
    s.y1 = fy ? ys[0] : ys[1];
    s.v0 = fy ? vAt[1] : vAt[0];
    s.v1 = fy ? vAt[0] : vAt[1];
    s.color = c;
    return true;
}

// a * b / 255, rounded, without a division.
inline Uint32 Mul(Uint32 a, Uint32 b) {
    // For a = 128 and b = 255, v is 32768 and (32768 + 128) >> 8 is 128, so multiplying by 255
    // leaves a value unchanged.
    const Uint32 v = a * b + 128;
    return (v + (v >> 8)) >> 8;
}

int Texel(float t, int size, bool wrap) {
    // Coordinates beyond the texture take the edge texel: t = 1 with size 64 gives 64, clamped to
    // 63.
    if (!wrap) return std::clamp(int(t * float(size)), 0, size - 1);
    // The remainder is negative for negative coordinates and is shifted back into range: t = -0.25
    // with size 8 gives -2, then 6.
    const int i = int(std::floor(t * float(size))) % size;
    return i < 0 ? i + size : i;
}

void Blit(SDL_Surface* dst, const SDL_Rect& clip, SDL_Surface* tex, const QuadShape& s, bool additive, bool wrap) {
    // Pixels whose centres lie inside the rectangle.
    const int px0 = std::max(clip.x, int(std::ceil(s.x0 - 0.5f))), px1 = std::min(clip.x + clip.w, int(std::ceil(s.x1 - 0.5f)));
    // The upper bound is exclusive, so rectangles that share an edge neither overlap nor leave a
    // gap: y from 2.5 to 5.5 covers rows 2, 3 and 4.
    const int py0 = std::max(clip.y, int(std::ceil(s.y0 - 0.5f))), py1 = std::min(clip.y + clip.h, int(std::ceil(s.y1 - 0.5f)));
    if (px0 >= px1 || py0 >= py1) return;
    const Uint32 cr = s.color.r, cg = s.color.g, cb = s.color.b, ca = s.color.a;
    const bool plain = (cr & cg & cb & ca) == 255;
    thread_local std::vector<int> cols;
    int tw = 1, th = 1;
    if (tex) {
        tw = tex->w;
        th = tex->h;
        // u depends on x alone, so each pixel's texel column is worked out once and reused for
        // every row.
        cols.resize(std::size_t(px1 - px0));
        const float du = (s.u1 - s.u0) / (s.x1 - s.x0);
        for (int x = px0; x < px1; ++x) {
            const float u = s.u0 + (float(x) + 0.5f - s.x0) * du;
            cols[std::size_t(x - px0)] = Texel(u, tw, wrap);
        }
    }
    const float dv = (s.v1 - s.v0) / (s.y1 - s.y0);
    for (int y = py0; y < py1; ++y) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        const Uint32* row = nullptr;
        if (tex) {
            const float v = s.v0 + (float(y) + 0.5f - s.y0) * dv;
            const int ty = Texel(v, th, wrap);
            row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(tex->pixels) + ty * tex->pitch);
        }
        if (row && plain && !additive) {
            // The common case: an untinted texture, alpha-blended.
            for (int x = px0; x < px1; ++x) {
                const Uint32 t = row[cols[std::size_t(x - px0)]];
                const Uint32 sa = t >> 24;
                if (sa == 0) continue;
                Uint32& d = out[x];
                if (sa == 255) {
                    d = t;
                    continue;
                }
                const Uint32 ia = 255 - sa;
                // Mul(c, sa) is at most sa and Mul(d, ia) at most ia, so each sum stays within 255
                // and no channel spills into its neighbour.
                const Uint32 r = Mul((t >> 16) & 0xff, sa) + Mul((d >> 16) & 0xff, ia);
                const Uint32 g = Mul((t >> 8) & 0xff, sa) + Mul((d >> 8) & 0xff, ia);
                const Uint32 b = Mul(t & 0xff, sa) + Mul(d & 0xff, ia);
                d = ((sa + Mul(d >> 24, ia)) << 24) | (r << 16) | (g << 8) | b;
            }
            continue;
        }
        for (int x = px0; x < px1; ++x) {
            Uint32 sr = cr, sg = cg, sb = cb, sa = ca;
            if (row) {
                const Uint32 t = row[cols[std::size_t(x - px0)]];
                // The tint's alpha scales the texel's, so either of them can make the pixel
                // invisible.
                sa = Mul(t >> 24, ca);
                if (sa == 0) continue;
                sr = Mul((t >> 16) & 0xff, cr);
                sg = Mul((t >> 8) & 0xff, cg);
                sb = Mul(t & 0xff, cb);
            } else if (sa == 0) {
                continue;
            }
            Uint32& d = out[x];
            const Uint32 dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff, da = d >> 24;
            if (additive) {
                // Sums are capped at 255, and the target keeps its own alpha.
                const Uint32 r = std::min<Uint32>(255, dr + Mul(sr, sa)), g = std::min<Uint32>(255, dg + Mul(sg, sa)),
                             b = std::min<Uint32>(255, db + Mul(sb, sa));
                d = (da << 24) | (r << 16) | (g << 8) | b;
            } else if (sa == 255) {
                d = 0xff000000u | (sr << 16) | (sg << 8) | sb;
            } else {
                const Uint32 ia = 255 - sa;
                const Uint32 r = Mul(sr, sa) + Mul(dr, ia), g = Mul(sg, sa) + Mul(dg, ia), b = Mul(sb, sa) + Mul(db, ia);
                const Uint32 a = sa + Mul(da, ia);
                d = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
}

}  // namespace

// A null texture draws flat colour. The clip must lie inside the target, since Blit's writes have
// no other bound.
bool BlitQuads(SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* texture, const SDL_Vertex* vertices, const int* indices,
               int indexCount, bool additive, bool wrap) {
    if (indexCount % 6 != 0) return false;
    thread_local std::vector<QuadShape> shapes;
    shapes.clear();
    for (int i = 0; i < indexCount; i += 6) {
        const int* q = indices + i;
        QuadShape s;
        if (!Classify(vertices, q, s)) return false;
        shapes.push_back(s);
    }
    // Order matters here, as later quads blend over earlier ones.
    for (const QuadShape& s : shapes) Blit(target, clip, texture, s, additive, wrap);
    return true;
}

}  // namespace Kiva
