/*
 * Shows the renderer's finished surface in a resizable SDL window and passes the window's state on
 * to the engine. Opening the window and each size change hand its size to Screen, with density and
 * refresh rate where SDL reports them, while a quit event becomes Application::Quit. Present only
 * copies pixels, so the frame must be rendered before it.
 */
#include "internal/SdlWindow.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/os/Application.h"
#include "engine/os/Screen.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace Kiva {

bool SdlWindow::Open(int width, int height, std::string& error) {
    window_ = SDL_CreateWindow("Tavo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_GetWindowSize(window_, &width_, &height_);
    ApplySizeToScreen();
    return true;
}

void SdlWindow::Close() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void SdlWindow::ApplySizeToScreen() {
    Screen::SetSize(width_, height_);
    Screen::ResetSafeArea();
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // A failed query leaves the density Screen had before.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) Screen::SetDpi(ddpi);
    if (SDL_DisplayMode mode; display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        Screen::SetRefreshRate(mode.refresh_rate);
}

void SdlWindow::PumpEvents(const std::function<void(const SDL_Event&)>& onEvent) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            Application::Quit();
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            width_ = e.window.data1;
            height_ = e.window.data2;
            ApplySizeToScreen();
        } else if (onEvent) {
            onEvent(e);
        }
    }
}

void SdlWindow::Present(const SdlRenderer& renderer) {
    if (!window_) return;
    // Fetched anew for each frame, because a resize invalidates the surface SDL gave out earlier.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    SDL_Surface* frame = renderer.surface();
    if (frame->w == target->w && frame->h == target->h) {
        SDL_BlitSurface(frame, nullptr, target, nullptr);
    } else {
        // The frame is stretched over the whole window, so its proportions change if the window's
        // differ.
        SDL_BlitScaled(frame, nullptr, target, nullptr);
    }
    SDL_UpdateWindowSurface(window_);
}

}  // namespace Kiva
