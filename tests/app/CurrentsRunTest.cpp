// The running program with a GRIB current file in its Gribs folder and the
// current arrows and speed field switched on in its settings: the file in
// Config/Currents.xml, the current under the mouse in the status strip,
// the black arrows over the speed colours, and toolbar button 11.
#include "CurrentGribFile.h"
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ToolbarLayout.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"
#include "render/ToolbarSetup.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// Dark text pixels of the status strip's current field (client x 770 to 900).
int CurrentFieldInk(const Picture& shot, int clientHeight)
{
    int ink = 0;
    for (int y = clientHeight - 22; y < clientHeight; ++y)
        for (int x = 772; x < 898; ++x)
            ink += Close(shot.At(100 + x, 60 + y), 0x000000, 60);
    return ink;
}

// The Atlantic from 35 W to 5 W, 40 N to 55 N, every half degree: an
// eastward current of 1 m/s (1.94 kn, the yellow class). The view: 20 pixels
// a degree, 20 W and 47 N at the client's (600, 400).
TEST_F(ProgramRun, AGribCurrentFileShowsArrowsSpeedFieldAndStatus)
{
    const double transY = 400 + MercatorY(47) * 20;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n")
           << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Gshhs]\nColorSea=3368601\n[Map]\nZoom=20\nTransX=1000\nTransY=" << transY << "\n"
           << "[Currents]\nShowArrows=1\nShowGradient=1\n";
    ProvideLaterRun(config.str());
    const WidgetRect button = MainToolbarOnScreen(config.str())[MainBtnCurrents];

    const fixtures::GridKeys atlantic{61, 31, 55, -35, 40, -5, 0.5, 0.5, 0};
    fixtures::GribFolder made;
    ASSERT_TRUE(currentgrib::MakeEastwardCurrent(made, "atlantic-currents.grb2", atlantic, currentgrib::Today()));
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(made / "atlantic-currents.grb2", data_ / "Gribs" / "atlantic-currents.grb2");

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string d = display_.Name();
    const auto move = [&](int x, int y) { return XDoTool(d, {"mousemove", std::to_string(100 + x), std::to_string(60 + y)}); };
    const uint32_t sea = 0x996633;
    // Each picture waits for the state it shows, as long as a busy machine
    // takes to draw it (about half a minute at the most), then holds still.
    // Over the file: the window up (the sea east of the file) with the
    // current under the pointer, the pointer moved there again meanwhile,
    // as the window may come up under it after the first move.
    ASSERT_TRUE(move(645, 445));
    const Picture inside = SettledScreenshotWhen(
        d, home_.path() / "inside.ppm",
        [&](const Picture& p) { return Close(p.At(100 + 950, 60 + 300), sea, 6) && CurrentFieldInk(p, 800) > 20; },
        150, [&] { move(644, 445) && move(645, 445); });
    // East of the file (0 E at x 1000): the current field's text changed.
    ASSERT_TRUE(move(1050, 445));
    const Picture outside = SettledScreenshotWhen(
        d, home_.path() / "outside.ppm",
        [&](const Picture& p) { return Differing(inside, p, 100 + 772, 60 + 778, 100 + 898, 60 + 800) > 0; }, 150);
    // Button 11 switches the arrows off, the speed field stays: the map
    // over the file redrawn.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((button.left + button.right) / 2),
                            std::to_string((button.top + button.bottom) / 2)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_TRUE(move(1050, 445));
    const Picture off = SettledScreenshotWhen(
        d, home_.path() / "off.ppm",
        [&](const Picture& p) { return Differing(outside, p, 100 + 300, 60 + 150, 100 + 900, 60 + 700) > 0; }, 150);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    ASSERT_TRUE(inside.Valid() && outside.Valid() && off.Valid());

    const std::string catalogue = ReadFile(data_ / "Config" / "Currents.xml");
    EXPECT_NE(catalogue.find("<Name>atlantic-currents.grb2</Name>"), std::string::npos) << catalogue;

    // The current field of the status strip: black text over the file, the
    // grey no-current text beside it.
    EXPECT_GT(CurrentFieldInk(inside, 800), 20);
    EXPECT_EQ(CurrentFieldInk(outside, 800), 0);

    const auto at = [&](int x, int y) { return inside.At(100 + x, 60 + y); };
    const uint32_t field = Over(0x80FFFF00, 0.6, sea);
    // Columns every 9th grid point at this scale (10 e^-0.06 rounds to 9):
    // 35 W at x 300, then 30.5 W at x 390; rows from 40 N every 4.5 degrees.
    const int row = int(std::lround(400 - (MercatorY(44.5) - MercatorY(47)) * 20));
    // The shaft is half a pixel wide: darker than the field, not black.
    const auto sum = [](uint32_t c) { return int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF); };
    const auto darker = [&](uint32_t c) { return sum(c) < sum(field) - 150; };
    const auto shaft = [&](const Picture& p) {
        int n = 0;
        for (int x = 383; x <= 397; ++x)
            for (int y = row - 1; y <= row + 1; ++y)
                n += darker(p.At(100 + x, 60 + y));
        return n;
    };
    EXPECT_GT(shaft(inside), 10) << "the arrow at (390, " << row << ")";
    EXPECT_EQ(shaft(off), 0) << "the arrows after button 11";
    EXPECT_TRUE(Close(off.At(100 + 500, 60 + 300), field, 6));
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Currents", "ShowArrows"), "0");
    for (auto [x, y] : {std::pair{345, row + 40}, {500, 300}, {700, 500}})
        EXPECT_TRUE(Close(at(x, y), field, 6)) << x << "," << y << std::hex << ": " << at(x, y) << " not " << field;
    // East of the file the sea alone.
    EXPECT_TRUE(Close(at(950, 300), sea, 6)) << std::hex << at(950, 300);
}

} // namespace
