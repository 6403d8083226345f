#pragma once
// Text: a graphic that draws a text label.
//
// Rich text (on by default): <color=#rrggbb>...</color> and
// <color=#rrggbbaa>...</color> colour their span; tags nest. Other tags are
// drawn as typed. A colour tag that is not closed colours the rest of the
// text and logs an error naming the text and the object.
//
// Lines: the label breaks its text at its rectangle's width (wrap) or only
// at '\n' (overflow), through the installed TextMeasurer, and places the
// lines by its alignment. Lines and preferred sizes are computed in the
// layout phase after the text changes (so a label set in one frame reports
// its new size from the layout phase of that frame on; the preferred-size
// getters also measure on demand when the label is dirty).
//
//   preferredWidth   the widest line with no wrapping
//   preferredHeight  the height with wrapping at the rectangle's width
//
// Outline: outlineWidth > 0 draws an outline of outlineColor that far around
// the glyphs. fontMaterial is the material the renderer draws glyphs with
// (swapped by screens for an alternate look); null is the default.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Kiva {

class Material;

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// A coloured span of a line: bytes [begin, end) of the line's text.
struct TextRun {
    int begin = 0;
    int end = 0;
    Color color = Color::White();
};

struct TextLine {
    std::string text;     // plain text of the line
    Vector2 origin{0.0f}; // top-left corner of the line box, local space
    float width = 0.0f;
    float height = 0.0f;
    std::vector<TextRun> runs;  // cover the whole line, in order
};

class Text : public Graphic {
public:
    static constexpr int kDefaultFontSize = 32;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    const std::string& font() const { return font_; }
    void SetFont(std::string_view font);
    int fontSize() const { return fontSize_; }
    // At least 1; smaller values are raised to 1.
    void SetFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool richText() const { return richText_; }
    void SetRichText(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m);
    Color outlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color c);
    float outlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float w);
    Material* fontMaterial() const;
    void SetFontMaterial(Material* m);

    // The text without markup.
    const std::string& plainText() const;
    // Lines as of the last rebuild (see above).
    const std::vector<TextLine>& lines() const;
    float preferredWidth() const override;
    float preferredHeight() const override;

    void OnEnable() override;
    void OnDisable() override;
    // The installed measurer changed: measure again.
    void OnTextMeasurerChanged();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    friend void RegisterUIComponents();
    void EnsureParsed() const;
    void EnsureLines() const;
    std::string_view MeasureFont() const;

    std::string text_;
    std::string font_;
    int fontSize_ = kDefaultFontSize;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    float lineSpacing_ = 1.0f;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    Color outlineColor_ = Color::Black();
    float outlineWidth_ = 0.0f;
    Ref<Material> fontMaterial_;

    // Derived state, rebuilt lazily.
    struct ColorSpan {
        int begin, end;
        Color color;
    };
    mutable std::string plain_;
    mutable std::vector<ColorSpan> spans_;  // over plain_
    mutable std::vector<TextLine> lines_;
    mutable bool parsed_ = false;
    mutable bool linesValid_ = false;
    mutable float linesWidth_ = -1.0f;      // rect width the lines were made for
    mutable float preferredWidth_ = 0.0f;
    mutable float fullHeight_ = 0.0f;
    mutable bool preferredWidthValid_ = false;
    mutable std::string fontErrorFor_;      // font last reported missing
};

}  // namespace Kiva
