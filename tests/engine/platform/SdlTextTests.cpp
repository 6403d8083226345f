// Text with SDL_ttf: measuring and line breaking for both scripts, glyphs
// drawn where the measure says, rasterised once, outlines and run colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/sdl/FontLibrary.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/Camera.h"
#include "tests/common/LogCapture.h"
#include "tests/engine/platform/RenderFixture.h"

using namespace Kiva;
using namespace Tavo::Testing;

namespace {

// Each test gets its own FontLibrary on top of the render fixture. The fixture owns it and the
// renderer gets only the raw pointer, so the order in SetUp and TearDown matters.
class SdlTextTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // This has to follow the base SetUp, because the next lines use the renderer and camera
        // that it prepares.
        fonts = std::make_unique<FontLibrary>(std::filesystem::path(TAVO_SOURCE_DIR) / "content");
        renderer->SetFonts(fonts.get());
        // A white background leaves black text as the only source of dark pixels, which DarkPixels
        // relies on.
        camera->SetBackgroundColor(Color::White());
    }
    void TearDown() override {
        // The renderer lets go of the pointer before the library is destroyed; the other order
        // would leave it pointing at freed memory.
        renderer->SetFonts(nullptr);
        fonts.reset();
        RenderFixture::TearDown();
    }
    // Dark pixels (any channel under 128) inside [x0, x1) x [y0, y1).
    int DarkPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel p = At(x, y);
                // All three channels must be below 128, so a pure red or pure blue pixel does not
                // count as dark.
                if (p.r < 128 && p.g < 128 && p.b < 128) ++n;
            }
        return n;
    }
    // Lays the text out with the default font and returns the text of each line, so that a test
    // can compare line breaks as strings.
    std::vector<std::string> Lines(std::string_view text, float maxWidth, int size = 20) {
        TextLayout layout;
        fonts->Layout({}, size, text, maxWidth, 1.0f, layout);
        std::vector<std::string> out;
        // begin and end index the UTF-8 bytes of the text, not its characters. The space or
        // newline at a break belongs to neither line.
        for (const TextLayoutLine& l : layout.lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
        return out;
    }
    std::unique_ptr<FontLibrary> fonts;
};

}  // namespace

TEST_F(SdlTextTest, LinesBreakAtSpacesAndBetweenCjkCharacters) {
    // The extra half character absorbs rounding in the measure: three characters need 3.0 advances
    // and a fourth would need 4.0.
    const float w = fonts->Advance({}, 20, 0, U'你') * 3.5f;  // three CJK characters fit
    struct Case {
        const char* what;
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // A maxWidth of 0 turns wrapping off, so only newlines break. With room for 4.2 advances, ten
    // letters split into 4, 4 and 2. In the mixed case two Latin letters use up the added width
    // and leave the 3.5 CJK advances for three characters.
    const std::vector<Case> cases = {
        {"no wrap keeps one line", "hello world", 0.0f, {"hello world"}},
        {"newline always breaks", "ab\ncd", 0.0f, {"ab", "cd"}},
        {"CJK breaks between any two", "你好世界和平", w, {"你好世", "界和平"}},
        {"latin breaks at the space", "aaaa bbbb", fonts->Advance({}, 20, 0, 'a') * 6.0f, {"aaaa", "bbbb"}},
        {"a long word breaks where it overflows", "aaaaaaaaaa", fonts->Advance({}, 20, 0, 'a') * 4.2f, {"aaaa", "aaaa", "aa"}},
        {"mixed scripts", "ok你好世界", w + fonts->Advance({}, 20, 0, 'o') * 2.0f, {"ok你好世", "界"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.maxWidth), c.lines) << c.what;
}

TEST_F(SdlTextTest, LabelDrawsDarkPixelsInsideItsMeasuredBoxOnly) {
    const std::string text = "Tavo 你好";
    TextLayout layout;
    fonts->Layout({}, 32, text, 0.0f, 1.0f, layout);
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_GT(layout.width, 60.0f);
    TextDrawRequest r;
    r.fontSize = 32;
    r.text = text;
    r.color = Color::Black();
    r.topLeft = {20.0f, 150.0f};
    // The pass holds r by reference and reads it during Render, so r must outlive the pass.
    const int id = renderer->AddOverlayPass([&](SdlRenderer& out) { out.DrawTextLine(r); });
    Render();
    const int right = 20 + int(std::ceil(layout.width));
    // Screen y grows upwards here: topLeft.y is the upper edge of the line, and the box reaches
    // down from 150 by the line height.
    const int bottom = 150 - int(std::ceil(layout.lineHeight));
    EXPECT_GT(DarkPixels(20, bottom, right, 150), 100);
    EXPECT_EQ(DarkPixels(0, 0, kSize, bottom - 1), 0);  // below the line box
    // Two columns of slack allow for soft glyph edges that spill past the measured width.
    EXPECT_EQ(DarkPixels(right + 2, 0, kSize, kSize), 0);  // right of it
    // Both scripts drew: dark pixels in the Latin part and in the CJK part.
    const float latin = fonts->Advance({}, 32, 0, 'T') * 2;
    EXPECT_GT(DarkPixels(20, bottom, 20 + int(latin), 150), 10);
    EXPECT_GT(DarkPixels(right - 30, bottom, right, 150), 10);
    if (const char* dump = std::getenv("TAVO_DUMP_FRAMES")) renderer->SavePng(std::string(dump) + "/text_label.png");
    renderer->RemoveOverlayPass(id);
}

TEST_F(SdlTextTest, GlyphsAreRasterisedOncePerFontSizeAndCharacter) {
    TextDrawRequest r;
    r.fontSize = 24;
    r.text = "aab 你你";
    r.color = Color::Black();
    r.topLeft = {10.0f, 100.0f};
    // Since r is captured by reference, the later change of fontSize reaches the next Render
    // without registering a new pass.
    renderer->AddOverlayPass([&](SdlRenderer& out) { out.DrawTextLine(r); });
    Render();
    EXPECT_EQ(renderer->glyphsRasterised(), 3);  // a, b, 你 (the space draws nothing)
    Render();
    Render();
    EXPECT_EQ(renderer->glyphsRasterised(), 3);
    r.fontSize = 25;
    Render();
    // The counter runs on over frames: 3 glyphs at size 24 plus the same 3 characters again at
    // size 25.
    EXPECT_EQ(renderer->glyphsRasterised(), 6);
}

TEST_F(SdlTextTest, OutlineAndRunColoursShowInThePixels) {
    // Mid grey puts the channels near 128, so the background meets none of the red, blue or black
    // thresholds below.
    camera->SetBackgroundColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
    const std::string text = "MMMM";
    // Runs are half-open ranges into the text: the first two letters are red, the last two blue.
    const TextDrawRun runs[] = {{0, 2, Color{1, 0, 0, 1}}, {2, 4, Color{0, 0, 1, 1}}};
    TextDrawRequest r;
    r.fontSize = 40;
    r.text = text;
    r.runs = runs;
    r.runCount = 2;
    r.topLeft = {10.0f, 150.0f};
    r.outlineColor = Color::Black();
    r.outlineWidth = 2.0f;
    renderer->AddOverlayPass([&](SdlRenderer& out) { out.DrawTextLine(r); });
    Render();
    int red = 0, blue = 0, black = 0;
    const float half = fonts->Advance({}, 40, 0, 'M') * 2.0f;
    for (int y = 100; y < 150; ++y)
        for (int x = 10; x < 10 + int(half * 2); ++x) {
            const Pixel p = At(x, y);
            // A red pixel in the right half subtracts 1000 instead of adding 1, so a few misplaced
            // ones sink the total. The blue count does the same for the left half.
            if (p.r > 200 && p.g < 60 && p.b < 60) red += x < 10 + half ? 1 : -1000;
            if (p.b > 200 && p.r < 60 && p.g < 60) blue += x >= 10 + half ? 1 : -1000;
            if (p.r < 30 && p.g < 30 && p.b < 30) ++black;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    EXPECT_GT(black, 20);  // the outline
    if (const char* dump = std::getenv("TAVO_DUMP_FRAMES")) renderer->SavePng(std::string(dump) + "/text_outline.png");
}

TEST_F(SdlTextTest, UnknownFontFallsBackToTheDefaultWithOneError) {
    LogCapture log;
    EXPECT_FALSE(fonts->HasFont("NoSuchFont"));
    TextLayout a, b;
    fonts->Layout("NoSuchFont", 20, "abc", 0.0f, 1.0f, a);
    fonts->Layout("NoSuchFont", 20, "abc", 0.0f, 1.0f, b);
    // b is overwritten with the default font's layout, so the comparison below sets the fallback
    // against the real default. The second call above matters only for the error count, which must
    // stay at one.
    fonts->Layout({}, 20, "abc", 0.0f, 1.0f, b);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(log.Count(LogType::Error), 1u) << log.Dump();
}
