// Plexa charts the way a user brings them in: Tab, the Chart picture, the
// raster charts page and its Plexa folder dialog, where Add... and the
// toolkit's chooser list a folder of charts; closing it builds the set
// through the chart library beside the program and the chart is drawn once
// the options close, following the main toolbar's raster button. A folder
// holding archives the library cannot open shows its one "POSTPONED" window
// (caption "Dravnel Message") for all of them, and the program runs on.
#include "ProgramRunFixture.h"

#include "PlexaQuarterChart.h"
#include "ToolbarLayout.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The raster page's Plexa folder button, below the BSB one (dialog units).
constexpr int kPlexaFoldersButtonY = 64;

// Runs in the quarter chart's view.
class PlexaFoldersRun : public ProgramRun, protected QuarterChartView {
protected:
    std::string config;

    // The data folder; `map` adds [Map] keys.
    void ProvideRun(const std::string& map = "")
    {
        config = ViewSettings(map);
        ProvideLaterRun(config);
    }
    // The screen once the pixel at (x, y) has turned `colour` (or is no
    // longer it, with `away`), up to five seconds.
    Picture WaitForPixel(int x, int y, uint32_t colour, bool away, const std::string& name)
    {
        return SettledScreenshotWhen(display_.Name(), home_.path() / name,
                                     [&](const Picture& shot) { return (shot.At(x, y) == colour) != away; });
    }
};

TEST_F(PlexaFoldersRun, AFolderAddedOnTheRasterPageIsDrawnAndFollowsTheRasterButton)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::filesystem::path charts = home_.path() / "PlexaCharts";
    std::filesystem::create_directories(charts);
    ASSERT_TRUE(WriteQuarterChart(charts / "Quarters.plexa"));
    ProvideRun();
    const WidgetRect button = MainToolbarOnScreen(config)[MainBtnRasterChart];
    ASSERT_GT(button.right, button.left);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto [redX, redY] = Screen(2.3, 45.7);
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());
    ASSERT_NE(before.At(redX, redY), 0xC82828u);

    WindowBox dialog;
    const WindowBox folders = OpenChartFolderDialog(d, scratch, 232, kPlexaFoldersButtonY, "Folders of Plexa charts", dialog);
    ASSERT_FALSE(folders.id.empty()) << VisibleWindowNames(d, scratch);
    const std::filesystem::path list = data_ / "Config" / "DirPlexa.xml";
    ASSERT_TRUE(AddFolderInFolderDialog(d, folders, "~/PlexaCharts/", list));
    EXPECT_NE(ReadFile(list).find(charts.string() + "/"), std::string::npos) << ReadFile(list);
    ASSERT_TRUE(CloseFolderDialog(d, folders));
    std::this_thread::sleep_for(1500ms);
    const std::string ini = ReadFile(data_ / "Config" / "Config.ini");
    EXPECT_EQ(IniValue(ini, "Map", "RasterActive"), "1") << ini;
    ASSERT_TRUE(CloseOptionsDialog(d, dialog));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "760"}));

    // Each tile where the georeference puts it, the map as it was beside it.
    const Picture shown = WaitForPixel(redX, redY, 0xC82828u, false, "shown.ppm");
    ASSERT_TRUE(shown.Valid());
    struct Probe {
        double lon, lat;
        uint32_t colour;  // 0: the map as it was before
    };
    const Probe probes[] = {{2.3, 45.7, 0xC82828}, {2.7, 45.7, 0x28C828}, {2.3, 45.3, 0x2828C8},
                            {2.7, 45.3, 0xDCC828}, {1.7, 45.5, 0},        {3.3, 45.5, 0}};
    for (const Probe& p : probes) {
        const auto [x, y] = Screen(p.lon, p.lat);
        const uint32_t expected = p.colour ? p.colour : before.At(x, y);
        EXPECT_EQ(shown.At(x, y), expected) << p.lon << "," << p.lat << ": " << std::hex << shown.At(x, y);
    }

    // The raster button takes the chart off the map and puts it back.
    const std::string buttonX = std::to_string((button.left + button.right) / 2);
    const std::string buttonY = std::to_string((button.top + button.bottom) / 2);
    ASSERT_TRUE(XDoTool(d, {"mousemove", buttonX, buttonY}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "760"}));
    const Picture off = WaitForPixel(redX, redY, 0xC82828u, true, "off.ppm");
    EXPECT_EQ(off.At(redX, redY), before.At(redX, redY)) << std::hex << off.At(redX, redY);
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "RasterActive"), "0");
    ASSERT_TRUE(XDoTool(d, {"mousemove", buttonX, buttonY}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "760"}));
    const Picture on = WaitForPixel(redX, redY, 0xC82828u, false, "on.ppm");
    EXPECT_EQ(on.At(redX, redY), 0xC82828u) << std::hex << on.At(redX, redY);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << Output();
}

TEST_F(PlexaFoldersRun, BrokenArchivesShowOnePostponedWindowAndTheProgramRunsOn)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::filesystem::path charts = home_.path() / "PlexaCharts";
    std::filesystem::create_directories(charts);
    ASSERT_TRUE(WriteQuarterChart(charts / "Quarters.plexa"));
    std::ofstream(charts / "Broken.plexa") << "not an archive";
    std::ofstream(charts / "Cut.plexa") << "PK\x03\x04 cut short";
    ProvideRun("TypeRaster=1\nRasterActive=1\n");
    ListPlexaFolder(data_, charts);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox box = FindWindow(d, "Dravnel Message", scratch);
    ASSERT_FALSE(box.id.empty()) << VisibleWindowNames(d, scratch) << Output();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(WindowIds(d, "^Dravnel Message$", scratch).size(), 1u) << VisibleWindowNames(d, scratch);
    // Sized to its few lines, well below the box it starts as.
    const WindowBox sized = WindowGeometry(d, box.id, scratch);
    EXPECT_GT(sized.height, 0);
    EXPECT_LT(sized.height, 250) << sized.width << " x " << sized.height;
    EXPECT_LE(sized.width, (1600 + 2) / 3);

    // The program answers the raster button: the folder's good chart is
    // drawn beside the window.
    const WidgetRect button = MainToolbarOnScreen(config)[MainBtnRasterChart];
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((button.left + button.right) / 2),
                            std::to_string((button.top + button.bottom) / 2)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "760"}));
    const auto [x, y] = Screen(2.05, 45.95);
    const Picture shot = WaitForPixel(x, y, 0xC82828u, false, "shot.ppm");
    EXPECT_EQ(shot.At(x, y), 0xC82828u) << std::hex << shot.At(x, y);
    EXPECT_EQ(WindowIds(d, "^Dravnel Message$", scratch).size(), 1u) << "no second window for a redraw";

    EXPECT_EQ(::kill(pid, 0), 0) << "the program stopped\n" << Output();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << Output();
}

}  // namespace
