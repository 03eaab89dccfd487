// The tide gauges: the level between the two extremes, and the column drawn
// at a station, probed near its low and high water against the extremes
// NextHighLowWaters finds.
#include "MapFrameFixture.h"
#include "mapview/TideGauges.h"
#include "tides/HighLowWaters.h"
#include "tides/TideStationList.h"

#include <cmath>

namespace {

TEST(TideGauge, TheLevelLiesBetweenLowAndHighWater)
{
    struct Case {
        double first, second, height;
        float level;
    };
    const Case cases[] = {
        {1.0, 5.0, 1.0, 0.0f},   // rising, at low water: empty
        {1.0, 5.0, 5.0, 1.0f},   // at high water: full
        {1.0, 5.0, 3.0, 0.5f},
        {5.0, 1.0, 4.0, 0.75f},  // falling from high water
        {1.0, 5.0, 6.0, 1.0f},   // beyond the high water: full
        {5.0, 1.0, 0.5, 0.0f},   // below the low water: empty
        {2.0, 2.0, 2.0, 0.5f},   // equal extremes: half full, not a division by zero
        {2.0, 2.0, 3.0, 0.5f},
    };
    for (const Case& c : cases) {
        HighLowWaters w;
        w.FirstHeight = c.first;
        w.SecondHeight = c.second;
        w.Height = c.height;
        EXPECT_FLOAT_EQ(TideGaugeLevel(w), c.level) << c.first << " " << c.second << " " << c.height;
    }
}

// The tide colour, or a shade of it (white and black are neither).
bool IsTideColour(uint32_t argb, uint32_t tide)
{
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    for (int shift : {0, 8, 16})
        if (std::abs(channel(argb, shift) - channel(tide, shift) * 7 / 8) > 0x24)
            return false;
    return true;
}

int Lightness(uint32_t argb) { return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF); }

TEST_F(MapFrameTest, AStationsGaugeFillsToItsTideNearLowAndHighWater)
{
    if (TideStations.Stations.empty())
        TideStations.LoadStations();
    const int station = TideStations.FindByName("ANTIFER");
    ASSERT_GE(station, 0);
    const TideStation& s = TideStations.Stations[std::size_t(station)];
    // The station at (400, 300).
    MainViewport.Zoom = 2000;
    MainViewport.TransX = 400.0 - double(s.Lon) * MainViewport.Zoom;
    MainViewport.TransY = 300.0 + MercatorY(s.Lat) * MainViewport.Zoom;
    Refresh();
    const int x = int(std::lround(MainViewport.LonToX(s.Lon))), y = int(std::lround(MainViewport.LatToY(s.Lat)));
    ASSERT_EQ(x, 400);
    ASSERT_EQ(y, 300);
    const uint32_t tide = Argb(uint32_t(Settings.Currents.ColorTides));

    MainViewport.Currents.ShowTides = false;
    CurrentTime = DateTime::FromDayCount(16500.3);
    RenderFrame();
    EXPECT_NE(Pixel(uint32_t(x + 5), uint32_t(y + 2)), 0xFFFFFFFFu) << "no gauges without the tides";
    MainViewport.Currents.ShowTides = true;

    const std::vector<TideExtreme> extremes = DayTideExtremes(TideStations, station, 16500.0);
    ASSERT_GE(extremes.size(), 3u);
    int lows = 0, highs = 0;
    for (const TideExtreme& e : extremes)
        for (double minutes : {-40.0, 15.0}) {
            const double t = e.Time + minutes / 1440;
            HighLowWaters w;
            ASSERT_TRUE(NextHighLowWaters(TideStations, station, t, w));
            CurrentTime = DateTime::FromDayCount(t);
            MainViewport.ViewChanged = true;
            RenderFrame();
            // The fill in column x + 1, beside the chevrons (whose smoothed
            // edges may shade it): its height in DIPs.
            int filled = 0;
            for (int row = y + 1; row < y + 29; ++row)
                filled += IsTideColour(Pixel(uint32_t(x + 1), uint32_t(row)), tide);
            const double expected = TideGaugeLevel(w) * 28;

            EXPECT_NEAR(filled, expected, 1.5) << "extreme at " << e.Time << (e.IsHighWater ? " high" : " low")
                                               << ", " << minutes << " min";
            (e.IsHighWater ? highs : lows) += 1;
            // The chevrons point the way the tide goes: the tip of the first
            // at 7 DIPs down when rising, at 10 when falling.
            int tipUp = 765, tipDown = 765;
            for (int row : {y + 6, y + 7})
                tipUp = std::min(tipUp, Lightness(Pixel(uint32_t(x + 5), uint32_t(row))));
            for (int row : {y + 9, y + 10})
                tipDown = std::min(tipDown, Lightness(Pixel(uint32_t(x + 5), uint32_t(row))));
            EXPECT_EQ(tipUp < tipDown, w.Rising != 0) << tipUp << " " << tipDown;
        }
    EXPECT_GT(lows, 0);
    EXPECT_GT(highs, 0);
}

} // namespace
