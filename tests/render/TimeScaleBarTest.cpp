/*
 * Checks the time scale bar, which maps a span of dates onto a strip of pixels. Setup gives the
 * place and size, SetDates the span, and from both come the midnight ticks, the weekend bands and
 * the conversion between pixel, date and cursor fraction. The first tests need no window and
 * compare numbers; the drawing tests read single pixels and compare with a reference image.
 */
#include "WidgetFixture.h"

#include <vector>

namespace {

using namespace widgets_test;

// Builds a date on the full hour, so that the expected pixels come out as whole numbers.
DateTime At(int day, int month, int year, int hour)
{
    return DateTime::FromDayCount(DayCountFromFields(day, month, year, hour, 0, 0, 0));
}

// Ticks and bands are offsets from the bar's left edge, not window positions: the bar stands at
// 10, but the first tick is at 100. Friday noon to Monday noon is 3 days on 600 pixels, 200 a day,
// so midnights fall at 100, 300 and 500. The bands are a flat list of start and end pairs, here
// Saturday 100 to 300 and Sunday 300 to 500.
TEST(TimeScaleBarTicks, MidnightsAndWeekendBands)
{
    struct Case {
        const char* what;
        DateTime start, end;
        int width;
        float pixelsPerDay;
        std::vector<int32_t> ticks, weekends;
    };
    const Case cases[] = {
        {"Friday noon to Monday noon", At(1, 3, 2024, 12), At(4, 3, 2024, 12), 600, 200, {100, 300, 500},
         {100, 300, 300, 500}},
        {"a midnight at the end gets no tick", At(5, 3, 2024, 6), At(6, 3, 2024, 0), 180, 240, {}, {}},
        {"Sunday 06:00 starts in a band", At(3, 3, 2024, 6), At(4, 3, 2024, 18), 360, 240, {180}, {0, 180}},
        {"a start at midnight ticks at 0", At(2, 3, 2024, 0), At(3, 3, 2024, 12), 300, 200, {0, 200},
         {0, 0, 0, 200, 200, 300}},
        {"a band runs to the end", At(8, 3, 2024, 12), At(10, 3, 2024, 12), 400, 200, {100, 300},
         {100, 300, 300, 400}},
    };
    for (const Case& c : cases) {
        TimeScaleBar bar;
        bar.Setup(nullptr, 10, 20, c.width, 14, 3, L"");
        bar.SetDates(c.start, c.end);
        EXPECT_FLOAT_EQ(bar.PixelsPerDay(), c.pixelsPerDay) << c.what;
        EXPECT_EQ(bar.DayTicks(), c.ticks) << c.what;
        EXPECT_EQ(bar.WeekendBands(), c.weekends) << c.what;
    }
}

// A default DateTime as start counts as cleared, and SetDates then leaves the old ticks alone.
// Resize works out new ones: 300 pixels for 3 days make 100 a day, with the first midnight after
// half a day at 50.
TEST(TimeScaleBarTicks, ClearedStartKeepsTheTicksAndResizeRecomputesThem)
{
    TimeScaleBar bar;
    bar.Setup(nullptr, 0, 0, 600, 14, 3, L"");
    bar.SetDates(At(1, 3, 2024, 12), At(4, 3, 2024, 12));
    bar.SetDates(DateTime(), At(9, 3, 2024, 0));
    EXPECT_EQ(bar.DayTicks(), (std::vector<int32_t>{100, 300, 500}));
    bar.SetDates(At(1, 3, 2024, 12), At(4, 3, 2024, 12));
    bar.Resize(50, 300);
    EXPECT_EQ(bar.DayTicks(), (std::vector<int32_t>{50, 150, 250}));
    EXPECT_EQ(bar.GetRect(), (WidgetRect{50, 0, 350, 14}));
}

// DateAtPixel is not limited to the bar: pixel 50 lies 50 left of it and gives half a day before
// the start. Pixel 412 gives (412 - 100) / 100 = 3.12 days.
TEST(TimeScaleBarPixels, DatesAndPixelsRoundTrip)
{
    TimeScaleBar bar;
    bar.Setup(nullptr, 100, 60, 800, 14, 3, L"");
    const DateTime start = At(1, 3, 2024, 0), end = At(9, 3, 2024, 0);  // 100 px a day
    bar.SetDates(start, end);
    struct Case {
        int px;
        double days;  // after the start
    };
    const Case cases[] = {{100, 0.0}, {150, 0.5}, {175, 0.75}, {412, 3.12}, {900, 8.0}, {50, -0.5}};
    for (const Case& c : cases) {
        const DateTime d = bar.DateAtPixel(c.px);
        EXPECT_NEAR(d.dayCount - start.dayCount, c.days, 1.0 / 86400) << c.px;
        const double back = bar.X() + (d.dayCount - start.dayCount) * bar.Width() / (end.dayCount - start.dayCount);
        EXPECT_NEAR(back, c.px, 0.01) << c.px;
    }
    EXPECT_EQ(bar.DateAtPixel(412).hour, 2);  // 0.12 day is 02:52:48
    EXPECT_EQ(bar.DateAtPixel(412).minute, 52);
}

// The steps share one bar, so their order matters. Pixel 1000 is clamped to 1 and reports out of
// range only because -0.2 set the flag just before; pixel 50 is clamped too, but follows 0.25,
// which cleared it. Within the bar, pixel 300 gives (300 - 100) / 800 = 0.25.
TEST(TimeScaleBarPixels, CursorClampsAndFlagsOnlyGivenFractions)
{
    TimeScaleBar bar;
    bar.Setup(nullptr, 100, 60, 800, 14, 3, L"");
    struct Step {
        bool fromPixel;
        float value;
        float fraction;
        bool outOfRange;
    };
    const Step steps[] = {
        {false, 1.3f, 1.0f, true},   {false, 0.5f, 0.5f, false}, {false, -0.2f, 0.0f, true},
        {true, 1000, 1.0f, true},    // from a pixel: clamped, the flag stays
        {false, 0.25f, 0.25f, false}, {true, 50, 0.0f, false},   {true, 300, 0.25f, false},
    };
    for (const Step& s : steps) {
        if (s.fromPixel)
            bar.SetCursorFromPixel(int(s.value));
        else
            bar.SetCursorFraction(s.value);
        EXPECT_FLOAT_EQ(bar.GetCursorFraction(), s.fraction) << s.value;
        EXPECT_EQ(bar.OutOfRange(), s.outOfRange) << s.value;
    }
    struct Hit {
        int x, y;
        bool inside;
    };
    // All four edges lie outside. The outer rectangle below adds the margin of 3 above and under
    // the bar only.
    const Hit hits[] = {{101, 61, true}, {899, 73, true}, {100, 65, false}, {900, 65, false},
                        {500, 60, false}, {500, 74, false}};
    for (const Hit& h : hits)
        EXPECT_EQ(bar.Contains(h.x, h.y), h.inside) << h.x << "," << h.y;
    EXPECT_EQ(bar.GetOuterRectF(), (gfx::RectF{100, 57, 900, 77}));
}

using TimeScaleBarDrawing = DrawingTest;

// The bar runs from 100 to 700 with 200 pixels a day, so midnights are drawn at 200, 400 and 600.
// The present time, 2.25 days after the start, is at 100 + 450 = 550, and the cursor at 100 + 150
// = 250.
TEST_F(TimeScaleBarDrawing, DaysWeekendsNowAndCursor)
{
    Begin(800, 100);
    TimeScaleBar bar;
    bar.Setup(&window, 100, 50, 600, 14, 3, L"");
    bar.visible = true;
    const DateTime start = At(1, 3, 2024, 12), end = At(4, 3, 2024, 12);
    bar.SetDates(start, end);
    bar.SetCursorFraction(0.25f);
    bar.Draw(rc, start.dayCount + 2.25);
    End();
    const uint32_t y = 57;
    EXPECT_EQ(Rgb(150, y), 0xE2E2E2u);  // before the first midnight: the odd shade
    EXPECT_EQ(Rgb(650, y), 0xB4B4B4u);  // Monday, band 2: the even shade
    const uint32_t saturday = Rgb(300, y);  // Saturday, band 0, tinted towards the weekend colour
    EXPECT_GT(saturday >> 16, (saturday >> 8) & 0xFF);
    EXPECT_NE(Rgb(300, y), Rgb(650, y));
    EXPECT_LT(Rgb(550, y) >> 16, 0x80u);  // the present time
    EXPECT_EQ(Rgb(250, y), 0x000000u);    // the cursor at a quarter
    EXPECT_EQ(Rgb(250, 49), 0x000000u);   // reaching above the bar
    EXPECT_EQ(Rgb(150, 48), 0xFFFFFFu);   // the background ends 3 above: the theme background is white
    EXPECT_EQ(Rgb(705, 57), 0xFFFFFFu);   // no arrow while in range
}

// At 80 pixels a day, range A covers 150 to 270. Range B begins two days before the bar does, so
// only its last day, 30 to 110, falls on the bar. The cursor fraction of 1.4 is out of range,
// which brings up the arrow.
TEST_F(TimeScaleBarDrawing, RangesCaptionAndArrowGolden)
{
    Begin(460, 60, 0x00705030);
    TimeScaleBar bar;
    bar.Setup(&window, 30, 20, 400, 14, 3, L"Weather");
    bar.visible = true;
    const DateTime start = At(7, 3, 2024, 0), end = At(12, 3, 2024, 0);
    bar.SetDates(start, end);
    bar.SetRangeA(start.dayCount + 1.5, start.dayCount + 3.0);
    bar.ShowRangeA(true);
    bar.SetRangeB(start.dayCount - 2.0, start.dayCount + 1.0);
    bar.ShowRangeB(true);
    bar.SetCursorFraction(1.4f);
    bar.Draw(rc, start.dayCount + 4.0);
    End();
    EXPECT_LT(Rgb(30 + 400 + 4, 27) & 0xFF, 0x60u);  // the arrow's shaft right of the bar
    ExpectMatchesGolden(rc.Target.TargetBitmap(), "time_bar");
}

} // namespace
