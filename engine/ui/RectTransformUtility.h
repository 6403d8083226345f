#pragma once
// Conversions between screen points and rect transforms.
//
// `camera` null means an overlay canvas: screen pixels are world x, y.
// Otherwise the screen point becomes the camera's ray, intersected with the
// rectangle's plane. Main thread only.
#include "engine/core/Math.h"

namespace Kiva {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The local point of `rect` under `screenPoint`; false when the ray is
    // parallel to the rectangle's plane or `rect` is null.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // The world point on `rect`'s plane under `screenPoint`.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera);
    // A world point in screen pixels (through `camera`, or x, y for null).
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace Kiva
