// The main toolbar of the running program on a virtual display, driven by
// xdotool: the title names the weather file; Clouds, Coast and Tides switch
// their layers; a click on the time bar moves the displayed time; Waves
// without a wave file opens the options dialog. Where the
// bar's buttons stand is worked out by the same layout code, in this process.
#include "AntiferView.h"
#include "ProgramRunFixture.h"
#include "ToolbarFixture.h"
#include "ToolbarLayout.h"

#include "core/Configuration.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "platform/gfx/Window.h"
#include "render/DpiScale.h"
#include "tides/TideStationList.h"

#include <cmath>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// Screen rectangles of what the test clicks and probes.
struct Layout {
    std::array<WidgetRect, MainToolbarCount> buttons;
    WidgetRect timeBar;
    int stationX = 0, stationY = 0;  // a tide station's gauge corner
};

TEST_F(ProgramRun, ToolbarButtonsSwitchTheirLayersAndTheTimeBarMovesTheTime)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_set"))
        GTEST_SKIP() << "xdotool or grib_set is not installed";
    // The window at 100, 60 of 1200 x 800 DIPs, the tide station of Antifer
    // on the coast of Normandy in its middle.
    const TideStation* station = nullptr;
    View view{};
    ASSERT_TRUE(AntiferView(station, view));
    const float lon = station->Lon, lat = station->Lat;
    const double zoom = view.zoom, transX = view.transX, transY = view.transY;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n")
           << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n[Gshhs]\nShowShorelines=1\n"
           << "[Map]\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\n";
    ProvideLaterRun(config.str());
    std::filesystem::create_directories(data_ / "Gribs");
    ASSERT_TRUE(toolbar::MakeGrib(data_ / "Gribs" / "wind.grb", {toolbar::U, toolbar::V, toolbar::Cloud}, {0, 6, 12, 18, 24}));

    // The same layout in this process, from the same settings.
    Layout at;
    at.buttons = MainToolbarOnScreen(config.str(), [&](const gfx::Window& window) {
        InitTimeBar(&window);
        const WidgetRect bar = TimeBar.GetRect();
        at.timeBar = {100 + bar.left, 60 + bar.top, 100 + bar.right, 60 + bar.bottom};
    });
    at.stationX = 100 + int(std::lround(lon * zoom + transX));
    at.stationY = 60 + int(std::lround(transY - MercatorY(lat) * zoom));
    ASSERT_GT(at.stationY, at.timeBar.bottom + 40) << "the station lies under the bars";

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    auto move = [&](int x, int y) {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}));
        std::this_thread::sleep_for(200ms);
    };
    auto click = [&] { ASSERT_TRUE(XDoTool(d, {"click", "1"})); };
    auto centre = [](const WidgetRect& r) { return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    auto shot = [&](const char* name) { return Screenshot(d, home_.path() / name); };
    // Before a click: the screen once the hover has been drawn.
    auto still = [&](const char* name) { return SettledScreenshot(d, home_.path() / name); };
    // The screen once at least `pixels` of the rectangle differ from
    // `before` (the program may take its time on a busy machine), or as it
    // is after five seconds.
    auto changed = [&](const Picture& before, const WidgetRect& r, int pixels, const char* name) {
        Picture now;
        for (int k = 0; k < 25; ++k) {
            std::this_thread::sleep_for(200ms);
            now = shot(name);
            if (now.Valid() && Differing(before, now, r.left, r.top, r.right, r.bottom) >= pixels)
                break;
        }
        return now;
    };

    // The title: the program, the weather file and the boat, ten blanks apart.
    std::string title;
    for (int k = 0; k < 25 && title.empty(); ++k, std::this_thread::sleep_for(200ms))
        title = CommandOutput("DISPLAY=" + d + " xdotool search --name 'wind\\.grb' getwindowname %@ 2>/dev/null");
    LanguageStrings english;
    ASSERT_TRUE(english.Load(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Languages" / "English.txt"));
    const std::string gap(10, ' ');
    EXPECT_EQ(title.substr(0, title.find_last_not_of("\r\n") + 1),
              "Corvane" + gap + english.Text(220) + " wind.grb (100%)" + gap + english.Text(380) + gap +
                  english.Text(246) + " First 31.7 (100%)" + gap)
        << title;

    // Clouds: the file holds them, so the button takes the check.
    const auto [cloudX, cloudY] = centre(at.buttons[MainBtnClouds]);
    move(cloudX, cloudY);
    const Picture beforeClouds = still("clouds0.ppm");
    click();
    const WidgetRect& c = at.buttons[MainBtnClouds];
    const Picture afterClouds = changed(beforeClouds, c, 51, "clouds1.ppm");
    ASSERT_TRUE(beforeClouds.Valid() && afterClouds.Valid());
    EXPECT_GT(Differing(beforeClouds, afterClouds, c.left, c.top, c.right, c.bottom), 50) << "Clouds not checked";

    // Coast: the coastline goes from the map.
    const auto [coastX, coastY] = centre(at.buttons[MainBtnCoast]);
    move(coastX, coastY);
    const Picture beforeCoast = still("coast0.ppm");
    click();
    const Picture afterCoast = changed(beforeCoast, {300, 300, 1100, 800}, 1001, "coast1.ppm");
    ASSERT_TRUE(beforeCoast.Valid() && afterCoast.Valid());
    EXPECT_GT(Differing(beforeCoast, afterCoast, 300, 300, 1100, 800), 1000) << "the coast stayed";

    // The time bar: a click a quarter along it moves the cursor and the date.
    const WidgetRect& bar = at.timeBar;
    const WidgetRect& date = at.buttons[MainBtnDateTime];
    move(bar.left + (bar.right - bar.left) / 4, (bar.top + bar.bottom) / 2);
    const Picture beforeTime = still("time0.ppm");
    click();
    const Picture afterTime = changed(beforeTime, date, 21, "time1.ppm");
    ASSERT_TRUE(beforeTime.Valid() && afterTime.Valid());
    EXPECT_GT(Differing(beforeTime, afterTime, date.left, date.top, date.right, date.bottom), 20) << "the date stayed";
    EXPECT_GT(Differing(beforeTime, afterTime, bar.left, bar.top - 3, bar.right, bar.bottom + 3), 20)
        << "the cursor stayed";

    // Tides: the gauge of a station in view: a white column, outlined.
    const auto [tideX, tideY] = centre(at.buttons[MainBtnTides]);
    move(tideX, tideY);
    const Picture beforeTides = still("tides0.ppm");
    click();
    const int sx = at.stationX, sy = at.stationY;
    const Picture afterTides = changed(beforeTides, {sx, sy, sx + 10, sy + 30}, 151, "tides1.ppm");
    ASSERT_TRUE(beforeTides.Valid() && afterTides.Valid());
    EXPECT_GT(Differing(beforeTides, afterTides, sx, sy, sx + 10, sy + 30), 150) << "no gauge at the station";
    int framed = 0;
    for (int y = sy + 2; y < sy + 28; ++y)
        framed += afterTides.At(sx - 1, y) == 0 || afterTides.At(sx, y) == 0;
    EXPECT_GT(framed, 20) << "the column's outline";

    // Waves, with no wave file: the options dialog opens (at its waves
    // page); its Close button ends it.
    const auto [waveX, waveY] = centre(at.buttons[MainBtnWaves]);
    move(waveX, waveY);
    click();
    const WindowBox options = FindWindow(d, "Options", home_.path());
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << ReadFile(home_.path() / "output.txt");
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 534, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    const std::string saved = ReadFile(data_ / "Config" / "Config.ini");
    EXPECT_EQ(IniValue(saved, "Gshhs", "ShowShorelines"), "0");
    EXPECT_EQ(IniValue(saved, "Currents", "ShowTides"), "1");
}

} // namespace
