/*
 * Maps screen points onto a rectangle's plane and back to the screen. The containment test builds
 * on the local point, which builds on the world point, so a failed plane intersection makes all
 * three return false.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"

namespace Kiva {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    if (!rect) return false;
    const Vector3 planePoint = rect->position();
    // The plane is the rectangle's local xy plane, so its normal is local z turned into world
    // space.
    const Vector3 normal = rect->rotation() * Vector3(0.0f, 0.0f, 1.0f);
    Vector3 origin, dir;
    if (!camera) {
        origin = Vector3(screenPoint, -1000.0f);  // overlay: straight along +z through the screen pixel
        dir = Vector3(0.0f, 0.0f, 1.0f);
    } else {
        origin = camera->ScreenToWorld(Vector3(screenPoint, camera->nearClipPlane()));
        const Vector3 far = camera->ScreenToWorld(Vector3(screenPoint, camera->farClipPlane()));
        // Left unnormalised, so t below is 0 at the near plane and 1 at the far plane.
        dir = far - origin;
    }
    const float denom = glm::dot(normal, dir);
    // A ray parallel to the plane has no single crossing, and dividing by denom would blow up.
    if (std::fabs(denom) < 1e-8f) return false;
    // For an overlay point (100, 50) and an unrotated rectangle at z = 0, denom is 1 and t is
    // 1000, which gives (100, 50, 0).
    const float t = glm::dot(normal, planePoint - origin) / denom;
    worldPoint = origin + dir * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect->rect();
    // All four edges count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) return Vector2(world.x, world.y);
    const Vector3 s = camera->WorldToScreen(world);
    return Vector2(s.x, s.y);
}

}  // namespace Kiva
