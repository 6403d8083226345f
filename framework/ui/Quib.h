#pragma once
// Installing the window framework: registers its component and asset types
// for scene and template files, its start hook (the sorting-layer name cache
// is emptied after the first scene has loaded), the asset references of
// scene files and the sorting layer "UI" (added when missing). Call Install()
// before the engine starts. UICamera: the component on the UI camera.
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Zu::Vantor::Quib {

inline constexpr const char* kUISortingLayer = "UI";

void Install();

// Stores its camera in camera_UI and itself in Instance when it wakes.
class UICamera : public Kiva::ScriptBehaviour {
public:
    static UICamera* Instance();
    Kiva::Camera* camera_UI() const { return _camera.Get(); }

protected:
    void Awake() override;

private:
    Kiva::Ref<Kiva::Camera> _camera;
};

}  // namespace Zu::Vantor::Quib
