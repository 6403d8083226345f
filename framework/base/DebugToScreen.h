#pragma once
// DebugToScreen: an on-screen message list for debug builds. Messages are
// posted from any thread into a synchronised list that exists from the
// first use of the class; DoWindow draws the list with the immediate-mode
// GUI inside a movable window (nothing in the game draws it or creates the
// component). When the component is destroyed the list is paused, emptied
// and dropped, so later posts are ignored.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "framework/base/MonoSingleton.h"

namespace DebugUtils {

class DebugToScreen : public MonoSingleton<DebugToScreen> {
public:
    static constexpr int kWindowId = 0;
    static constexpr const char* kWindowTitle = "DebugToScreen";

    static inline std::atomic<bool> banShowOnScreen{false};  // never read
    static inline std::atomic<bool> isPause{false};

    Kiva::Rect windowRect{10, 10, 880, 700};
    Kiva::Vector2 scrollPosition{850, 400};

    // Unless paused, appends " i = <count> <message>". Any thread.
    static void PostException(std::string_view message);
    // A copy of the list (empty once dropped). Any thread.
    static std::vector<std::string> Messages();

    // Draws the window contents: a scroll view with one label per message,
    // then the buttons "Clear", "Close" (both empty the list) and "Pause"
    // (toggles isPause). Call from a GUI window function.
    void DoWindow(int windowId);
    // Draws the whole movable window (title kWindowTitle) and keeps its rectangle.
    void DrawWindow();
    void RegisterHandler() {}
    void DebugLogCallback(std::span<const std::uint8_t> /*data*/) {}

    void OnDestroy() override;
};

}  // namespace DebugUtils
