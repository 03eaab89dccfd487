// The man-overboard panel: its texts by the format rules, and the markers
// and panel on the map.
#include "MapFrameFixture.h"
#include "core/NavMath.h"
#include "mapview/MobPanel.h"
#include "core/SystemUtilities.h"

#include <cmath>
#include <cstdio>

// Checks the man-overboard display in two ways: first the strings MakeMobTexts builds from two
// positions and two times, then the pixels DrawMobPanel leaves in a bitmap. The text test passes
// its inputs in, with the current time as a day count. The drawing test works through globals
// instead, so they must be set before the draw call, and MobActive is switched off again straight
// after it.
TEST(MobPanel, DistanceBearingAndElapsedTexts)
{
    const DateTime t(5, 9, 2028, 6, 0, 0, 0);
    struct Case {
        double metres, bearing;
        const char* distance;
        bool miles;
    } cases[] = {{999.0, 0, "999 m", false}, {1001.0, 90, "0.54", true}, {5000, 180, "2.70", true}};
    for (const Case& c : cases) {
        // Turns metres into degrees of arc on a sphere of radius 6378137 m. At the equator a
        // degree of longitude is as long as one of latitude, so sine and cosine split it directly.
        // 1001 m is 0.5405 nautical miles, hence "0.54".
        const double rad = c.metres / 6378137.0 * 180 / M_PI;
        const LonLat mob{float(rad * std::sin(c.bearing * M_PI / 180)), float(rad * std::cos(c.bearing * M_PI / 180))};
        const MobTexts x = MakeMobTexts({0, 0}, mob, t, t.dayCount);
        EXPECT_EQ(x.distance, c.distance) << c.metres;
        EXPECT_EQ(x.miles, c.miles);
        EXPECT_EQ(x.elapsed, "00:00:00");
    }
    // Hours run on past a day instead of wrapping: 26 h 5 min reads "26:05:00".
    EXPECT_EQ(MakeMobTexts({0, 0}, {0, 0.01f}, t, t.dayCount + 26.0 / 24 + 5.0 / 1440).elapsed, "26:05:00");
    EXPECT_EQ(MakeMobTexts({0, 0}, {0, 0.01f}, t, t.dayCount + 101.0 / 24).elapsed, "101:00:00");
    // 359.6 degrees reads 360.
    const LonLat west{float(-0.01 * std::sin(0.4 * M_PI / 180)), float(0.01 * std::cos(0.4 * M_PI / 180))};
    EXPECT_EQ(MakeMobTexts({0, 0}, west, t, t.dayCount).bearing, "360\u00b0");
    const MobTexts x = MakeMobTexts({0, 0}, {1, 2}, t, t.dayCount);
    EXPECT_EQ(x.latitude, "02\u00b0N 00' 000");
    EXPECT_EQ(x.date, "05/09/2028");
    EXPECT_EQ(x.time, "06:00:00");
}

TEST_F(MapFrameTest, MobMarkersAndPanel)
{
    ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
    RenderContext& rc = MainRenderContext;
    MobActive = true;
    MobPosition = {0, 0};                          // (400, 300)
    MobDriftPosition = {float(1.0), float(-1.0)};  // (500, 400)
    MobTime = DateTime::FromDayCount(UtcNowPlus(TimeZoneOffset));
    Settings.BoatData.Lon = 0.02f;
    Settings.BoatData.Lat = 0.0f;
    rc.Target.BeginDraw();
    rc.Target.Clear(gfx::Color{1, 1, 1, 1});
    DrawMobPanel(rc);
    rc.Target.EndDraw();
    MobActive = false;
    // White and the panel's light yellow both have a full green channel, so neither counts as red.
    auto red = [](uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x60; };
    auto green = [](uint32_t p) { return ((p >> 8) & 0xFF) > 0x60 && ((p >> 16) & 0xFF) < 0x60; };
    int reds = 0;
    for (int x = 388; x < 412; ++x)
        for (int y = 288; y < 312; ++y) reds += red(Pixel(uint32_t(x), uint32_t(y)));
    EXPECT_GT(reds, 30) << "the red cross and circle";
    int greens = 0;
    for (int x = 485; x < 515; ++x)
        for (int y = 385; y < 415; ++y) greens += green(Pixel(uint32_t(x), uint32_t(y)));
    EXPECT_GT(greens, 10) << "the drift point";
    // The panel centred at the top, light yellow with red texts.
    const float top = TimeBar.GetOuterRectF().bottom + 4;
    // The panel spans x 220 to 580; this probes 60 pixels inside its left edge and masks out
    // alpha.
    EXPECT_EQ(Pixel(400 - 180 + 60, uint32_t(top + 5)) & 0xFFFFFF, 0xFFFFE0u);
    reds = 0;
    for (int x = 220; x < 580; ++x)
        for (int y = int(top); y < int(top) + 120; ++y) reds += red(Pixel(uint32_t(x), uint32_t(y)));
    EXPECT_GT(reds, 500) << "MOB, the times, the position, BTW and DTW";
}
