#pragma once
// Private to the SDL renderer: the world renderers one camera sees, sorted
// and drawn. Sort key, in order: sorting layer position, sorting order,
// distance along the camera's forward axis (farthest first), then the order
// renderers were found in (creation order), so equal keys draw stably. A 2D
// renderer has no depth buffer, so render queues do not reorder.
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

class Camera;
class Renderer;
class SdlRenderer;
class SpriteRenderer;

// World-to-pixel mapping of one camera.
struct CameraView {
    Matrix4x4 viewProjection{1.0f};
    Rect pixels;  // the camera's rectangle in target pixels, bottom-left

    // A point of `model`'s space (model = local to world) to target pixels.
    Vector2 ToPixels(const Matrix4x4& mvp, Vector3 local) const;
};

class WorldPass {
public:
    static void Draw(SdlRenderer& out, Camera& camera);
    // The renderers `camera` sees, in draw order (exposed for tests).
    static std::vector<Renderer*> Collect(const Camera& camera);
    static void DrawSprite(SdlRenderer& out, const CameraView& view, SpriteRenderer& sprite);
};

}  // namespace Kiva
