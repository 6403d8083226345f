/*
 * Answers the UI toolkit's text questions from the font library, copying each laid-out line's
 * range and width into the caller's result.
 */
#include "engine/platform/sdl/SdlTextMeasurer.h"

#include "engine/platform/sdl/FontLibrary.h"

namespace Kiva {

bool SdlTextMeasurer::HasFont(std::string_view font) const { return fonts_.HasFont(font); }

void SdlTextMeasurer::Measure(const TextMeasureRequest& r, TextMeasureResult& out) const {
    // Kept per thread so that its storage can serve later calls.
    thread_local TextLayout layout;
    fonts_.Layout(r.font, r.fontSize, r.text, r.maxWidth, r.lineSpacing, layout);
    out.lines.clear();
    for (const TextLayoutLine& l : layout.lines) out.lines.push_back(MeasuredLine{l.begin, l.end, l.width});
    out.size = Vector2(layout.width, layout.height);
    out.lineHeight = layout.lineHeight;
}

}  // namespace Kiva
