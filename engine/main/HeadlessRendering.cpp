/*
 * Routes the render phase to Camera::RenderAll, replacing any render callback set before.
 */
#include "engine/main/HeadlessRendering.h"

#include "engine/main/Engine.h"
#include "engine/render/Camera.h"

namespace Kiva {

void InstallHeadlessRendering() {
    Engine::SetRenderCallback([] { Camera::RenderAll(); });
}

}  // namespace Kiva
