/*
 * Keeps all GUI state in one static object and turns element calls into a list of draw records.
 * RunFrame clears that list and runs the callbacks; each element call takes a rectangle, given or
 * cut from the top area of a stack, and appends a record. Windows and scroll views push an area
 * for their contents and pop it afterwards. Injected clicks and drags wait in the same state until
 * a matching button or window consumes them.
 */
#include "engine/debug/ImmediateGui.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/os/Screen.h"

namespace Kiva {
namespace {

// Shared ownership keeps a function alive through the frame's snapshot, even if it removes its own
// entry while running.
struct CallbackEntry {
    GuiCallbackId id;
    std::shared_ptr<const std::function<void()>> fn;
};

// Where laid-out elements go: a column starting at (x, y) of width `width`.
struct LayoutArea {
    // `bottom` is a coordinate, not a height; only scroll views read it, to size themselves.
    float x = 0, y = 0, width = 0, bottom = 0;
    float cursorY = 0;
};

struct GuiState {
    std::vector<CallbackEntry> callbacks;
    GuiCallbackId nextId = 1;
    std::vector<GuiDrawCall> drawCalls;
    Color background = Color::White();
    std::vector<std::string> pendingClicks;
    std::unordered_map<int, Vector2> pendingDrags;
    std::vector<LayoutArea> areas;
    int currentWindow = -1;
    bool dragRequested = false;
};

GuiState& S() {
    static GuiState state;
    return state;
}

LayoutArea ScreenArea() {
    LayoutArea a;
    a.width = static_cast<float>(Screen::width());
    a.bottom = static_cast<float>(Screen::height());
    return a;
}

// The reference points into the vector, so it must not be used after another area is pushed.
LayoutArea& CurrentArea() {
    GuiState& s = S();
    if (s.areas.empty()) s.areas.push_back(ScreenArea());
    return s.areas.back();
}

// Elements in a fresh screen area start at y = 0, 22, 44. Nothing stops the cursor at the area's
// bottom.
Rect NextLayoutRect() {
    LayoutArea& a = CurrentArea();
    Rect r{a.x, a.cursorY, a.width, ImmediateGui::kLineHeight};
    a.cursorY += ImmediateGui::kLineHeight + ImmediateGui::kLineSpacing;
    return r;
}

// The text is copied but the style is kept as a pointer, so a style must outlive the draw list
// that mentions it.
void Record(GuiDrawKind kind, const Rect& rect, std::string_view text, const GuiStyle* style = nullptr) {
    GuiState& s = S();
    GuiDrawCall call;
    call.kind = kind;
    call.rect = rect;
    call.text = std::string(text);
    call.backgroundColor = s.background;
    call.style = style;
    call.windowId = s.currentWindow;
    s.drawCalls.push_back(std::move(call));
}

// Removes one matching entry, so when two buttons share a text, the one drawn first takes the
// click.
bool TakeClick(std::string_view text) {
    auto& clicks = S().pendingClicks;
    auto it = std::find(clicks.begin(), clicks.end(), text);
    if (it == clicks.end()) return false;
    clicks.erase(it);
    return true;
}

}  // namespace

const GuiContent& GuiContent::none() {
    static const GuiContent empty;
    return empty;
}

GuiCallbackId ImmediateGui::AddGuiCallback(std::function<void()> onGui) {
    if (!onGui) return 0;
    GuiState& s = S();
    const GuiCallbackId id = s.nextId++;
    s.callbacks.push_back({id, std::make_shared<const std::function<void()>>(std::move(onGui))});
    return id;
}

void ImmediateGui::RemoveGuiCallback(GuiCallbackId id) {
    std::erase_if(S().callbacks, [id](const CallbackEntry& e) { return e.id == id; });
}

std::size_t ImmediateGui::guiCallbackCount() { return S().callbacks.size(); }

void ImmediateGui::RunFrame() {
    GuiState& s = S();
    s.drawCalls.clear();
    if (s.callbacks.empty()) {  // the frame without a GUI
        s.areas.clear();
        s.currentWindow = -1;
        return;
    }
    // Callbacks may add or remove entries while running: an added one first runs next frame, a
    // removed one still finishes this frame.
    const std::vector<CallbackEntry> snapshot = s.callbacks;
    for (const CallbackEntry& e : snapshot) {
        // Each callback starts at the top of the screen, whatever areas or window the previous one
        // left behind by throwing.
        s.areas.assign(1, ScreenArea());
        s.currentWindow = -1;
        try {
            (*e.fn)();
        } catch (const std::exception& ex) {
            Log::Exception(ex);
        } catch (...) {
            Log::Exception(std::string_view("unknown exception in a GUI callback"));
        }
    }
    s.areas.clear();
    s.currentWindow = -1;
}

Color ImmediateGui::backgroundColor() { return S().background; }
void ImmediateGui::SetBackgroundColor(Color color) { S().background = color; }

const GuiTexture* ImmediateGui::whiteTexture() {
    static const GuiTexture white{"white", Color::White()};
    return &white;
}

void ImmediateGui::Box(const Rect& position, const GuiContent& content, const GuiStyle* style) {
    Record(GuiDrawKind::Box, position, content.text, style);
}

void ImmediateGui::LayoutBox(const GuiContent& content, const GuiStyle* style) {
    Record(GuiDrawKind::Box, NextLayoutRect(), content.text, style);
}

void ImmediateGui::Label(const Rect& position, std::string_view text) { Record(GuiDrawKind::Label, position, text); }

void ImmediateGui::LayoutLabel(std::string_view text) { Record(GuiDrawKind::Label, NextLayoutRect(), text); }

bool ImmediateGui::Button(const Rect& position, std::string_view text) {
    Record(GuiDrawKind::Button, position, text);
    return TakeClick(text);
}

bool ImmediateGui::LayoutButton(std::string_view text) { return Button(NextLayoutRect(), text); }

Vector2 ImmediateGui::BeginScrollView(Vector2 scrollPosition) {
    LayoutArea& outer = CurrentArea();
    const float height = std::max(0.0f, outer.bottom - outer.cursorY);
    Rect view{outer.x, outer.cursorY, outer.width, height};
    // The view takes all the remaining height, so anything laid out after it in the outer area
    // starts at the bottom edge. This must happen before the push below, which may invalidate
    // `outer`.
    outer.cursorY = outer.bottom;
    Record(GuiDrawKind::BeginScrollView, view, {});
    LayoutArea inner;
    // Scrolling shifts the contents the opposite way: a view at y = 44 scrolled by 30 starts its
    // contents at y = 14.
    inner.x = view.x - scrollPosition.x;
    inner.y = view.y - scrollPosition.y;
    inner.cursorY = inner.y;
    inner.width = view.width;
    inner.bottom = inner.y + 1e9f;  // content height is unbounded
    S().areas.push_back(inner);
    return scrollPosition;
}

void ImmediateGui::EndScrollView() {
    GuiState& s = S();
    // The last area stays, so a surplus call cannot empty the stack.
    if (s.areas.size() > 1) s.areas.pop_back();
    Record(GuiDrawKind::EndScrollView, {}, {});
}

Rect ImmediateGui::Window(int id, const Rect& rect, const WindowFunction& fn, std::string_view title) {
    GuiState& s = S();
    // Saved for nested windows: a DragWindow call in an inner window must not drag the outer one.
    const int outerWindow = s.currentWindow;
    const bool outerDrag = s.dragRequested;
    s.currentWindow = id;
    s.dragRequested = false;
    Record(GuiDrawKind::BeginWindow, rect, title);
    // A 200 x 100 window at (100, 50) gets a client area from (104, 68), 192 wide, with its bottom
    // at 146.
    LayoutArea client;
    client.x = rect.x + kWindowPadding;
    client.y = rect.y + kWindowTitleHeight;
    client.cursorY = client.y;
    client.width = std::max(0.0f, rect.width - 2 * kWindowPadding);
    client.bottom = rect.y + rect.height - kWindowPadding;
    s.areas.push_back(client);
    const std::size_t depth = s.areas.size();
    if (fn) fn(id);
    s.areas.resize(depth - 1);  // drops areas an unbalanced function left open
    // Recorded before the outer window is restored, so the closing record carries this window's
    // id.
    Record(GuiDrawKind::EndWindow, rect, title);

    Rect result = rect;
    // A drag stays pending until the contents ask for it. The move shows only in the returned
    // rectangle, which the caller must pass in again next frame to keep it.
    if (s.dragRequested) {
        if (auto it = s.pendingDrags.find(id); it != s.pendingDrags.end()) {
            result.x += it->second.x;
            result.y += it->second.y;
            s.pendingDrags.erase(it);
        }
    }
    s.currentWindow = outerWindow;
    s.dragRequested = outerDrag;
    return result;
}

void ImmediateGui::DragWindow() {
    // -1 means no window, so windows with negative ids cannot be dragged.
    if (S().currentWindow >= 0) S().dragRequested = true;
}

const std::vector<GuiDrawCall>& ImmediateGui::drawCalls() { return S().drawCalls; }

void ImmediateGui::InjectClick(std::string_view buttonText) { S().pendingClicks.emplace_back(buttonText); }

// Drags injected before the window takes them add up to one move.
void ImmediateGui::InjectWindowDrag(int id, Vector2 delta) { S().pendingDrags[id] += delta; }

void ImmediateGui::Reset() { S() = GuiState(); }

}  // namespace Kiva
