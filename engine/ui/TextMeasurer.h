#pragma once
// TextMeasurer: how the UI toolkit measures text and breaks it into lines.
// Text labels ask it for their lines and preferred sizes; a renderer that
// draws text installs its own measurer so that the sizes the toolkit reports
// come from the same code that draws the glyphs.
//
// The built-in measurer (installed by default; headless runs, tests) is
// deterministic: every character advances 0.5 x the font size, CJK and
// full-width characters 1 x the font size; a line is 1.2 x the font size
// high (times the line spacing). Lines break at '\n', and when wrapping, at
// the last space that fits or between any two CJK characters; a word longer
// than the line breaks where it overflows.
// Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

struct TextMeasureRequest {
    std::string_view font;   // font name; empty: the measurer's default font
    int fontSize = 14;       // pixels
    std::string_view text;   // UTF-8 plain text (no markup)
    float maxWidth = 0.0f;   // wrap width; <= 0: no wrapping
    float lineSpacing = 1.0f;
};

struct MeasuredLine {
    int begin = 0;        // byte range in the request's text, break characters excluded
    int end = 0;
    float width = 0.0f;
};

struct TextMeasureResult {
    std::vector<MeasuredLine> lines;
    Vector2 size{0.0f};       // widest line x (line count x line height)
    float lineHeight = 0.0f;  // line spacing applied
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Whether the font can be used; a label with an unknown font logs an
    // error once and measures with the default font.
    virtual bool HasFont(std::string_view font) const = 0;
    // Fills `out` (cleared first; its storage is reused).
    virtual void Measure(const TextMeasureRequest& request, TextMeasureResult& out) const = 0;

    // The installed measurer (the built-in one when none was installed).
    static const TextMeasurer& Current();
    // Installs `measurer` (owned); null restores the built-in one. Labels
    // re-measure at the next layout phase.
    static void Install(std::unique_ptr<TextMeasurer> measurer);
};

// The built-in deterministic measurer described above; knows every font.
class FixedAdvanceTextMeasurer : public TextMeasurer {
public:
    static constexpr float kAdvance = 0.5f;      // x font size, per narrow character
    static constexpr float kWideAdvance = 1.0f;  // x font size, per CJK / full-width character
    static constexpr float kLineHeight = 1.2f;   // x font size

    bool HasFont(std::string_view) const override { return true; }
    void Measure(const TextMeasureRequest& request, TextMeasureResult& out) const override;

    // Whether a code point is drawn full-width (CJK ideographs, kana,
    // hangul, full-width forms and CJK punctuation); such characters may
    // break between any two.
    static bool IsWide(char32_t cp);
};

}  // namespace Kiva
