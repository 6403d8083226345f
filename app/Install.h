#pragma once
// Installs every layer's start hooks and component registrations. Call once,
// before Kiva::Engine::Start; call ShutdownLayers after the last frame.
#include <string>

namespace Kiva {
struct PlatformOptions;
}

namespace Tavo::App {

void InstallLayers();
void ShutdownLayers();

// The window, renderer, capture and audio the options ask for (headless
// with recorded audio when nothing is asked). False with a one-line reason
// when a window was asked for and none can open.
bool InstallPlatform(const Kiva::PlatformOptions& options, std::string& error);
void ShutdownPlatform();

}  // namespace Tavo::App
