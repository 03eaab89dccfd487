// The program run with an S-57 cell in the chart folder list and its
// database built: a click on the main toolbar's vector button opens the cell
// under the view, building its SENC file in <data folder>/SENC; the next
// start opens it from that file without building it again. A land area
// whose coast is a saw of many teeth is filled where GDAL rasterizes it.
#include "HarbourCellRun.h"
#include "ToolbarLayout.h"

#include "support/ShellCommand.h"

#include <sys/stat.h>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

ino_t Inode(const std::filesystem::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(ProgramRun, AnS57CellIsOpenedThroughItsSencCache)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_FALSE(GeneratedCells().empty());
    ProvideRunFolder();
    ASSERT_TRUE(ProvideHarbourDatabase(home_.path(), data_, {"HARBOR01.000", "HARBOR01.001", "HARBOR01.002"}));
    const double zoom = 6000, transX = 600 + 3.95 * zoom, transY = 400 + MercatorY(50.05) * zoom;
    std::ostringstream config;
    config << HarbourViewConfig(zoom);
    const WidgetRect button = MainToolbarOnScreen(config.str())[MainBtnVectorChart];
    ASSERT_GT(button.right, button.left);
    const std::filesystem::path senc = data_ / "SENC" / "HARBOR01.S57";

    ino_t built = 0;
    for (int run = 0; run < 2; ++run) {
        WriteRunConfig(config.str());
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        const std::string& d = display_.Name();
        const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
        ASSERT_TRUE(before.Valid());
        // The cell's middle on screen (the window stands at 100, 60).
        const int cx = 100 + int(-3.95 * zoom + transX), cy = 60 + int(transY - MercatorY(50.05) * zoom);
        const Picture shot = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                              cx, cy, before, home_.path() / "after.ppm");
        ASSERT_TRUE(shot.Valid());
        // Drawn over the sea inside the cell, the sea left as it was outside it.
        EXPECT_NE(shot.At(cx, cy), before.At(cx, cy)) << run << std::hex << " " << shot.At(cx, cy);
        const int outsideX = 100 + int(-4.1 * zoom + transX);
        EXPECT_EQ(shot.At(outsideX, cy), before.At(outsideX, cy)) << run;
        for (int i = 0; i < 50 && !std::filesystem::exists(senc); ++i) std::this_thread::sleep_for(100ms);
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
        Stop(pid);
        EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "VectorActive"), "1") << run;
        ASSERT_TRUE(std::filesystem::exists(senc)) << run << Output();
        if (run == 0)
            built = Inode(senc);
        else
            EXPECT_EQ(Inode(senc), built);  // the second start read the cache as it was
    }
}

// A land area whose southern edge is a saw of 1500 teeth 8 pixels wide
// (3000 turns in latitude, which the tessellator takes in pieces): its fill
// covers what GDAL burns of the polygon OGR reads from the cell, the sea
// between the teeth stays sea, and the narrow teeth are no fatter than
// GDAL's.
TEST_F(ProgramRun, ALandAreaWithASawToothCoastIsFilledAsGdalRasterizesIt)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideRunFolder();
    const std::filesystem::path charts = home_.path() / "Enc Charts";
    std::filesystem::create_directories(charts);
    const std::filesystem::path cell = charts / "SERRAT01.000";
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + kCellGenerator + "' '" + kCatalogue.string() + "' '" + cell.string() +
                      "' serrated 2>&1",
                  &status);
    ASSERT_EQ(status, 0);
    InitS57ClassRegistrar(kCatalogue);
    ASSERT_TRUE(ProvideS57Database(home_.path(), data_, charts));
    const double zoom = 8000, lon = -3.9, lat = 50.0;
    const double transX = 600 - lon * zoom, transY = 400 + MercatorY(lat) * zoom;
    const std::string config = HarbourViewConfig(zoom, lon, lat);
    const WidgetRect button = MainToolbarOnScreen(config)[MainBtnVectorChart];
    ASSERT_GT(button.right, button.left);
    WriteRunConfig(config);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(before.Valid());
    const Picture shot = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                          700, 300, before, home_.path() / "after.ppm");
    ASSERT_TRUE(shot.Valid());

    // LANDA of the default depth style, below the toolbars and above the
    // status strip; `margin` pixels either side of GDAL's edge not checked.
    const auto compare = [&](int top, int bottom, int margin, long& in, long& wrongIn, long& out, long& wrongOut) {
        std::ostringstream command;
        command.precision(12);
        command << "/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/app/s57_area_pixels.py' '" << cell.string()
                << "' LNDARE " << zoom << " " << transX << " " << transY << " 20 " << top << " 1180 " << bottom
                << " '" << (home_.path() / "after.ppm").string() << "' 100 60 199 187 132 " << margin;
        std::istringstream result(CommandOutput(command.str()));
        result >> in >> wrongIn >> out >> wrongOut;
    };
    long inside = 0, wrongInside = -1, outside = 0, wrongOutside = -1;
    compare(120, 760, 2, inside, wrongInside, outside, wrongOutside);
    EXPECT_GT(inside, 100000);
    EXPECT_GT(outside, 100000);
    EXPECT_EQ(wrongInside, 0) << "of " << inside << " pixels inside the land";
    EXPECT_EQ(wrongOutside, 0) << "of " << outside << " pixels of sea";
    // The band of the teeth, half land: as much of it filled as GDAL
    // burns (each tooth is a triangle 8 pixels wide and some 60 rows tall).
    const int base = int(transY - MercatorY(50.0) * zoom), tips = int(transY - MercatorY(49.995) * zoom);
    compare(base + 1, tips, 0, inside, wrongInside, outside, wrongOutside);
    const long filled = inside - wrongInside + wrongOutside;
    EXPECT_GT(inside, 20000);
    EXPECT_NEAR(double(filled) / double(inside), 1.0, 0.03) << filled << " pixels of the teeth filled, GDAL " << inside;
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
