/*
 * Checks text from font lookup to pixels. A FontCollection loaded from the program's configuration
 * feeds a TextFormat, the format and a box make a TextLayout, and a Canvas draws the result onto a
 * bitmap that is then searched for dark pixels. Sizes are compared with the layout's metrics, in
 * DIPs, so that one expectation serves several scales. The expected file names and advances need
 * the matching fonts to be installed.
 */
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontCollection.h"
#include "platform/gfx/TextFormat.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <unistd.h>

using namespace gfx;

namespace {

// The macro must be a string literal, since it is joined to the rest of the path at compile time.
// The working directory then plays no part if it holds an absolute path.
const std::filesystem::path kConfig = CORVANE_SOURCE_DIR "/Data/Fonts/fonts.conf";

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
// one. After a failed load the caller still gets the collection and goes on.
FontCollection ProgramFonts()
{
    FontCollection fonts;
    const std::filesystem::path paths[] = {kConfig};
    EXPECT_EQ(FontCollection::Load(paths, fonts), Status::Ok);
    return fonts;
}

// Fixes style, stretch and locale so that callers vary only family, size and weight. A failure is
// recorded here, but the format is returned all the same.
TextFormat Format(const FontCollection& fonts, const char* family, float size, int weight = kFontWeightNormal)
{
    TextFormat f;
    EXPECT_EQ(TextFormat::Create(fonts, family, weight, FontStyle::Normal, kFontStretchNormal, size, "en-us", f),
              Status::Ok);
    return f;
}

TEST(Fonts, ProgramFamiliesMapToDebianFonts)
{
    const FontCollection fonts = ProgramFonts();
    struct Case {
        const char* family;
        int weight;
        const char* file;
    };
    const Case cases[] = {
        {"MS Shell Dlg 2", 400, "LiberationSans-Regular.ttf"},
        {"MS Shell Dlg 2", 700, "LiberationSans-Bold.ttf"},
        {"MS Shell Dlg", 400, "LiberationSans-Regular.ttf"},
        {"Lucida Console", 700, "DejaVuSansMono-Bold.ttf"},
        {"Droid Sans Mono", 400, "DejaVuSansMono.ttf"},
        {"Caveat", 400, "DancingScript-Regular.otf"},
    };
    for (const Case& c : cases) {
        // Only the file name is compared, so the fonts may be installed in any folder.
        EXPECT_EQ(fonts.Resolve(c.family, c.weight).file.filename(), c.file) << c.family << " " << c.weight;
        EXPECT_TRUE(fonts.Provides(c.family)) << c.family;
    }
    // Resolving a name alone would not show whether the family is known; Provides has to tell an
    // unknown one apart.
    EXPECT_FALSE(fonts.Provides("No Such Family"));
}

TEST(Fonts, RefusesMissingAndBrokenFiles)
{
    const TempFolder temp("fonts");
    // A reference into temp, which therefore has to live as long as dir is used.
    const std::filesystem::path& dir = temp.path();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Load reads it.
    std::ofstream(dir / "broken.conf") << "<fontconfig><dir>unterminated";
    FontCollection fonts;
    const std::filesystem::path missing[] = {dir / "none.conf"};
    EXPECT_EQ(FontCollection::Load(missing, fonts), Status::NotFound);
    const std::filesystem::path broken[] = {dir / "broken.conf"};
    EXPECT_EQ(FontCollection::Load(broken, fonts), Status::BadData);
    // The configuration is good here and only the second path is missing: one absent file is
    // enough to refuse the whole list.
    const std::filesystem::path missingFont[] = {kConfig, dir / "Caveat.ttf"};
    EXPECT_EQ(FontCollection::Load(missingFont, fonts), Status::NotFound);
    // The same collection went through all three failed loads and must still be empty.
    EXPECT_FALSE(fonts);
}

TEST(TextLayout, MeasuresWithTheFontsOwnAdvances)
{
    const FontCollection fonts = ProgramFonts();
    // DejaVu Sans Mono advances 1233/2048 em for every character.
    for (float size : {13.0f, 26.0f}) {
        TextLayout layout;
        // The box is far wider than ten digits, so wrapping cannot affect the width.
        ASSERT_EQ(TextLayout::Create(L"0123456789", Format(fonts, "Droid Sans Mono", size), 500, 100, layout),
                  Status::Ok);
        const TextMetrics m = layout.GetMetrics();
        // At size 13 this gives 10 * 13 * 1233 / 2048, about 78.27, and at 26 twice that. Rounding
        // each advance to whole pixels would miss the tolerance of 0.01.
        EXPECT_NEAR(m.width, 10 * size * 1233 / 2048, 0.01) << size;
        EXPECT_EQ(m.lineCount, 1u);
        EXPECT_GT(m.height, size);
        EXPECT_LT(m.height, 1.3f * size);
    }
}

TEST(TextLayout, WrapsAndAlignsInItsBox)
{
    const FontCollection fonts = ProgramFonts();
    TextFormat format = Format(fonts, "MS Shell Dlg 2", 12);
    const std::wstring text = L"The quick brown fox jumps over the lazy dog";

    TextLayout wrapped;
    // The box is too narrow for the sentence and only 20 high, which forces several lines and
    // shows that the height is measured, not cut to the box.
    ASSERT_EQ(TextLayout::Create(text, format, 100, 20, wrapped), Status::Ok);
    EXPECT_GE(wrapped.GetMetrics().lineCount, 3u);
    EXPECT_LE(wrapped.GetMetrics().width, 100);
    EXPECT_GT(wrapped.GetMetrics().height, 20);  // runs below the box

    // The same text and box again, so that the wrapping mode alone accounts for the single line
    // wider than 100.
    format.SetWordWrapping(WordWrapping::NoWrap);
    TextLayout single;
    ASSERT_EQ(TextLayout::Create(text, format, 100, 20, single), Status::Ok);
    EXPECT_EQ(single.GetMetrics().lineCount, 1u);
    EXPECT_GT(single.GetMetrics().width, 100);

    // The short word fits on one line in both modes, so alignment has to come out the same whether
    // or not wrapping is on.
    for (WordWrapping wrap : {WordWrapping::Wrap, WordWrapping::NoWrap}) {
        format.SetWordWrapping(wrap);
        struct Case {
            TextAlignment across;
            ParagraphAlignment down;
            float fx, fy;  // share of the free room before the text
        };
        const Case cases[] = {{TextAlignment::Leading, ParagraphAlignment::Near, 0, 0},
                              {TextAlignment::Center, ParagraphAlignment::Center, 0.5f, 0.5f},
                              {TextAlignment::Trailing, ParagraphAlignment::Far, 1, 1}};
        for (const Case& c : cases) {
            format.SetTextAlignment(c.across);
            format.SetParagraphAlignment(c.down);
            TextLayout layout;
            ASSERT_EQ(TextLayout::Create(L"Corvane", format, 300, 100, layout), Status::Ok);
            const TextMetrics m = layout.GetMetrics();
            // A text 44 wide leaves 256 of the 300 free: left is then 0, 128 or 256 for the shares
            // 0, 0.5 and 1. The top follows the same rule with the height of 100.
            EXPECT_NEAR(m.left, (300 - m.width) * c.fx, 0.01) << c.fx;
            EXPECT_NEAR(m.top, (100 - m.height) * c.fy, 0.01) << c.fy;
        }
    }
}

// The ink of drawn text, as a DIP rectangle.
RectF InkBounds(const Bitmap& b)
{
    const SizeU size = b.PixelSize();
    // The bounds start inside out, so the first dark pixel sets all four. Without any ink, left
    // stays at the full width and right at 0.
    uint32_t l = size.width, t = size.height, r = 0, bottom = 0;
    // A pixel counts as ink when its lowest byte is under 0x80, which suits black text on white.
    // Right and bottom are taken one past the pixel, as outer edges.
    for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x)
            if ((b.PixelAt(x, y) & 0xFF) < 0x80) {
                l = std::min(l, x);
                r = std::max(r, x + 1);
                t = std::min(t, y);
                bottom = std::max(bottom, y + 1);
            }
    // Dividing by the scale turns pixels into DIPs: ink in columns 30 to 44 at scale 1.5 gives
    // left 20 and right 30.
    const float s = b.DeviceScale();
    return {l / s, t / s, r / s, bottom / s};
}

TEST(TextLayout, DrawsTheSameTextAtEveryDpi)
{
    const FontCollection fonts = ProgramFonts();
    const TextFormat format = Format(fonts, "MS Shell Dlg 2", 16);
    TextLayout layout;
    ASSERT_EQ(TextLayout::Create(L"Corvane 12.5 kn", format, 280, 40, layout), Status::Ok);
    const TextMetrics m = layout.GetMetrics();
    RectF ink[2];
    int i = 0;
    // One layout serves both scales; only the bitmap changes, from 300 by 60 pixels to 450 by 90,
    // so any difference in the ink comes from drawing.
    for (float scale : {1.0f, 1.5f}) {
        Canvas canvas(Bitmap::Create({uint32_t(300 * scale), uint32_t(60 * scale)}, scale));
        canvas.BeginDraw();
        canvas.Clear({1, 1, 1, 1});
        canvas.DrawTextLayout({10, 10}, layout, Brush::Solid({0, 0, 0, 1}));
        ASSERT_EQ(canvas.EndDraw(), Status::Ok);
        ink[i++] = InkBounds(canvas.TargetBitmap());
    }
    // Within a pixel of each scale: where the ink passes half coverage
    // moves by up to a pixel with the pixel grid.
    const float pixels = 1.0f + 1.0f / 1.5f;
    // The allowance is about 1.67 DIPs, as a pixel is 1 DIP wide at scale 1 and 0.67 at 1.5.
    EXPECT_NEAR(ink[0].left, ink[1].left, pixels);
    EXPECT_NEAR(ink[0].right, ink[1].right, pixels);
    EXPECT_NEAR(ink[0].top, ink[1].top, pixels);
    EXPECT_NEAR(ink[0].bottom, ink[1].bottom, pixels);
    // The ink lies inside the measured box.
    EXPECT_GE(ink[1].left, 10 + m.left - 0.5f);
    // The metrics count from the layout's own origin, so the drawing position of 10 is added. The
    // sides get half a DIP of slack, top and bottom none.
    EXPECT_LE(ink[1].right, 10 + m.left + m.width + 0.5f);
    EXPECT_GE(ink[1].top, 10 + m.top);
    EXPECT_LE(ink[1].bottom, 10 + m.top + m.height);
}

TEST(TextLayout, ClipsOnlyWhenAsked)
{
    const FontCollection fonts = ProgramFonts();
    TextFormat format = Format(fonts, "MS Shell Dlg 2", 12);
    // With wrapping on, the text could break to stay within 50, and clipping would have nothing to
    // cut.
    format.SetWordWrapping(WordWrapping::NoWrap);
    for (TextOptions option : {TextOptions::None, TextOptions::Clip}) {
        Canvas canvas(Bitmap::Create({200, 40}));
        canvas.BeginDraw();
        canvas.Clear({1, 1, 1, 1});
        canvas.DrawText(L"Wide text beyond its box", format, {0, 0, 50, 20}, Brush::Solid({0, 0, 0, 1}), option);
        ASSERT_EQ(canvas.EndDraw(), Status::Ok);
        const RectF ink = InkBounds(canvas.TargetBitmap());
        // The unclipped case shows that the text really runs past twice the box width, without
        // which the clipped case would prove nothing.
        if (option == TextOptions::Clip)
            EXPECT_LE(ink.right, 50);
        else
            EXPECT_GT(ink.right, 100);
    }
}

} // namespace
