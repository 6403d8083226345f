#pragma once
// CameraRenderSettings: switches the global fog to `fog` for the span of one
// camera's rendering and puts the previous value back afterwards.
//
// Place it on an object with a Camera (one is added on wake when missing).
// The pre-render step runs only while this component is enabled; the
// post-render step looks only at `dirty`, so a component disabled in between
// still restores the global value. Main thread only.
#include "engine/render/Camera.h"
#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Zu::Vantor {

class CameraRenderSettings : public Kiva::ScriptBehaviour {
public:
    // File-settable: whether the global fog is on while this camera renders.
    bool fog = false;

    // The camera of this object, looked up again while missing.
    Kiva::Camera* camera();
    // True between a pre-render that changed the fog and its post-render.
    bool isDirty() const { return dirty; }

    // Editor reset: `fog` takes the current global fog setting.
    void Reset();

    void Awake() override;
    void OnDestroy() override;

    // Registers the component and its file field ("fog") with the registry.
    static void RegisterComponent();

private:
    void OnCameraPreRender(Kiva::Camera* cam);
    void OnCameraPostRender(Kiva::Camera* cam);

    Kiva::Ref<Kiva::Camera> _camera;
    bool _global_fog = false;  // the global fog found just before this camera rendered
    bool dirty = false;
};

}  // namespace Zu::Vantor
