// The chart pages in the running program, driven by xdotool on a virtual
// display. Tab opens the options dialog and a click on the Chart picture
// shows the coastline page: a place-name box ticked there reaches
// Config.ini at once, and so does a click on the vector page's opacity
// trackbar. A BSB/KAP chart folder added on the raster page (its folder
// dialog, Add... and the toolkit's chooser) is built into the chart list
// when the folder dialog closes, and the chart is drawn on the map.
#include "ProgramRunFixture.h"
#include "charts/BsbFixtures.h"

#include "core/Viewport.h"
#include "support/ShellCommand.h"

#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, TheChartPagesWriteTheirSettingsAtOnce)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("[Gshhs]\nShowCoastalCities=0\n"));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox dialog = OpenChartCategory(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << Output();

    // The first box of the first page.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 91, 36)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Gshhs", "ShowCoastalCities"), "1");

    // The vector chart page, and a click on its opacity trackbar's left part.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 168, 16)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "OpacityVector").empty());
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 235, 90)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    const std::string opacity = IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "OpacityVector");
    ASSERT_FALSE(opacity.empty()) << Output();
    EXPECT_LT(std::stod(opacity), 0.9);
    EXPECT_GT(std::stod(opacity), 0.0);

    // Close, then the session ends.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 534, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << Output();
}


TEST_F(ProgramRun, ABsbFolderAddedOnTheRasterPageIsBuiltAndDrawn)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const bsbfix::MercatorGrid grid = bsbfix::SquareGrid(300, 200, -7.0, -6.0);
    kap::Image image = kap::MakeImage(grid.width, grid.height);
    kap::Header header = bsbfix::MercatorHeader(grid, 2);
    header.palette = {{200, 40, 40}, {40, 200, 40}};
    const std::filesystem::path charts = home_.path() / "Charts";
    std::filesystem::create_directories(charts);
    kap::Save(charts / "Approaches.kap", kap::File(header.Text(), image, 1));
    const double zoom = 600, transX = 400 + 7 * zoom, transY = 250 + MercatorY(48.8) * zoom;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n")
           << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n[Gshhs]\nColorSea=3368601\n"
           << "[Map]\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\n";
    ProvideLaterRun(config.str());

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    WindowBox dialog;
    const WindowBox folders = OpenChartFolderDialog(d, scratch, 232, 40, "Folders of BSB charts", dialog);
    ASSERT_FALSE(folders.id.empty()) << VisibleWindowNames(d, scratch);
    const std::filesystem::path list = data_ / "Config" / "DirBsb.xml";
    ASSERT_TRUE(AddFolderInFolderDialog(d, folders, "~/Charts/", list)) << "the chooser did not take the folder";
    EXPECT_NE(ReadFile(list).find(charts.string() + "/"), std::string::npos) << ReadFile(list);

    // Close: the set is built, the raster charts switched on.
    ASSERT_TRUE(CloseFolderDialog(d, folders));
    const std::filesystem::path database = data_ / "Config" / "DatabaseBSB";
    for (int i = 0; i < 50 && !std::filesystem::exists(database); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(std::filesystem::exists(database));
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "RasterActive"), "1");

    // Close the options: the chart is on the map where its georeference puts it.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 534, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "760"}));
    const int middleX = 100 + int(grid.Lon(150) * zoom + transX), middleY = 60 + int(transY - MercatorY(grid.Lat(100)) * zoom);
    Picture shot;
    for (int k = 0; k < 25; ++k) {
        std::this_thread::sleep_for(200ms);
        shot = Screenshot(d, scratch / "map.ppm");
        if (shot.Valid() && shot.At(middleX, middleY) == 0xC82828u)
            break;
    }
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.At(middleX, middleY), 0xC82828u) << std::hex << shot.At(middleX, middleY);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << Output();
}
}  // namespace
