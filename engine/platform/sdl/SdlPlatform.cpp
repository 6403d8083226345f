/*
 * Assembles the window, input source, software renderer, fonts, capture and audio for one run and
 * takes them down again. One static state holds them all, and null members tell the other
 * functions which parts this run has. Start builds in order of dependency and calls Shutdown when
 * a later step fails, so Shutdown has to cope with a half-built state. Each frame, the FrameStart
 * hook feeds window events to the input source and advances audio; RenderFrame then draws,
 * captures and presents.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/os/Application.h"
#include "engine/os/Time.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "engine/platform/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Services.h"
#include "engine/os/Screen.h"
#include "engine/platform/sdl/FrameCapture.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/FontLibrary.h"
#include "engine/platform/sdl/SdlTextMeasurer.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/platform/sdl/SdlInputSource.h"
#include "internal/SdlWindow.h"

namespace Kiva {

namespace {

struct PlatformState {
    bool started = false;
    bool videoInitialised = false;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<FontLibrary> fonts;
    // Only an observer: Input may destroy the source, so this pointer is compared with
    // Input::source() before it is followed.
    SdlInputSource* input = nullptr;  // owned by Input; compared before use
    FrameCapture capture;
};

// Built on first use and kept until the program exits; Shutdown empties the members, not the
// object.
PlatformState& P() {
    static PlatformState s;
    return s;
}

void FrameStart() {
    PlatformState& p = P();
    if (p.window)
        p.window->PumpEvents([&p](const SDL_Event& e) {
            // The engine may have dropped the source (its shutdown does).
            if (p.input && Input::source() == p.input) p.input->OnEvent(e, Screen::height(), 1.0f, 1.0f);
        });
    // Runs without a window too, so audio time also advances in headless and capture runs.
    Audio::Update(Time::unscaledDelta());
}

void InitService() { Services::AddFrameHook(FramePhase::FrameStart, "SdlPlatform.FrameStart", &FrameStart); }

// Never leaves audio without a backend: a run without a window, or a device that does not open,
// gets the recording one.
void InstallAudio(bool device) {
    if (device) {
        std::string why;
        if (auto mixer = SdlMixerAudioBackend::Open(Application::contentPath(), why)) {
            Audio::SetBackend(std::move(mixer));
            return;
        }
        Log::Warning("Audio: " + why + "; sounds are recorded, not played");
    }
    Audio::SetBackend(std::make_unique<RecordingAudioBackend>());
}

}  // namespace

// Capture comes after drawing and before presenting, so the file and the window get the same
// finished frame.
void SdlPlatform::RenderFrame() {
    PlatformState& p = P();
    if (!p.renderer) return;
    // The frame is drawn at the screen's size, which follows the window.
    if (p.renderer->width() != Screen::width() || p.renderer->height() != Screen::height())
        p.renderer->Resize(Screen::width(), Screen::height());
    p.renderer->RenderFrame();
    p.capture.OnFrame(*p.renderer);
    if (p.window) p.window->Present(*p.renderer);
}

// Zero sizes are accepted and mean "use the default"; only negative ones are refused.
bool SdlPlatform::Start(const PlatformOptions& o, std::string& error) {
    PlatformState& p = P();
    // A second Start replaces the first run, which is gone even if the new one then fails.
    if (p.started) Shutdown();
    if (o.width < 0 || o.height < 0) {
        error = "the size must be positive";
        return false;
    }
    if (o.window) {
        const auto set = [](const char* name) {
            const char* v = SDL_getenv(name);
            return v && *v;
        };
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
            error = "no display for a window (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display for a window (") + SDL_GetError() + ")";
            return false;
        }
        // Set as soon as the subsystem is up, so that each Shutdown below, on failure or later,
        // releases it exactly once.
        p.videoInitialised = true;
        // SDL falls back to drivers that show nothing; a window there is no
        // window, unless SDL_VIDEODRIVER asked for one of them.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy" || driver == "evdev" || driver == "KMSDRM") && !SDL_getenv("SDL_VIDEODRIVER")) {
            error = "no display for a window (DISPLAY is not set; SDL found only the '" + driver + "' video driver)";
            Shutdown();
            return false;
        }
        p.window = std::make_unique<SdlWindow>();
        const int w = o.width > 0 ? o.width : kDefaultWindowWidth;
        const int h = o.height > 0 ? o.height : kDefaultWindowHeight;
        if (!p.window->Open(w, h, error)) {
            Shutdown();
            return false;
        }
        auto input = std::make_unique<SdlInputSource>();
        // The raw pointer is taken before the move, which leaves the local empty.
        p.input = input.get();
        Input::SetSource(std::move(input));
    } else if (o.width > 0 && o.height > 0) {
        Screen::SetSize(o.width, o.height);
    }
    if (o.window || !o.captureFolder.empty()) {
        p.renderer = SdlRenderer::Create(Screen::width(), Screen::height());
        if (!p.renderer) {
            error = "no software renderer";
            Shutdown();
            return false;
        }
        // Text is measured with the fonts it is drawn with.
        p.fonts = std::make_unique<FontLibrary>(Application::contentPath());
        // The renderer and the measurer both refer to this one FontLibrary, so it has to outlive
        // them; Shutdown keeps that order.
        p.renderer->SetFonts(p.fonts.get());
        TextMeasurer::Install(std::make_unique<SdlTextMeasurer>(*p.fonts));
        CanvasUpdate::MarkTextMeasurerChanged();
    }
    if (!o.captureFolder.empty()) p.capture.Open(o.captureFolder, o.captureEvery);
    InstallAudio(o.window);
    // Shutdown does not unregister the service, so a restart must not register it twice.
    if (!Services::IsRegistered("SdlPlatform")) Services::Register(Service{"SdlPlatform", &InitService, nullptr});
    p.started = true;
    return true;
}

// Works from any state, including a Start that failed halfway or a second call, because each step
// tolerates parts that are not there.
void SdlPlatform::Shutdown() {
    PlatformState& p = P();
    p.capture.Close();
    Audio::Reset();
    // A source that someone else has installed since is left in place.
    if (p.input && Input::source() == p.input) Input::SetSource(nullptr);
    p.input = nullptr;
    if (p.fonts) {
        // The measurer refers to the fonts, so it is removed before they are freed.
        TextMeasurer::Install(nullptr);
        CanvasUpdate::MarkTextMeasurerChanged();
    }
    // Reverse order of building: the renderer before the fonts it was given, and the window before
    // the video subsystem quits.
    p.renderer.reset();
    p.fonts.reset();
    p.window.reset();
    if (p.videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    p.videoInitialised = false;
    p.started = false;
}

bool SdlPlatform::IsStarted() { return P().started; }
SdlRenderer* SdlPlatform::renderer() { return P().renderer.get(); }
FrameCapture* SdlPlatform::capture() { return &P().capture; }

}  // namespace Kiva
