/*
 * Keeps the list of enabled cameras, renders them in order, and converts points between world,
 * camera, viewport and screen space. Cameras join the list in OnEnable and leave it in OnDisable;
 * RenderAll sorts a copy and calls Render, which marks the camera as current and runs the draw
 * callback between two events. The conversions and the projection matrix build on pixelRect and
 * aspect, so they follow the size of the render texture, or of the screen when there is none.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/os/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Kiva {

Event<Camera*> Camera::onPreRender;
Event<Camera*> Camera::onPostRender;

namespace {

// Depth of a point on the camera plane is nudged off zero so that a
// perspective projection stays finite.
constexpr float kMinPerspectiveDepth = 1e-6f;

// Plain pointers that own nothing, in the order the cameras were enabled; OnDisable must remove a
// camera before it goes away.
struct CameraList {
    std::vector<Camera*> enabled;
    Camera* current = nullptr;
};

// Created on the first call, so it is ready even for code that runs during static initialisation.
CameraList& Cameras() {
    static CameraList list;
    return list;
}

// Keeps the sign, so a point just behind the camera stays behind: -1e-9 becomes -1e-6. Exactly
// zero counts as in front.
float SafeDepth(float z) {
    if (std::fabs(z) >= kMinPerspectiveDepth) return z;
    return z < 0.0f ? -kMinPerspectiveDepth : kMinPerspectiveDepth;
}

}  // namespace

// Registry and rendering --------------------------------------------------

const std::vector<Camera*>& Camera::allCameras() { return Cameras().enabled; }

// If several enabled cameras carry the tag, the one enabled first wins.
Camera* Camera::main() {
    for (Camera* c : Cameras().enabled)
        if (!c->IsDestroyed() && c->CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

Camera* Camera::current() { return Cameras().current; }

void Camera::RenderAll(const DrawCallback& draw) {
    // Works on a copy because event handlers and drawing may enable or disable cameras, which
    // would change the list mid-loop. A camera enabled meanwhile waits for the next call.
    std::vector<Ref<Camera>> order(Cameras().enabled.begin(), Cameras().enabled.end());
    // Cameras with a render texture first, so what the screen shows of a
    // texture is this frame's; depth order within each group.
    std::stable_sort(order.begin(), order.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        // Being stable, the sort leaves cameras of equal depth in the order they were enabled.
        const bool ta = a->renderTarget() != nullptr, tb = b->renderTarget() != nullptr;
        if (ta != tb) return ta;
        return a->depth() < b->depth();
    });
    for (const Ref<Camera>& c : order) {
        Camera* cam = c.Get();
        // Checked again at each turn, since a camera rendered earlier may have destroyed or
        // disabled this one.
        if (!cam || !cam->IsEnabledAndActive()) continue;
        cam->Render(draw);
    }
}

void Camera::Render(const DrawCallback& draw) {
    // Handlers may destroy this camera, and the reference then compares equal to null; it is
    // tested before each later use of the object.
    Ref<Camera> self(this);
    Camera* previous = Cameras().current;
    Cameras().current = this;
    onPreRender.Invoke(this);
    if (draw && self != nullptr) {
        // An exception derived from std::exception is logged here, so the post-render event and
        // the restoring of the current camera still happen and the remaining cameras are drawn.
        try {
            draw(*this);
        } catch (const std::exception& e) {
            Log::Exception(e, this);
        }
    }
    // A camera destroyed at once by a handler is gone: nothing may see it again.
    if (self != nullptr) onPostRender.Invoke(this);
    // Putting back the earlier camera, not null, lets one camera's Render be called from inside
    // another's.
    Cameras().current = previous;
}

void Camera::Awake() {
    // Values read from a file bypass the setters: check them once here.
    if (!(orthographicSize_ > 0.0f)) {
        Log::Error("Camera: orthoSize " + std::to_string(orthographicSize_) + " must be positive; using " +
                       std::to_string(kDefaultOrthographicSize),
                   this);
        orthographicSize_ = kDefaultOrthographicSize;
    }
    if (!(fieldOfView_ > 0.0f && fieldOfView_ < 180.0f)) {
        Log::Error("Camera: fieldOfView " + std::to_string(fieldOfView_) + " must be in (0, 180); using " +
                       std::to_string(kDefaultFieldOfView),
                   this);
        fieldOfView_ = kDefaultFieldOfView;
    }
}

void Camera::OnEnable() {
    auto& v = Cameras().enabled;
    // The search keeps a camera from being listed, and so rendered, twice.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Camera::OnDisable() {
    auto& v = Cameras().enabled;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (Cameras().current == this) Cameras().current = nullptr;
}

// Settings ------------------------------------------------------------------

void Camera::SetOrthoSize(float size) {
    // Written as a negated comparison so that NaN is refused too; a refused value leaves the old
    // size in place.
    if (!(size > 0.0f)) {
        Log::Error("Camera.SetOrthoSize: " + std::to_string(size) + " is not positive", this);
        return;
    }
    orthographicSize_ = size;
}

void Camera::SetFieldOfView(float degrees) {
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        Log::Error("Camera.SetFieldOfView: " + std::to_string(degrees) + " is outside (0, 180)", this);
        return;
    }
    fieldOfView_ = degrees;
}

void Camera::SetRect(Rect r) {
    // Only the size is checked: the rectangle may start or reach outside 0..1.
    if (!(r.width > 0.0f) || !(r.height > 0.0f)) {
        Log::Error("Camera.SetRect: the rectangle must have a positive width and height", this);
        return;
    }
    rect_ = r;
}

RenderTexture* Camera::renderTarget() const { return targetTexture_.Get(); }
void Camera::SetRenderTarget(RenderTexture* texture) { targetTexture_ = texture; }

Vector2 Camera::TargetSize() const {
    if (const RenderTexture* t = targetTexture_.Get()) return {static_cast<float>(t->width()), static_cast<float>(t->height())};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect Camera::pixelRect() const {
    const Vector2 s = TargetSize();
    // The rectangle is stored as fractions of the target: (0.5, 0, 0.5, 1) on a 1920 by 1080
    // target gives x = 960, width 960 and height 1080.
    return Rect{rect_.x * s.x, rect_.y * s.y, rect_.width * s.x, rect_.height * s.y};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    const Rect p = pixelRect();
    // A target without height would divide by zero, so the ratio falls back to 1.
    return p.height > 0.0f ? p.width / p.height : 1.0f;
}

// Conversions ---------------------------------------------------------------

Vector3 Camera::WorldToCameraSpace(Vector3 world) const {
    const Transform* t = GetTransform();
    // Uses position and rotation only, so the transform's scale does not affect conversions.
    return glm::inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::CameraSpaceToWorld(Vector3 local) const {
    const Transform* t = GetTransform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewport(Vector3 world) const {
    const Vector3 v = WorldToCameraSpace(world);
    const float a = aspect();
    if (orthographic_) {
        const float h = orthographicSize_;
        // The orthographic size is half the visible height: with size 5, a point 5 units above the
        // axis lands at y = 1, the top edge. The z returned is the distance along the view, which
        // ViewportToWorld needs back.
        return {0.5f + v.x / (2.0f * h * a), 0.5f + v.y / (2.0f * h), v.z};
    }
    // Half the visible height at distance 1. A field of view of 90 degrees gives 1, so a point 5
    // units up at distance 10 lands at y = 0.75.
    const float t = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float z = SafeDepth(v.z);
    return {0.5f + v.x / (2.0f * t * a * z), 0.5f + v.y / (2.0f * t * z), v.z};
}

Vector3 Camera::ViewportToWorld(Vector3 vp) const {
    const float a = aspect();
    Vector3 v;
    if (orthographic_) {
        const float h = orthographicSize_;
        v = {(vp.x - 0.5f) * 2.0f * h * a, (vp.y - 0.5f) * 2.0f * h, vp.z};
    } else {
        const float t = std::tan(glm::radians(fieldOfView_) * 0.5f);
        // The visible area grows with distance, so vp.z must hold the wanted depth; at 0 every
        // viewport point yields the camera's own position.
        v = {(vp.x - 0.5f) * 2.0f * t * a * vp.z, (vp.y - 0.5f) * 2.0f * t * vp.z, vp.z};
    }
    return CameraSpaceToWorld(v);
}

Vector3 Camera::ScreenToViewport(Vector3 s) const {
    const Rect p = pixelRect();
    return {(s.x - p.x) / p.width, (s.y - p.y) / p.height, s.z};
}

Vector3 Camera::ViewportToScreen(Vector3 vp) const {
    const Rect p = pixelRect();
    return {p.x + vp.x * p.width, p.y + vp.y * p.height, vp.z};
}

Vector3 Camera::WorldToScreen(Vector3 world) const { return ViewportToScreen(WorldToViewport(world)); }
Vector3 Camera::ScreenToWorld(Vector3 screen) const { return ViewportToWorld(ScreenToViewport(screen)); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = GetTransform();
    // Scale is left out, as in WorldToCameraSpace, so scaling the camera's object does not zoom
    // the picture.
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // The camera looks along +z; a right-handed view looks along -z.
    return glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(m);
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic_) {
        const float h = orthographicSize_;
        // Size 5 with aspect 2 shows x from -10 to 10 and y from -5 to 5.
        return glm::ortho(-h * a, h * a, -h, h, nearClip_, farClip_);
    }
    // The field of view is the vertical one; the width follows from the aspect.
    return glm::perspective(glm::radians(fieldOfView_), a, nearClip_, farClip_);
}

}  // namespace Kiva
