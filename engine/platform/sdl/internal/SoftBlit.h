#pragma once
// Private to the SDL renderer: the fast path for the shapes a 2D game draws
// most, axis-aligned quads of one colour (sprites, UI images, glyphs),
// sampled nearest-texel and blended straight into the ARGB frame surface.
// SDL's own software path allocates a scaled copy for every blended,
// scaled copy; this does not. Integer arithmetic only, so frames stay
// identical run to run.
union SDL_Event;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_Vertex;

namespace Kiva {

// Draws the triangles as quads when every six indices form one
// (b, b+1, b+2, b, b+2, b+3) with an axis-aligned rectangle, texture
// coordinates that follow the axes (flips allowed, no rotation) and one
// colour. False, having drawn nothing, when any quad does not qualify.
// `texture` (ARGB8888) may be null: flat colour. With `wrap`, texture
// coordinates outside 0..1 repeat the texture (scrolling offsets).
bool BlitQuads(SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* texture, const SDL_Vertex* vertices, const int* indices,
               int indexCount, bool additive, bool wrap = false);

}  // namespace Kiva
