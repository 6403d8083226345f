#pragma once
// The device screen as the game sees it: size in pixels, safe area, display
// cutouts, refresh rate and density. Portrait 1080 x 1920 by default; tests
// and the windowed host set their own values.
//
// Pixel coordinates have their origin at the bottom-left corner. Until a safe
// area is set explicitly it is the whole screen and follows SetSize.
//
// Main thread only.
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr int kDefaultRefreshRate = 60;  // Hz
    static constexpr float kDefaultDpi = 440.0f;    // dots per inch

    static int width();
    static int height();
    static Rect safeArea();
    static const std::vector<Rect>& cutouts();
    static int refreshRate();
    static float dpi();

    // Width and height must be positive; otherwise an error is logged and nothing changes.
    static void SetSize(int width, int height);
    // An empty or negative-sized rectangle is refused with an error.
    static void SetSafeArea(const Rect& area);
    // Back to the whole screen, following later SetSize calls.
    static void ResetSafeArea();
    static void SetCutouts(std::vector<Rect> cutouts);
    static void SetRefreshRate(int hz);
    static void SetDpi(float dpi);

    // Every value back to the defaults above (called by the engine's shutdown).
    static void Reset();
};

}  // namespace Kiva
