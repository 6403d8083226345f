#pragma once
// RaycastFilter: a component mix-in that decides whether a pointer at a
// screen point may hit the graphics of its object and of the objects below
// it. The raycasters consult every filter from the hit graphic's object up to
// its canvas; one refusal drops the hit. Mask implements it (hits only inside
// the mask's rectangle); a game component may implement it to let touches
// through part of a panel.
#include "engine/core/Math.h"

namespace Kiva {

class Camera;

class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    // `eventCamera` is null for overlay canvases.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace Kiva
