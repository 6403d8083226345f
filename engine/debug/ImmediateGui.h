#pragma once
// ImmediateGui: immediate-mode GUI drawing for debug overlays — boxes,
// labels, buttons, a scroll view and a draggable window — drawn anew every
// frame from the registered GUI callbacks.
//
//   auto id = ImmediateGui::AddGuiCallback([this] {
//       ImmediateGui::Box({10, 10, 200, 40}, GuiContent("safe area"));
//   });
//   ...
//   ImmediateGui::RemoveGuiCallback(id);
//
// Frame hook: the frame loop's render phase must call RunFrame() once per
// frame; it empties the draw list and runs every callback in the order added.
// The backend is headless: draw calls are recorded (DrawCalls) instead of
// rasterised, and input is injected (InjectClick, InjectWindowDrag) for the
// next frame, so tests can check what was drawn and press buttons.
//
// Coordinates are GUI pixels with the origin at the top-left corner of the
// screen, y growing downwards. Layout calls (LayoutBox, LayoutLabel,
// LayoutButton, BeginScrollView) stack their elements vertically in the
// current area: the screen, a window's client area or a scroll view.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

// A flat-coloured texture; the headless backend only needs its identity.
struct GuiTexture {
    std::string name;
    Color color;
};

// What an element shows.
struct GuiContent {
    std::string text;

    GuiContent() = default;
    explicit GuiContent(std::string t) : text(std::move(t)) {}
    // The shared empty content.
    static const GuiContent& none();
};

// How an element is drawn: its normal background texture (null: the
// backend's default look).
struct GuiStyle {
    std::string name;
    const GuiTexture* normalBackground = nullptr;
};

enum class GuiDrawKind { Box, Label, Button, BeginScrollView, EndScrollView, BeginWindow, EndWindow };

// One recorded element, in drawing order.
struct GuiDrawCall {
    GuiDrawKind kind = GuiDrawKind::Box;
    Rect rect;                      // screen GUI pixels
    std::string text;               // content, label, button or window title
    Color backgroundColor;          // the GUI background colour when drawn
    const GuiStyle* style = nullptr;
    int windowId = -1;              // the enclosing window, -1 outside windows
};

using GuiCallbackId = std::uint64_t;

class ImmediateGui {
public:
    // Layout tuning, GUI pixels.
    static constexpr float kLineHeight = 20.0f;      // height of a laid-out element
    static constexpr float kLineSpacing = 2.0f;      // gap between laid-out elements
    static constexpr float kWindowTitleHeight = 18.0f;
    static constexpr float kWindowPadding = 4.0f;

    // GUI callbacks ------------------------------------------------------
    // Runs `onGui` every frame from RunFrame. Returns an id for removal (0
    // for an empty function, which is not added).
    static GuiCallbackId AddGuiCallback(std::function<void()> onGui);
    static void RemoveGuiCallback(GuiCallbackId id);
    static std::size_t guiCallbackCount();
    // The frame hook (render phase): empties the draw list, then runs every
    // callback over a snapshot of the list. An exception escaping a callback
    // is logged at exception level and the others still run.
    static void RunFrame();

    // State ---------------------------------------------------------------
    static Color backgroundColor();
    static void SetBackgroundColor(Color color);
    // The plain white texture.
    static const GuiTexture* whiteTexture();

    // Elements ------------------------------------------------------------
    static void Box(const Rect& position, const GuiContent& content, const GuiStyle* style = nullptr);
    static void LayoutBox(const GuiContent& content, const GuiStyle* style = nullptr);
    static void Label(const Rect& position, std::string_view text);
    static void LayoutLabel(std::string_view text);
    // True on the frame the button is clicked.
    static bool Button(const Rect& position, std::string_view text);
    static bool LayoutButton(std::string_view text);
    // A laid-out scroll view filling the rest of the current area; returns
    // the (unchanged, in the headless backend) scroll position. Pair with
    // EndScrollView.
    static Vector2 BeginScrollView(Vector2 scrollPosition);
    static void EndScrollView();

    // A movable window: draws its frame and title, runs `fn(id)` for the
    // contents and returns its rectangle, moved by a drag that reached it
    // when the contents called DragWindow.
    using WindowFunction = std::function<void(int windowId)>;
    static Rect Window(int id, const Rect& rect, const WindowFunction& fn, std::string_view title);
    // Inside a window function: lets the whole window be dragged.
    static void DragWindow();

    // Headless backend ----------------------------------------------------
    static const std::vector<GuiDrawCall>& drawCalls();
    // The next Button or LayoutButton showing `buttonText` reports a click (once).
    static void InjectClick(std::string_view buttonText);
    // The next Window(id, ...) whose contents call DragWindow moves by `delta`.
    static void InjectWindowDrag(int id, Vector2 delta);
    // Callbacks, draw list, injected input and colour back to the start
    // (called by the engine's shutdown).
    static void Reset();
};

}  // namespace Kiva
