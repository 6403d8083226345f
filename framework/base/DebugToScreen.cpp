/*
 * Keeps a mutex-guarded list of messages and draws it in an immediate-mode window. Posting,
 * copying and clearing each take the lock briefly, while the atomic isPause is tested before it.
 * After OnDestroy the list stays dropped, as nothing here creates it again.
 */
#include "framework/base/DebugToScreen.h"

#include <mutex>
#include <optional>

#include "engine/debug/ImmediateGui.h"

namespace DebugUtils {
namespace {

// The synchronised message list; nullopt once dropped.
struct MessageList {
    std::mutex mutex;
    std::optional<std::vector<std::string>> items{std::in_place};
};

MessageList& msgList() {
    static MessageList* list = new MessageList();  // posts may come during static destruction
    return *list;
}

void ClearList() {
    MessageList& l = msgList();
    std::lock_guard lock(l.mutex);
    if (l.items) l.items->clear();
}

}  // namespace

void DebugToScreen::PostException(std::string_view message) {
    if (isPause.load()) return;
    MessageList& l = msgList();
    std::lock_guard lock(l.mutex);
    // Needed besides the pause test, because the list can be dropped between that test and taking
    // the lock.
    if (!l.items) return;
    // The number is the size before the append, so the first message after a clear gets 0.
    l.items->push_back(" i = " + std::to_string(l.items->size()) + " " + std::string(message));
}

std::vector<std::string> DebugToScreen::Messages() {
    MessageList& l = msgList();
    std::lock_guard lock(l.mutex);
    return l.items ? *l.items : std::vector<std::string>{};
}

void DebugToScreen::DoWindow(int /*windowId*/) {
    scrollPosition = Kiva::ImmediateGui::BeginScrollView(scrollPosition);
    // Draws from a copy, so the lock is not held during the GUI calls and other threads can go on
    // posting.
    for (const std::string& m : Messages()) Kiva::ImmediateGui::LayoutLabel(m);
    Kiva::ImmediateGui::EndScrollView();
    if (Kiva::ImmediateGui::LayoutButton("Clear")) ClearList();
    if (Kiva::ImmediateGui::LayoutButton("Close")) ClearList();
    if (Kiva::ImmediateGui::LayoutButton("Pause")) isPause = !isPause.load();
    Kiva::ImmediateGui::DragWindow();
}

void DebugToScreen::DrawWindow() {
    windowRect = Kiva::ImmediateGui::Window(kWindowId, windowRect, [this](int id) { DoWindow(id); }, kWindowTitle);
}

void DebugToScreen::OnDestroy() {
    isPause = true;
    MessageList& l = msgList();
    std::lock_guard lock(l.mutex);
    l.items.reset();
}

}  // namespace DebugUtils
