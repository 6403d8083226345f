#pragma once
// Installs every layer's start hooks and component registrations. Call once,
// before Kiva::Engine::Start; call ShutdownLayers after the last frame.
namespace Tavo::App {

void InstallLayers();
void ShutdownLayers();

}  // namespace Tavo::App
