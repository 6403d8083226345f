#pragma once
// Camera: a behaviour that views the scene from its transform, looking along
// the transform's forward axis (+z). Orthographic cameras show
// 2 * orthoSize world units vertically; perspective ones a vertical
// fieldOfView in degrees.
//
// Coordinates:
//   screen    pixels of the camera's target (the Screen, or its target
//             texture), origin bottom-left; z = world units in front of the camera
//   viewport  the camera's pixel rectangle normalised to 0..1, origin
//             bottom-left; z as for screen points
// ScreenToWorld and ViewportToWorld read z as that distance.
//
// Rendering: the frame loop's render phase calls Camera::RenderAll, which
// renders every enabled camera: first those with a render texture, then
// those of the screen, each group in depth order (lower depth first, ties in
// enabling order). Rendering one camera raises onPreRender, runs the drawing
// callback (none while headless), then raises onPostRender, each passing the
// camera.
//
// Main camera: the first enabled camera (in enabling order) whose object is
// tagged "MainCamera".
//
// Defaults suit the 2D game: orthographic, size 5. Subclasses that override
// Awake, OnEnable or OnDisable call the base version.
// Main thread only.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Kiva {

class RenderTexture;

// What a camera does to its pixel rectangle before drawing: fill it with the
// background colour, or keep what earlier cameras drew (the depth-only and
// nothing choices are the same for a 2D renderer without a depth buffer).
enum class CameraClearFlags { SolidColor = 1, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";
    static constexpr float kDefaultOrthographicSize = 5.0f;  // world units, half the view height
    static constexpr float kDefaultFieldOfView = 60.0f;      // degrees, vertical
    static constexpr float kDefaultNearClip = 0.3f;          // world units
    static constexpr float kDefaultFarClip = 1000.0f;        // world units

    using DrawCallback = std::function<void(Camera&)>;

    // Raised around each camera's rendering. Handlers that outlive a scene
    // must remove themselves (see Delegate.h for identity).
    static Event<Camera*> onPreRender;
    static Event<Camera*> onPostRender;

    // Renders every enabled camera (texture cameras, then screen cameras, each
    // in depth order); `draw` (may be empty) is
    // the backend's drawing of one camera. A camera disabled by an earlier
    // camera's notifications is skipped.
    static void RenderAll(const DrawCallback& draw = {});
    // Renders this camera alone: onPreRender, draw, onPostRender. An exception
    // from `draw` is logged and onPostRender still runs; only a camera that a
    // handler destroyed immediately is neither drawn nor reported again.
    void Render(const DrawCallback& draw = {});
    // The camera being rendered, or null outside rendering.
    static Camera* current();

    static Camera* main();
    // Enabled cameras on active objects, in enabling order. The list changes
    // as cameras are enabled and disabled: copy it before doing either while
    // walking it.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    float orthoSize() const { return orthographicSize_; }
    // Must be positive; otherwise an error and no change.
    void SetOrthoSize(float size);
    float fieldOfView() const { return fieldOfView_; }
    // Degrees in (0, 180); otherwise an error and no change.
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return nearClip_; }
    float farClipPlane() const { return farClip_; }
    void SetNearClipPlane(float d) { nearClip_ = d; }
    void SetFarClipPlane(float d) { farClip_ = d; }

    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    int cullingMask() const { return cullingMask_; }  // bit per object layer; -1 all
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }

    // Normalised rectangle of the target the camera draws into; (0, 0, 1, 1) by default.
    Rect rect() const { return rect_; }
    // Width and height must be positive; otherwise an error and no change.
    void SetRect(Rect r);

    // Null: the camera renders to the screen.
    RenderTexture* renderTarget() const;
    void SetRenderTarget(RenderTexture* texture);

    // The rectangle in target pixels and its size.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // pixelWidth / pixelHeight.
    float aspect() const;

    Vector3 WorldToViewport(Vector3 world) const;
    Vector3 ViewportToWorld(Vector3 viewport) const;
    Vector3 WorldToScreen(Vector3 world) const;
    Vector3 ScreenToWorld(Vector3 screen) const;
    Vector3 ScreenToViewport(Vector3 screen) const;
    Vector3 ViewportToScreen(Vector3 viewport) const;

    // For a drawing backend: right-handed view looking down -z, and the
    // matching projection (clip space -1..1).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterRenderComponents();
    // Camera space: x right, y up, z forward (distance in front).
    Vector3 WorldToCameraSpace(Vector3 world) const;
    Vector3 CameraSpaceToWorld(Vector3 local) const;
    Vector2 TargetSize() const;

    bool orthographic_ = true;
    float orthographicSize_ = kDefaultOrthographicSize;
    float fieldOfView_ = kDefaultFieldOfView;
    float nearClip_ = kDefaultNearClip;
    float farClip_ = kDefaultFarClip;
    float depth_ = 0.0f;
    int cullingMask_ = -1;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    Ref<RenderTexture> targetTexture_;
};

}  // namespace Kiva
