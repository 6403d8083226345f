/*
 * Keeps one process-wide set of display values and answers the getters from it. Setters for size,
 * safe area, refresh rate and density check their input first and, when it is bad, log an error
 * and keep the previous value; cutouts are stored unchecked. The safe area is the only value
 * worked out on reading.
 */
#include "engine/os/Screen.h"

#include <string>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool safeAreaSet = false;
    Rect safeArea{};
    std::vector<Rect> cutouts;
    int refreshRate = Screen::kDefaultRefreshRate;
    float dpi = Screen::kDefaultDpi;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

Rect Screen::safeArea() {
    const ScreenState& s = State();
    if (s.safeAreaSet) return s.safeArea;
    return Rect{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}

// The reference is to the live list, so a later SetCutouts or Reset changes what the caller sees.
const std::vector<Rect>& Screen::cutouts() { return State().cutouts; }
int Screen::refreshRate() { return State().refreshRate; }
float Screen::dpi() { return State().dpi; }

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen.SetSize: invalid size " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    State().width = width;
    State().height = height;
}

void Screen::SetSafeArea(const Rect& area) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is refused
    // too.
    if (!(area.width > 0.0f) || !(area.height > 0.0f)) {
        Log::Error("Screen.SetSafeArea: empty safe area");
        return;
    }
    State().safeArea = area;
    State().safeAreaSet = true;
}

// The old rectangle stays stored but unread until SetSafeArea replaces it.
void Screen::ResetSafeArea() { State().safeAreaSet = false; }

void Screen::SetCutouts(std::vector<Rect> cutouts) { State().cutouts = std::move(cutouts); }

void Screen::SetRefreshRate(int hz) {
    if (hz <= 0) {
        Log::Error("Screen.SetRefreshRate: invalid rate " + std::to_string(hz));
        return;
    }
    State().refreshRate = hz;
}

void Screen::SetDpi(float dpi) {
    if (!(dpi > 0.0f)) {
        Log::Error("Screen.SetDpi: invalid density");
        return;
    }
    State().dpi = dpi;
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace Kiva
