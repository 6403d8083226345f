/*
 * Draws flat boxes by tinting a white-textured style through the GUI background colour, shared
 * state that both draw calls save, replace and put back.
 */
#include "framework/base/EditorGUIUtil.h"

namespace Zu::Vantor {

const Kiva::GuiTexture* EditorGUIUtil::backgroundTexture() { return Kiva::ImmediateGui::whiteTexture(); }

const Kiva::GuiStyle& EditorGUIUtil::textureStyle() {
    // Built on the first call and then reused, so the texture pointer fetched at that moment stays
    // in the style for good.
    static const Kiva::GuiStyle style{"EditorGUIUtil.textureStyle", backgroundTexture()};
    return style;
}

void EditorGUIUtil::DrawBox(const Kiva::Rect& position, Kiva::Color color, const Kiva::GuiContent* content) {
    const Kiva::Color previous = Kiva::ImmediateGui::backgroundColor();
    Kiva::ImmediateGui::SetBackgroundColor(color);
    Kiva::ImmediateGui::Box(position, content ? *content : Kiva::GuiContent::none(), &textureStyle());
    // Without this, GUI elements drawn later would take on this box's colour.
    Kiva::ImmediateGui::SetBackgroundColor(previous);
}

void EditorGUIUtil::DrawLayoutBox(Kiva::Color color, const Kiva::GuiContent* content) {
    const Kiva::Color previous = Kiva::ImmediateGui::backgroundColor();
    Kiva::ImmediateGui::SetBackgroundColor(color);
    Kiva::ImmediateGui::LayoutBox(content ? *content : Kiva::GuiContent::none(), &textureStyle());
    Kiva::ImmediateGui::SetBackgroundColor(previous);
}

}  // namespace Zu::Vantor
