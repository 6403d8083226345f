#pragma once
// Private to the SDL renderer: the world renderers one camera sees, sorted
// and drawn. Sort key, in order: the material's render queue (lower first;
// this is how components under a window lift renderers above the window's
// other content), sorting layer position, sorting order, distance along the
// camera's forward axis (farthest first), then the order renderers were found
// in (creation order), so equal keys draw stably. There is no depth buffer:
// every queue draws back to front.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

class Camera;
class Material;
class ParticleSystem;
class Renderer;
class SdlRenderer;
class SkeletonAnimation;
class Sprite;
class SpriteRenderer;
struct LinePoint;
struct MaterialEffect;
struct SkeletonDrawItem;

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
    // Lines and trails: a strip of the points' widths and colours, the
    // material's main texture running along it.
    static void DrawStrip(SdlRenderer& out, const CameraView& view, const std::vector<LinePoint>& points, const Material* material);
    // Each particle a quad of its size and rotation, in the material's texture.
    static void DrawParticles(SdlRenderer& out, const CameraView& view, const ParticleSystem& system);
    // Each slot's attachment a quad showing its sprite (flat colour when the
    // atlas has no sprite of that name). Attachment sprites come from the
    // game atlas through the atlas registry.
    static constexpr const char* kAttachmentAtlas = "GameAtlas";
    static void DrawSkeleton(SdlRenderer& out, const CameraView& view, const SkeletonAnimation& skeleton);
    // `screenSpace`: the items' world space is screen pixels (overlay canvases).
    static void DrawSkeletonItems(SdlRenderer& out, const CameraView& view, const std::vector<SkeletonDrawItem>& items,
                                  const MaterialEffect& fx, bool screenSpace);
    static Sprite* AttachmentSprite(std::string_view name);
};

}  // namespace Kiva
