// The tide window: the local day's high and low waters against an
// independent predictor, and the picture's curve and marks where the plot
// puts them.
#include "dialogs/TideCurve.h"
#include "render/DialogRenderContext.h"
#include "support/TideOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The colour of a pixel of the picture at a DIP point, as 0xRRGGBB.
std::uint32_t Pixel(const gfx::Bitmap& picture, gfx::PointF p)
{
    const float s = picture.DeviceScale();
    return picture.PixelAt(std::uint32_t(std::lround(p.x * s)), std::uint32_t(std::lround(p.y * s))) & 0xFFFFFF;
}

// The day drawn on a 600 x 300 window, into TideCurveContext's target.
bool DrawDay(gfx::OffscreenWindow& control, const TideDay& day)
{
    if (!gfx::Succeeded(TideCurveContext.Initialize(CORVANE_SOURCE_DIR)) ||
        !gfx::Succeeded(TideCurveContext.CreateDeviceResources(control)))
        return false;
    TideCurveContext.Target.BeginDraw();
    DrawTideDay(TideCurveContext, day);
    return gfx::Succeeded(TideCurveContext.Target.EndDraw());
}

TEST(TideWindow, TheLocalDayHasThePredictorsHighAndLowWatersAndThePictureMarksThem)
{
    TideStationList ports;
    ports.LoadReferencePorts();
    ASSERT_FALSE(ports.Stations.empty());
    const int station = 0;
    ASSERT_TRUE(TideStationExists(ports, station));
    EXPECT_FALSE(TideStationExists(ports, int(ports.Stations.size())));
    EXPECT_FALSE(TideStationExists(ports, -1));

    // 14 March 2026, 10:00 UTC, shown at UTC + 2 h.
    const double offset = 2.0 / 24;
    const double time = DateTime(14, 3, 2026, 10, 0, 0, 0).dayCount;
    const TideDay day = ComputeTideDay(ports, station, time, offset);
    EXPECT_NEAR(day.start, std::floor(time + offset) - offset, 1e-9) << "local midnight";
    ASSERT_GE(day.extremes.size(), 3u);
    for (std::size_t i = 0; i < day.extremes.size(); ++i) {
        EXPECT_GE(day.extremes[i].Time, day.start);
        EXPECT_LT(day.extremes[i].Time, day.start + 1);
        if (i > 0) {
            EXPECT_NE(day.extremes[i].IsHighWater, day.extremes[i - 1].IsHighWater);
        }
    }

    if (tideoracle::PredictorAvailable()) {
        const auto oracle = tideoracle::RunOracle(ports, {station}, {}, day.start - 0.5, day.start + 1.5);
        ASSERT_EQ(oracle.size(), 1u);
        for (const TideExtreme& e : day.extremes) {
            const tideoracle::OracleResult::Extreme* nearest = nullptr;
            for (const auto& o : oracle[0].extremes)
                if (o.high == e.IsHighWater && (!nearest || std::fabs(o.t - e.Time) < std::fabs(nearest->t - e.Time)))
                    nearest = &o;
            ASSERT_NE(nearest, nullptr);
            // The predictor works on whole 10-minute steps: its extremes
            // are interpolated, and this port's agree within two minutes.
            EXPECT_LE(std::fabs(nearest->t - e.Time) * 1440, 3.0) << (e.IsHighWater ? "high" : "low") << " water";
            EXPECT_NEAR(nearest->height, e.Height, 0.06);
        }
    }

    gfx::OffscreenWindow control({600, 300});
    ASSERT_TRUE(DrawDay(control, day));
    const gfx::Bitmap& picture = TideCurveContext.Target.TargetBitmap();
    const TidePlot plot = TidePlotFor(day, 600, 300);
    for (const TideExtreme& e : day.extremes) {
        const gfx::PointF p{plot.X(e.Time), plot.Y(e.Height)};
        EXPECT_EQ(Pixel(picture, p), e.IsHighWater ? 0xFF0000u : 0x008000u) << e.Time;
    }
    // Half-way between the first two extremes the curve is drawn in blue.
    const double t = (day.extremes[0].Time + day.extremes[1].Time) / 2;
    const std::uint32_t c = Pixel(picture, {plot.X(t), plot.Y(TideHeight(ports, station, t))});
    EXPECT_GT(c & 0xFF, ((c >> 16) & 0xFF) + 0x60) << std::hex << c;
    TideCurveContext.ReleaseDeviceResources();
}

// Pixels of the marks' colours (red and green text) in a band of rows.
int MarkPixels(const gfx::Bitmap& picture, float top, float bottom, float width)
{
    int n = 0;
    const float s = picture.DeviceScale();
    for (int y = int(top * s); y < int(bottom * s); ++y)
        for (int x = 0; x < int(width * s); ++x) {
            const std::uint32_t c = picture.PixelAt(std::uint32_t(x), std::uint32_t(y)) & 0xFFFFFF;
            const int r = int(c >> 16), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            n += (g > r + 40 && g > b + 40) || (r > g + 60 && r > b + 60);
        }
    return n;
}

TEST(TideWindow, MarksAtTheEdgesOfTheScaleKeepTheirLabelsInsideTheFrame)
{
    // A low water just over the scale's floor and a high water just under its
    // top: their labels flip inside rather than onto the hour labels under
    // the frame or the margin over it.
    TideDay day;
    day.start = DateTime(14, 3, 2026, 0, 0, 0, 0).dayCount;
    const auto height = [](double t) { return 2.5 + 2.35 * std::cos(4 * std::numbers::pi * t); };
    for (int i = 0; i <= 1440 / kTideSampleMinutes; ++i)
        day.heights.push_back(height(i * kTideSampleMinutes / 1440.0));
    for (double t : {0.25, 0.5, 0.75})
        day.extremes.push_back({t == 0.5, day.start + t, height(t)});
    day.low = 0;
    day.high = 5;

    gfx::OffscreenWindow control({600, 300});
    ASSERT_TRUE(DrawDay(control, day));
    const gfx::Bitmap& picture = TideCurveContext.Target.TargetBitmap();
    const TidePlot plot = TidePlotFor(day, 600, 300);
    EXPECT_EQ(MarkPixels(picture, plot.box.bottom + 1, 300, 600), 0) << "a label under the frame";
    EXPECT_EQ(MarkPixels(picture, 0, plot.box.top - 1, 600), 0) << "a label over the frame";
    EXPECT_GT(MarkPixels(picture, plot.box.top + 1, plot.box.bottom - 1, 600), 50) << "the labels are drawn";
    TideCurveContext.ReleaseDeviceResources();
}

} // namespace
