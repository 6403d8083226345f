/*
 * Fits cameras to a portrait layout, either by changing the orthographic size or by narrowing the
 * viewport. Both adapters take the aspect from the current screen size and do nothing without a
 * camera.
 */
#include "game/core/CameraAdapters.h"

#include "engine/os/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Tavo::Game {
namespace {
constexpr float kWideThreshold = 0.65f;
// Both casts matter: integer division would give 0 on a portrait screen.
float ScreenAspect() { return static_cast<float>(Kiva::Screen::width()) / static_cast<float>(Kiva::Screen::height()); }
}  // namespace

bool WideScreenAdapter::IsWideScreen() { return ScreenAspect() >= kWideThreshold; }

void CameraAdapter::FitCamera() {
    if (!targetCamera) return;
    float aspect = ScreenAspect();
    if (aspect >= kWideThreshold) aspect = WideScreenAdapter::ADAPT_ASPECT;
    // With size 10.8 by 19.2, an aspect of 0.5 gives 10.8 and a wide screen gives 9.6.
    targetCamera->SetOrthoSize(size.y / (aspect * size.y / size.x) * 0.5f);
}

Kiva::Rect CameraAdapter::rect() const {
    const Kiva::Vector3 p = GetSceneObject()->GetTransform()->position();
    return {p.x - size.x / 2, p.y - size.y / 2, size.x, size.y};
}

void WideScreenAdapter::Awake() {
    if (!IsWideScreen()) return;
    targetCamera = GetSceneObject()->GetComponent<Kiva::Camera>();
    FitIPadCamera();
}

void WideScreenAdapter::FitIPadCamera() {
    if (!targetCamera) return;
    // The column's share of the screen width: 1536 by 2048 gives 0.75, leaving a margin of 0.125
    // on each side.
    const float x = static_cast<float>(Kiva::Screen::height()) * ADAPT_ASPECT / static_cast<float>(Kiva::Screen::width());
    if (1.0f - x < 0.0f) return;
    targetCamera->SetRect({(1.0f - x) / 2.0f, 0.0f, x, 1.0f});
}

}  // namespace Tavo::Game
