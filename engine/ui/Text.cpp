/*
 * Turns a label's string into placed, coloured lines and preferred sizes, and caches each step.
 * Setters clear just the caches their property affects and mark the graphic dirty; the const
 * getters then rebuild on demand, first parsing the markup into plain text and spans, then
 * measuring and placing lines. The measuring result is a buffer shared by all labels, so it must
 * be used up before the next measurement.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/TextMeasurer.h"
#include "internal/RichText.h"
#include "internal/UIState.h"

namespace Kiva {
namespace {

std::string PathOf(const Component* c) {
    return c->GetSceneObject() ? c->GetSceneObject()->hierarchyPath() : c->Name();
}

TextMeasureResult& Scratch() {
    // Shared to avoid allocating per label; the next Measure into it overwrites the contents.
    static TextMeasureResult r;
    return r;
}

}  // namespace

void Text::SetText(std::string_view text) {
    if (text_ == text) return;
    text_ = std::string(text);
    parsed_ = false;
    linesValid_ = false;
    preferredWidthValid_ = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetFont(std::string_view font) {
    if (font_ == font) return;
    font_ = std::string(font);
    linesValid_ = false;
    preferredWidthValid_ = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetFontSize(int size) {
    // Raised before the comparison, so setting 0 on a label of size 1 counts as no change.
    size = std::max(size, 1);
    if (fontSize_ == size) return;
    fontSize_ = size;
    linesValid_ = false;
    preferredWidthValid_ = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetAlignment(TextAnchor a) {
    if (alignment_ == a) return;
    alignment_ = a;
    // Alignment moves lines without resizing them, so neither the preferred width nor the layout
    // is touched.
    linesValid_ = false;
    SetVerticesDirty();
}

void Text::SetRichText(bool on) {
    if (richText_ == on) return;
    richText_ = on;
    parsed_ = false;
    linesValid_ = false;
    preferredWidthValid_ = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetLineSpacing(float spacing) {
    if (lineSpacing_ == spacing) return;
    lineSpacing_ = spacing;
    // The preferred width stays valid, since spacing affects the height and not how wide a line
    // is.
    linesValid_ = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (horizontalOverflow_ == m) return;
    horizontalOverflow_ = m;
    linesValid_ = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (verticalOverflow_ == m) return;
    verticalOverflow_ = m;
    // No layout pass is requested, because fullHeight_ is taken before truncation and does not
    // depend on this mode.
    linesValid_ = false;
    SetVerticesDirty();
}

void Text::SetOutlineColor(Color c) {
    if (outlineColor_ == c) return;
    outlineColor_ = c;
    SetVerticesDirty();
}

void Text::SetOutlineWidth(float w) {
    w = std::max(w, 0.0f);
    if (outlineWidth_ == w) return;
    outlineWidth_ = w;
    SetVerticesDirty();
}

Material* Text::fontMaterial() const { return fontMaterial_.Get(); }

void Text::SetFontMaterial(Material* m) {
    if (fontMaterial_.Get() == m) return;
    fontMaterial_ = m;
    SetMaterialDirty();
}

const std::string& Text::plainText() const {
    EnsureParsed();
    return plain_;
}

void Text::EnsureParsed() const {
    if (parsed_) return;
    // Set before the work, so an unclosed tag is logged once per change of the text or the rich
    // text flag and not on each query.
    parsed_ = true;
    spans_.clear();
    if (!richText_) {
        plain_ = text_;
        return;
    }
    static RichTextResult r;
    ParseRichText(text_, r);
    plain_ = r.plain;
    for (const auto& s : r.spans) spans_.push_back(ColorSpan{s.begin, s.end, s.color});
    if (r.unclosed > 0)
        Log::Error("Text: colour tag not closed in \"" + text_ + "\" (object " + PathOf(this) + ")", this);
}

std::string_view Text::MeasureFont() const {
    const TextMeasurer& m = TextMeasurer::Current();
    if (font_.empty() || m.HasFont(font_)) return font_;
    // Remembers the name it last complained about, so repeated measuring with the same missing
    // font logs once. The empty view returned below selects the default font.
    if (fontErrorFor_ != font_) {
        fontErrorFor_ = font_;
        Log::Error("Text: font '" + font_ + "' not found (object " + PathOf(this) + "); drawing with the default font", this);
    }
    return {};
}

float Text::preferredWidth() const {
    if (!preferredWidthValid_) {
        EnsureParsed();
        TextMeasureRequest req;
        req.font = MeasureFont();
        req.fontSize = fontSize_;
        req.text = plain_;
        // Zero means no wrapping, so only '\n' ends a line here, whatever the label's wrap mode.
        req.maxWidth = 0.0f;
        req.lineSpacing = lineSpacing_;
        TextMeasurer::Current().Measure(req, Scratch());
        preferredWidth_ = Scratch().size.x;
        preferredWidthValid_ = true;
    }
    return preferredWidth_;
}

float Text::preferredHeight() const {
    EnsureLines();
    return fullHeight_;
}

const std::vector<TextLine>& Text::lines() const {
    EnsureLines();
    return lines_;
}

void Text::EnsureLines() const {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    // A rectangle of zero width is raised to a tiny positive one, because 0 would tell the
    // measurer not to wrap at all.
    const float wrapWidth = horizontalOverflow_ == HorizontalWrapMode::Wrap ? std::max(r.width, 1e-3f) : 0.0f;
    // Only the wrap width is compared. A change in the rectangle's height or position does not
    // show up here, and in overflow mode the width does not either.
    if (linesValid_ && linesWidth_ == wrapWidth) return;
    EnsureParsed();
    linesValid_ = true;
    linesWidth_ = wrapWidth;

    TextMeasureRequest req;
    req.font = MeasureFont();
    req.fontSize = fontSize_;
    req.text = plain_;
    req.maxWidth = wrapWidth;
    req.lineSpacing = lineSpacing_;
    TextMeasureResult& m = Scratch();
    TextMeasurer::Current().Measure(req, m);
    // Taken before any lines are cut below, so preferredHeight reports the room the whole text
    // needs.
    fullHeight_ = m.size.y;

    lines_.resize(m.lines.size());
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        const MeasuredLine& ml = m.lines[i];
        TextLine& line = lines_[i];
        line.text.assign(plain_, static_cast<std::size_t>(ml.begin), static_cast<std::size_t>(ml.end - ml.begin));
        line.width = ml.width;
        line.height = m.lineHeight;
        // Colour runs: the label's colour, overridden by the markup spans.
        line.runs.clear();
        // Fills the gaps between spans with the label's colour. For a line of bytes 10..20 and a
        // span 12..15 the runs are 0..2, 2..5 and 5..10, relative to the line. This relies on
        // spans_ being in order and not overlapping, as pos only follows the last span.
        int pos = ml.begin;
        for (const ColorSpan& s : spans_) {
            if (s.end <= ml.begin || s.begin >= ml.end) continue;
            const int b = std::max(s.begin, ml.begin), e = std::min(s.end, ml.end);
            if (b > pos) line.runs.push_back(TextRun{pos - ml.begin, b - ml.begin, color()});
            line.runs.push_back(TextRun{b - ml.begin, e - ml.begin, s.color});
            pos = e;
        }
        // An empty line still gets one empty run, so runs is not empty for any line.
        if (pos < ml.end || line.runs.empty()) line.runs.push_back(TextRun{pos - ml.begin, ml.end - ml.begin, color()});
    }

    // Placement by alignment inside the rectangle.
    const int a = static_cast<int>(alignment_);
    // The enum counts across rows of three: MiddleRight is 5, giving column 2 and row 1.
    const int col = a % 3, row = a / 3;
    const float total = m.lineHeight * static_cast<float>(lines_.size());
    // The y axis points up, so lines are placed from the top down. Three lines of 20 centred on y
    // = 0 start at 30.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total * 0.5f : r.yMin() + total;
    std::size_t keep = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        TextLine& line = lines_[i];
        const float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
        line.origin = Vector2(x, top);
        top -= line.height;
        // Finds the first line whose bottom falls below the rectangle. With top alignment, height
        // 100 and lines of 40, the bottoms are 60, 20 and -20, so two lines stay. The first line
        // is kept even if it does not fit.
        if (verticalOverflow_ == VerticalWrapMode::Truncate && i > 0 && top < r.yMin() - 1e-3f && keep == lines_.size()) keep = i;
    }
    if (verticalOverflow_ == VerticalWrapMode::Truncate && keep < lines_.size()) lines_.resize(keep);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    // Glyphs are drawn by the renderer from lines(); the mesh stays empty.
    vh.Clear();
    // Forced, because the runs hold a copy of the label's colour and the origins depend on the
    // whole rectangle, neither of which the width test in EnsureLines notices.
    linesValid_ = false;
    EnsureLines();
}

void Text::OnEnable() {
    Graphic::OnEnable();
    AddUnique(UIState::Get().texts, this);
}

void Text::OnDisable() {
    Graphic::OnDisable();
    EraseValue(UIState::Get().texts, this);
}

void Text::OnTextMeasurerChanged() {
    linesValid_ = false;
    preferredWidthValid_ = false;
    // Lets a font that the new measurer also lacks be reported again.
    fontErrorFor_.clear();
    SetVerticesDirty();
    SetLayoutDirty();
}

}  // namespace Kiva
