// The wind pointer, the particle trails, the drift paths and the light
// sectors: their texts and geometry (rhumb lines checked by GeographicLib's
// RhumbSolve on the sphere of the program's radius), and each drawn on a
// headless frame and probed by pixel.
#include "MapFrameFixture.h"
#include "core/GeoOracle.h"

#include "charts/CoastlineBuilder.h"
#include "charts/CoastlineReader.h"
#include "core/DateTime.h"
#include "mapview/LightSectors.h"
#include "mapview/WindOverlays.h"
#include "render/ImageFolder.h"
#include "shellstate/LightSectorList.h"
#include "shellstate/WindAnimationState.h"
#include "support/TempFolder.h"
#include "weather/WeatherSample.h"

#include <cmath>
#include <sstream>

namespace {

constexpr double kStepMetres = 10 * 0.5145694444444444 * 600;  // 3087.4 m

// RhumbSolve's inverse (distance, azimuth) of each step of a path, as lines.
std::optional<std::vector<std::string>> RhumbInverse(LonLat start, const std::vector<DriftStep>& path)
{
    std::ostringstream in;
    in.precision(12);
    LonLat from = start;
    for (const DriftStep& s : path) {
        in << from.lat << " " << from.lon << " " << s.to.lat << " " << s.to.lon << "\n";
        from = s.to;
    }
    return geooracle::Run("RhumbSolve", "-e 6378137 0 -i -p 9", in.str());
}

// RhumbSolve's destination (lat, lon) from a point along an azimuth.
std::optional<std::vector<double>> RhumbDirect(double lat, double lon, double azimuth, double metres)
{
    std::ostringstream in;
    in.precision(12);
    in << lat << " " << lon << " " << azimuth << " " << metres << "\n";
    const auto lines = geooracle::Run("RhumbSolve", "-e 6378137 0 -p 9", in.str());
    if (!lines || lines->empty())
        return std::nullopt;
    return geooracle::Numbers(lines->front());
}

bool Uniform(float, float, double, double& direction, double& knots)
{
    direction = 270;  // from the west
    knots = 10;
    return true;
}

} // namespace

TEST(WindPointer, TextsOfThePointerBox)
{
    struct Case {
        double direction;
        const char* start;
    } cases[] = {{5, "005\u00b0 "}, {45.9, "045\u00b0 "}, {270, "270\u00b0 "}};
    for (const Case& c : cases) {
        WeatherSample s;
        s.windValid = true;
        s.windDirection = c.direction;
        s.windSpeed = 12.34;
        EXPECT_EQ(WindPointerText(false, 0, 0, &s), std::string(c.start) + "12.3 kt\n(4 Bf)") << c.direction;
    }
    WeatherSample gusty;
    gusty.windValid = gusty.gustValid = true;
    gusty.windDirection = 300;
    gusty.windSpeed = 20;
    gusty.gust = 31.26;
    EXPECT_EQ(WindPointerText(false, 0, 0, &gusty), "300\u00b0 20.0 kt\n(5 Bf) +31.3 kt");
    EXPECT_EQ(WindPointerText(true, 5, 10, nullptr), "005\u00b0 10.0 kt (3 Bf)") << "one line";
    EXPECT_EQ(WindPointerText(false, 0, 0, nullptr), "") << "no weather: an empty box";
}

TEST(DriftPaths, TenKnotsOfWindAgainstRhumbSolve)
{
    const LonLat start{-20.5f, 45.25f};
    const std::vector<DriftStep> path =
        WindDriftPath(start, 1000.0, Uniform, [](float, float) { return true; });
    ASSERT_EQ(path.size(), 1440u) << "10-minute steps for 10 days";
    std::vector<int> days;
    for (const DriftStep& s : path)
        if (s.day)
            days.push_back(s.day);
    EXPECT_EQ(days, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "D1 to D9";

    const std::vector<DriftStep> some(path.begin(), path.begin() + 200);
    const auto lines = RhumbInverse(start, some);
    if (!lines)
        GTEST_SKIP() << "RhumbSolve is not installed";
    ASSERT_EQ(lines->size(), some.size());
    for (std::size_t k = 0; k < lines->size(); ++k) {
        const std::vector<double> v = geooracle::Numbers((*lines)[k]);
        ASSERT_GE(v.size(), 2u);
        EXPECT_NEAR(v[0], 90.0, 1e-3) << "downwind, step " << k;
        // Single-precision positions: a few centimetres of the 3087.4 m step.
        EXPECT_NEAR(v[1], kStepMetres, 0.5) << "step " << k;
    }
}

TEST(DriftPaths, TheWindPathEndsWhereTheWindOrTheGridEnds)
{
    const auto westOf = [](float limit) { return [limit](float lon, float) { return lon < limit; }; };
    const std::vector<DriftStep> inGrid = WindDriftPath({0, 0}, 0, Uniform, westOf(0.5f));
    ASSERT_FALSE(inGrid.empty());
    EXPECT_LT(inGrid.back().to.lon, 0.5f);
    EXPECT_NEAR(inGrid.size(), 0.5 * 111319.49 / kStepMetres, 1.0);
    // No wind beyond 0.2 E: the path stops there.
    const auto windWest = [](float lon, float lat, double t, double& d, double& k) {
        return lon < 0.2f && Uniform(lon, lat, t, d, k);
    };
    const std::vector<DriftStep> calm = WindDriftPath({0, 0}, 0, windWest, westOf(10));
    ASSERT_FALSE(calm.empty());
    EXPECT_LT(calm.back().to.lon, 0.2f + 0.03f);
    EXPECT_LT(calm.size(), 10u);
}

TEST(DriftPaths, TheCurrentPathStopsAtTheCoast)
{
    // Cell (10, 40) all land: 10 to 11 E, 40 to 41 N.
    TempFolder dir("coast");
    CoastlineBuilder builder;
    builder.MakeCell(10, 40) = {{{11, 41}, {11, 40}, {10, 40}, {10, 41}}};
    std::ostringstream console;
    ASSERT_TRUE(builder.WriteGshhsFile(dir.path() / "poly-i-1.dat", console));
    CoastlineReader coast;
    coast.Init(dir.path(), {});
    coast.SetResolution(2);
    ASSERT_TRUE(coast.IsLand({10.5f, 40.5f}));

    const auto eastward = [](float, float, double, double& to, double& knots) {
        to = 90;
        knots = 10;
        return true;
    };
    const std::vector<DriftStep> path = CurrentDriftPath({9.5f, 40.5f}, 0, eastward, coast);
    ASSERT_FALSE(path.empty());
    EXPECT_LT(path.back().to.lon, 10.0f) << "the last step stays at sea";
    EXPECT_GT(path.back().to.lon, 10.0f - 0.04f) << "and ends at the coast";
    // Where the current ends, so does the path.
    const auto none = [](float, float, double, double&, double&) { return false; };
    EXPECT_TRUE(CurrentDriftPath({9.5f, 40.5f}, 0, none, coast).empty());
}

TEST_F(MapFrameTest, LightSectorsAgainstRhumbSolve)
{
    // 10 NM all round at 45 N: the disc's radius is the screen distance of
    // the point 10 NM due east.
    LightSector light;
    light.lon = 1;
    light.lat = 45;
    light.range = 10;
    const LightSectorShape disc = LightSectorShapeOf(light, MainViewport);
    ASSERT_TRUE(disc.disc);
    const auto east = RhumbDirect(45, 1, 90, 18520);
    if (!east)
        GTEST_SKIP() << "RhumbSolve is not installed";
    EXPECT_NEAR(disc.radius, ((*east)[1] - 1) * MainViewport.Zoom, 0.01);

    // A sector 0 to 90 from seaward: the quadrant from west to south of the
    // light, its radius that of the range along 180 (start + 180).
    light.start = 0;
    light.end = 90;
    const LightSectorShape quadrant = LightSectorShapeOf(light, MainViewport);
    ASSERT_FALSE(quadrant.disc);
    ASSERT_GT(quadrant.points.size(), 3u);
    const auto south = RhumbDirect(45, 1, 180, 18520);
    ASSERT_TRUE(south);
    const double s = MainViewport.LatToY(float((*south)[0])) - MainViewport.LatToY(45);
    const gfx::PointF c = quadrant.points[0];
    for (std::size_t k = 1; k < quadrant.points.size(); ++k) {
        const gfx::PointF p = quadrant.points[k];
        EXPECT_LE(p.x, int(c.x) + 0.0f) << k;
        EXPECT_GE(p.y, int(c.y) + 0.0f) << k;
        EXPECT_NEAR(std::hypot(p.x - int(c.x), p.y - int(c.y)), s, 1.5) << k;
    }
    EXPECT_NEAR(quadrant.points[1].x, int(c.x) - int(s), 1) << "starts due west";
    EXPECT_NEAR(quadrant.points.back().y, int(c.y) + int(s), 1) << "ends due south";

    // 350 to 10 crosses north: 20 degrees of arc; a narrow sector nothing.
    light.start = 350;
    light.end = 10;
    const LightSectorShape across = LightSectorShapeOf(light, MainViewport);
    ASSERT_GT(across.points.size(), 2u);
    const gfx::PointF a = across.points[1], b = across.points.back();
    const double arc = std::acos(((a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y)) /
                                 (std::hypot(a.x - c.x, a.y - c.y) * std::hypot(b.x - c.x, b.y - c.y)));
    EXPECT_NEAR(arc * 180 / M_PI, 20, 1.0);
    light.start = 100;
    light.end = 100.2;
    EXPECT_TRUE(LightSectorShapeOf(light, MainViewport).points.empty());
    // A tiny range: the coarsest step, 15 degrees (0 to 90: 7 steps, 8 points).
    light.start = 0;
    light.end = 90;
    light.range = 0.1;
    EXPECT_EQ(LightSectorShapeOf(light, MainViewport).points.size(), 1u + 8u);
}

TEST_F(MapFrameTest, OverlaysOnAPartialFrame)
{
    ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
    RegisterWindOverlays();
    RegisterLightSectorLayer();
    registered_ = {LayerId::WindPointer, LayerId::WindParticles, LayerId::DriftPaths, LayerId::LightSectors};
    RenderContext& rc = MainRenderContext;
    auto draw = [&](void (*layer)(RenderContext&)) {
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color{1, 1, 1, 1});
        layer(rc);
        rc.Target.EndDraw();
    };
    auto count = [&](auto test, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(Pixel(uint32_t(x), uint32_t(y)));
        return n;
    };
    auto red = [](uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x60; };
    auto grey = [](uint32_t p) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r < 0xF0 && r == g && g == b;
    };
    auto blue = [](uint32_t p) { return (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x80; };

    // The pointer at the centre (400, 300): its box and close circle at (520, 285).
    MapSources.weatherAt = [](float, float, double, WeatherSample& s) {
        s.windValid = true;
        s.windDirection = 5;
        s.windSpeed = 12;
        return true;
    };
    CurrentRoutingConfig.UniqueWind = false;
    GotoWaypointActive = true;
    GotoWaypoint = {0, 0};
    RegisterImageFolder(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Images");
    draw(DrawWindPointer);
    GotoWaypointActive = false;
    EXPECT_TRUE(red(Pixel(520, 280))) << std::hex << Pixel(520, 280);
    EXPECT_NEAR(GotoWaypointPanel.close.x, 520, 0.01);
    EXPECT_NEAR(GotoWaypointPanel.close.y, 285, 0.01);
    EXPECT_GT(count(grey, 425, 287, 515, 312), 20) << "the box's text";
    EXPECT_GT(count([](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; }, 392, 292, 408, 308), 20) << "the marker";

    // Trails while the animation runs: a particle of age 20 twice as wide as one of age 5.
    bool running = true;
    MapSources.animationRunning = [&running] { return running; };
    {
        std::lock_guard<std::mutex> lock(WindParticlesMutex);
        WindParticles.assign(2, WindParticle());
        WindParticleCount = 2;
        for (int i = 0; i < 2; ++i) {
            WindParticles[std::size_t(i)].age = i == 0 ? 20 : 5;
            const float lat = i == 0 ? 1.0f : -1.0f;  // y 200 and 400
            for (int k = 0; k <= 20; ++k)
                WindParticles[std::size_t(i)].trail.push_back({-1.0f + 0.1f * k, lat});
        }
    }
    draw(DrawWindParticles);
    // Ink over the trail's last tenth: half as much for the dying one.
    const auto ink = [&](int y0, int y1) {
        int sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 390; x < 400; ++x)
                sum += 255 - int(Pixel(uint32_t(x), uint32_t(y)) & 0xFF);
        return sum;
    };
    const int old = ink(190, 210), young = ink(390, 410);
    EXPECT_GT(young, 100);
    EXPECT_NEAR(double(old) / young, 2.0, 0.3);
    running = false;
    draw(DrawWindParticles);
    EXPECT_EQ(count(grey, 300, 190, 400, 410), 0) << "nothing once stopped";
    WindParticleCount = 0;

    // The current drift path from the mouse, green, with blue day ticks.
    MouseGeoPosition = {400, 300, 0, 0};
    PointerTrajectoryShown = true;
    MapSources.currentAt = [](float, float, double, double& to, double& knots) {
        to = 90;
        knots = 1;
        return true;
    };
    draw(DrawCurrentDriftPath);
    auto green = [](uint32_t p) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return g > r + 0x30 && g > b + 0x30;
    };
    EXPECT_GT(count(green, 400, 297, 440, 303), 40) << "the path eastwards";
    // A day at 1 kn is 24 NM: 0.4 degrees, 40 DIP; the tick crosses there.
    EXPECT_GT(count(blue, 437, 293, 443, 297), 0) << "the D1 tick";
    PointerTrajectoryShown = false;
    draw(DrawCurrentDriftPath);
    EXPECT_EQ(count(green, 400, 297, 440, 303), 0);

    // A red all-round light of 1 NM at the centre, translucent.
    Settings.S57.ShowLightSectors = true;
    MainViewport.VectorActive = true;
    LightSector light;
    light.range = 60;  // one degree: 100 DIP
    light.red = 255;
    LightSectorsAtCursor = {light};
    draw(DrawLightSectors);
    const uint32_t inside = Pixel(450, 300), outside = Pixel(520, 300);
    EXPECT_EQ(outside & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ((inside >> 16) & 0xFF, 0xFFu) << std::hex << inside;
    EXPECT_NEAR(int(inside & 0xFF), 0xBF, 3) << "a quarter of red over white";
    LightSectorsAtCursor.clear();
    Settings.S57.ShowLightSectors = MainViewport.VectorActive = false;
}
