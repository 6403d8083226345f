#pragma once
// SdlPlatform: the one place that sets up the SDL backends for a run.
//
//   headless (default)   nothing drawn; audio calls are recorded
//   capture              the software renderer draws every frame at the
//                        screen size; frames are written as PNG
//   window               a resizable window shows the same renderer's
//                        frames; the screen follows the window; mouse, touch
//                        and keys feed the input source; closing the window
//                        asks the application to quit; sounds play through
//                        SDL_mixer (recorded instead when no device opens)
//
// Call Start after the layers are installed and before Engine::Start, and
// make RenderFrame the engine's render callback when renderer() is set (the
// host does: this module sits below the frame loop). Shutdown undoes
// everything (after Engine::Shutdown). Main thread only.
#include <string>

namespace Kiva {

class SdlRenderer;
class FrameCapture;

struct PlatformOptions {
    bool window = false;
    int width = 0;   // 0: the window's default (540 x 960) or the screen's size
    int height = 0;
    std::string captureFolder;  // empty: no capture
    int captureEvery = 1;
};

class SdlPlatform {
public:
    static constexpr int kDefaultWindowWidth = 540;
    static constexpr int kDefaultWindowHeight = 960;

    // False with a one-line reason in `error` (no display for a window, no
    // renderer); the caller decides whether to go on headless.
    static bool Start(const PlatformOptions& options, std::string& error);
    static void Shutdown();
    static bool IsStarted();
    // The render phase: draws the frame at the screen's size, captures it,
    // shows it in the window. Nothing without a renderer.
    static void RenderFrame();

    // Null unless started with a window or capture.
    static SdlRenderer* renderer();
    static FrameCapture* capture();
};

}  // namespace Kiva
