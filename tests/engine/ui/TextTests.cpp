// Text labels: measuring, line breaking, rich-text colours, bad input.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "tests/common/LogCapture.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;
using Tavo::Testing::UiFixture;

namespace {

// Labels made within one test share a single canvas, which is created by the first MakeLabel call,
// so each object's path starts with Root.
class TextLabelTest : public UiFixture {
protected:
    // Both anchors sit at the parent's centre, so the size delta is the rectangle's full size
    // whatever the canvas measures. At the default font size of 20 the fixed-advance measurer
    // gives 10 per Latin character and 24 per line, which the expected numbers below are built on.
    Text* MakeLabel(const char* name, Vector2 size, int fontSize = 20) {
        if (!canvas_) canvas_ = MakeCanvas("Root");
        auto* rt = MakeRect(name, canvas_->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto* t = rt->GetSceneObject()->AddComponent<Text>();
        t->SetFontSize(fontSize);
        return t;
    }
    Canvas* canvas_ = nullptr;
};

// Copies the text of the lines the label kept after layout, so lines cut off by vertical
// truncation are absent.
std::vector<std::string> LineTexts(const Text* t) {
    std::vector<std::string> out;
    for (const auto& l : t->lines()) out.push_back(l.text);
    return out;
}

}  // namespace

TEST(FixedAdvanceTextMeasurer, BreaksLatinAtSpacesAndCjkBetweenAnyTwoCharacters) {
    FixedAdvanceTextMeasurer m;
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
        float width;  // widest line
    } cases[] = {
        {"hello world", 0.0f, {"hello world"}, 110.0f},          // 11 x 10
        {"hello world", 60.0f, {"hello", "world"}, 50.0f},
        {"a\nbb", 0.0f, {"a", "bb"}, 20.0f},
        {"abcdefghij", 40.0f, {"abcd", "efgh", "ij"}, 40.0f},     // a word longer than the line
        {"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", 40.0f,  // four ideographs, 20 wide each
         {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xB8\x96\xE7\x95\x8C"}, 40.0f},
    };
    // A width limit of 0 means no wrapping. At 60, "hello world" breaks at the space, and the
    // space belongs to neither line, so the widest line is 50 and not 60.
    for (const Case& c : cases) {
        TextMeasureRequest req;
        req.fontSize = 20;
        req.text = c.text;
        req.maxWidth = c.maxWidth;
        TextMeasureResult r;
        m.Measure(req, r);
        std::vector<std::string> lines;
        // Lines come back as byte offsets into the request text with an exclusive end. Each
        // ideograph takes three UTF-8 bytes, so the first line of two ideographs is bytes 0 to 6.
        for (const auto& l : r.lines) lines.emplace_back(req.text.substr(static_cast<std::size_t>(l.begin), static_cast<std::size_t>(l.end - l.begin)));
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_FLOAT_EQ(r.size.x, c.width) << c.text;
        EXPECT_FLOAT_EQ(r.size.y, 24.0f * static_cast<float>(c.lines.size())) << c.text;
    }
}

TEST_F(TextLabelTest, PreferredSizeIsKnownTheFrameAfterTheTextChanges) {
    Text* t = MakeLabel("Label", {100, 30});
    t->SetText("hi");
    Frames(1);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 20.0f);
    t->SetText("hello there");  // 11 characters: 110 wide, wraps at 100 into two lines
    Frames(1);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 110.0f);
    // The preferred height counts both wrapped lines, 2 x 24, although the box has room for only
    // one. The preferred width of 110 likewise ignores the wrap at 100.
    EXPECT_FLOAT_EQ(t->preferredHeight(), 48.0f);
    EXPECT_EQ(LineTexts(t), (std::vector<std::string>{"hello"}));  // truncated to the 30-high box
    t->SetVerticalOverflow(VerticalWrapMode::Overflow);
    Frames(1);
    EXPECT_EQ(LineTexts(t), (std::vector<std::string>{"hello", "there"}));
}

TEST_F(TextLabelTest, ColourTagsBecomeRunsAndLinesFollowTheAlignment) {
    Text* t = MakeLabel("Label", {200, 100});
    t->SetColor(Color::White());
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetText("ab<color=#ff0000>cd</color>ef");
    Frames(1);
    EXPECT_EQ(t->plainText(), "abcdef");
    ASSERT_EQ(t->lines().size(), 1u);
    const TextLine& line = t->lines()[0];
    ASSERT_EQ(line.runs.size(), 3u);
    // Run offsets count in the text with its tags removed: "ab" is 0 to 2, "cd" is 2 to 4 and "ef"
    // is 4 to 6.
    EXPECT_EQ(line.runs[1].begin, 2);
    EXPECT_EQ(line.runs[1].end, 4);
    EXPECT_EQ(line.runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(line.runs[2].color, Color::White());
    // The origin is measured from the rectangle's centre with y upwards and marks the line's top
    // left corner: -60 / 2 across and 24 / 2 up.
    EXPECT_FLOAT_EQ(line.origin.x, -30.0f);  // 60 wide, centred in 200
    EXPECT_FLOAT_EQ(line.origin.y, 12.0f);   // 24 high, centred in 100
}

TEST_F(TextLabelTest, AnUnclosedTagOrAMissingFontIsReportedAndTheTextStillDraws) {
    // Knows only the empty font name, so a label that names a font takes the missing-font path
    // while measuring keeps its fixed advances.
    struct NoFonts : FixedAdvanceTextMeasurer {
        bool HasFont(std::string_view font) const override { return font.empty(); }
    };
    TextMeasurer::Install(std::make_unique<NoFonts>());
    LogCapture log;
    Text* t = MakeLabel("Label", {400, 100});
    t->SetFont("Missing Sans");
    t->SetText("x<color=#00ff00>open");
    // The second frame would expose an error that is repeated on each layout; the count of two
    // below is one for the tag and one for the font.
    Frames(2);
    EXPECT_TRUE(log.Contains(LogType::Error, "colour tag not closed in \"x<color=#00ff00>open\" (object Root/Label)")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogType::Error, "font 'Missing Sans' not found (object Root/Label)")) << log.Dump();
    EXPECT_EQ(log.Count(LogType::Error), 2u) << "each reported once";
    ASSERT_EQ(t->lines().size(), 1u);
    EXPECT_EQ(t->lines()[0].text, "xopen");
    // A tag left open colours everything up to the end of the text, so the last run is green.
    EXPECT_EQ(t->lines()[0].runs.back().color, (Color{0, 1, 0, 1}));
}
