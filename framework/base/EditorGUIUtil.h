#pragma once
// EditorGUIUtil: flat coloured boxes for on-screen debug drawing (the
// safe-area and cut-out overlays). Call only from a GUI callback of
// Kiva::ImmediateGui. Main thread only.
#include "engine/debug/ImmediateGui.h"
#include "engine/core/Math.h"

namespace Zu::Vantor {

class EditorGUIUtil {
public:
    // The plain white texture, and a style whose normal background is it.
    static const Kiva::GuiTexture* backgroundTexture();
    static const Kiva::GuiStyle& textureStyle();

    // A box at `position` in `color`, showing `content` (empty when null);
    // the GUI background colour is restored afterwards.
    static void DrawBox(const Kiva::Rect& position, Kiva::Color color, const Kiva::GuiContent* content = nullptr);
    // The same with an automatically laid-out box.
    static void DrawLayoutBox(Kiva::Color color, const Kiva::GuiContent* content = nullptr);
};

}  // namespace Zu::Vantor
