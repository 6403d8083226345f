#pragma once
// The draw lists the UI toolkit hands to a renderer, and that its raycasts
// read. One list per draw batch (a root canvas, or a nested canvas that
// overrides sorting; see Canvas.h), refreshed in the layout phase only when
// something changed (a transform, a graphic, a canvas group, a canvas).
//
// Spaces:
//   world        the scene's world space. For an overlay canvas world x, y
//                are screen pixels (bottom-left origin) and z is 0.
//   canvas       the local space of the batch's root canvas (its rect
//                transform), where clip and mask rectangles live.
//   local        a graphic's own rect transform space; mesh vertices are here.
//
// Colour: `color` is the final colour of a plain quad (graphic colour x the
// cross-fade tint, alpha x the canvas groups' alpha). Mesh vertices already
// carry the graphic colour; a renderer drawing the mesh multiplies them by
// `inheritedTint` only (the tint, its alpha x `groupAlpha`). Colour changes
// update the item in place; a new mesh or new text lines need no refresh,
// since they are read from the graphic.
//
// Masks: `clipRect` (when `clipValid`) is the rectangular clipping of the
// enclosing RectMask2Ds; `maskRect` (when `maskValid`) the intersection of
// the enclosing stencil masks' rectangles, and `maskParent` the index of the
// nearest enclosing mask graphic in the same list (-1: none), so a renderer
// with a stencil can follow the chain. Culled items are outside their clip
// or mask rectangle entirely: they are neither drawn nor hit.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

class Canvas;
class Graphic;
class GraphicRaycaster;

struct UIDrawItem {
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;     // the graphic's nearest canvas
    Matrix4x4 localToWorld{1.0f};
    Vector3 worldCorners[4];            // bottom-left, top-left, top-right, bottom-right
    Rect canvasRect;                    // bounding rectangle in canvas space
    Color color = Color::White();
    Color inheritedTint = Color::White();
    float groupAlpha = 1.0f;            // the canvas groups' alpha product
    Rect clipRect;
    Rect maskRect;
    int maskParent = -1;
    int depth = 0;                      // index in the list (draw order)
    bool clipValid = false;
    bool maskValid = false;
    bool culled = false;
    bool isMaskGraphic = false;         // draws the stencil of a Mask
    bool showMaskGraphic = true;        // a mask graphic is also drawn visibly
    // Raycast state (read by the raycasters).
    bool raycastTarget = false;         // target flag and groups' blocksRaycasts
    bool interactable = true;           // the canvas groups' interactable
    bool rotated = false;               // not axis-aligned in canvas space
    int filterHead = -1;                // first raycast filter to consult (UIDrawList::filters)
    GraphicRaycaster* raycaster = nullptr;
};

struct UIRaycastFilterLink {
    class RaycastFilter* filter = nullptr;
    int next = -1;
};

struct UIDrawList {
    std::vector<UIDrawItem> items;
    std::vector<UIRaycastFilterLink> filters;
    Matrix4x4 worldToCanvas{1.0f};
    Matrix4x4 canvasToWorld{1.0f};
    const Canvas* rootCanvas = nullptr;
};

}  // namespace Kiva
