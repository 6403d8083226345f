/*
 * Listens to the static render events, which fire for other cameras too, and acts only on its own.
 * Awake subscribes, the pre-render step saves the global fog and applies `fog`, the post-render
 * step restores it, and OnDestroy unsubscribes.
 */
#include "framework/base/CameraRenderSettings.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneObject.h"

namespace Zu::Vantor {

void CameraRenderSettings::RegisterComponent() {
    Kiva::ComponentRegistry::Register<CameraRenderSettings>("CameraRenderSettings").Field("fog", &CameraRenderSettings::fog);
}

Kiva::Camera* CameraRenderSettings::camera() {
    if (_camera == nullptr) _camera = GetComponent<Kiva::Camera>();
    return _camera.Get();
}

void CameraRenderSettings::Reset() { fog = Kiva::RenderSettings::fog(); }

void CameraRenderSettings::Awake() {
    if (!GetComponent<Kiva::Camera>()) GetSceneObject()->AddComponent<Kiva::Camera>();
    Kiva::Camera::onPreRender.Add(Kiva::Action<Kiva::Camera*>::Bind<&CameraRenderSettings::OnCameraPreRender>(this));
    Kiva::Camera::onPostRender.Add(Kiva::Action<Kiva::Camera*>::Bind<&CameraRenderSettings::OnCameraPostRender>(this));
}

void CameraRenderSettings::OnDestroy() {
    // Bind builds a new delegate here; it must name the same method and object as in Awake for
    // Remove to match it.
    Kiva::Camera::onPreRender.Remove(Kiva::Action<Kiva::Camera*>::Bind<&CameraRenderSettings::OnCameraPreRender>(this));
    Kiva::Camera::onPostRender.Remove(Kiva::Action<Kiva::Camera*>::Bind<&CameraRenderSettings::OnCameraPostRender>(this));
    _camera = nullptr;
}

void CameraRenderSettings::OnCameraPreRender(Kiva::Camera* cam) {
    // The null test matters because camera() can be null too, and two nulls would compare equal.
    if (cam == nullptr || cam != camera() || !IsEnabledAndActive()) return;
    // Save before setting: with global fog on and `fog` false, true is kept, false applies while
    // rendering, and true returns afterwards.
    _global_fog = Kiva::RenderSettings::fog();
    Kiva::RenderSettings::SetFog(fog);
    dirty = true;
}

void CameraRenderSettings::OnCameraPostRender(Kiva::Camera* cam) {
    // `dirty` stops a post-render without a matching pre-render from writing back an old
    // _global_fog.
    if (cam == nullptr || cam != camera() || !dirty) return;
    Kiva::RenderSettings::SetFog(_global_fog);
    dirty = false;
}

}  // namespace Zu::Vantor
