#pragma once
// Private to the SDL backends: the desktop window. It shows the software
// renderer's surface (scaled when the sizes differ for a frame), reports its
// size, DPI and close request to the engine, and hands input events to the
// input source. Main thread only; SDL's video subsystem must be initialised.
#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace Kiva {

class SdlRenderer;

class SdlWindow {
public:
    // Null-safe creation: false with `error` set when SDL cannot open it.
    bool Open(int width, int height, std::string& error);
    void Close();
    ~SdlWindow() { Close(); }

    // Drains SDL's event queue: window events here, the rest to `onEvent`.
    void PumpEvents(const std::function<void(const SDL_Event&)>& onEvent);
    void Present(const SdlRenderer& renderer);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isOpen() const { return window_ != nullptr; }

private:
    void ApplySizeToScreen();

    SDL_Window* window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Kiva
