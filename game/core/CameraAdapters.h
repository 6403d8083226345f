#pragma once
// Cameras fitted to the portrait design aspect (9:16). A screen counts as
// wide when width / height >= 0.65 (single precision).
//   CameraAdapter (first frame): orthographic size = half of size.x / aspect,
//     the aspect being 0.5625 on wide screens, so the full design width shows.
//   WideScreenAdapter (wake-up, wide screens only): pillar-boxes its camera's
//     viewport to a centred 9:16 column.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Kiva {
class Camera;
}

namespace Tavo::Game {

class CameraAdapter : public Kiva::ScriptBehaviour {
public:
    void Start() override { FitCamera(); }
    void FitCamera();
    Kiva::Rect rect() const;

    Kiva::Vector2 size{10.8f, 19.2f};  // design width and height, world units
    Kiva::Ref<Kiva::Camera> targetCamera;
};

class WideScreenAdapter : public Kiva::ScriptBehaviour {
public:
    static constexpr float ADAPT_ASPECT = 0.5625f;
    void Awake() override;
    void FitIPadCamera();
    static bool IsWideScreen();
    static bool IsIPad() { return false; }

private:
    Kiva::Ref<Kiva::Camera> targetCamera;
};

}  // namespace Tavo::Game
