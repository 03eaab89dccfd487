// The program run over a generated CM93 tree, the first folder of the CM93
// folder list, with [Map] TypeVector 1: the vector button shows the quilt (a
// built-up area of scale D over the right of the window, a depth area of
// scale A elsewhere), [Map] OutlinesVector adds D's cell outline in green,
// the map menu's last item opens the S57 Objects window titled by the
// current CM93 scale and describing the objects of the scale drawn under
// the pointer, and the run leaves coverage caches in
// <data folder>/CM93. Damaged cells of scale D are named in the log and
// scale A shown in their place. A tree west of Greenwich with its
// dictionary in a CM93ATTR folder is shown. A tree added on the vector
// charts page shows at once, and takes the night colours when the user
// picks them there.
#include "HarbourCellRun.h"
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "Cm93TreeRun.h"
#include "ObjectsWindowText.h"
#include "S52ColourTables.h"

#include "core/Viewport.h"
#include "support/ShellCommand.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// Centre (50.5 N, 1.05 E) at client (600, 400), at a zoom whose first pick
// is scale D: lon 1 E, D's west edge, stands at client x 433.
constexpr double Zoom = 3334, CentreLat = 50.5, CentreLon = 1.05;
int ClientX(double lon, double centreLon = CentreLon) { return 600 + int(std::lround((lon - centreLon) * Zoom)); }

std::string TreeConfig(bool outlines, double centreLon = CentreLon)
{
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n")
           << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Map]\nVectorActive=1\nTypeVector=1\nCM93nCharts=2\nDetailsCM93=0\nOutlinesVector=" << outlines
           << "\nZoom=" << Zoom << "\nTransX=" << 600 - centreLon * Zoom
           << "\nTransY=" << 400 + MercatorY(CentreLat) * Zoom << "\n";
    return config.str();
}

bool Greenish(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return g > r + 50 && g > b + 50;
}

// A run over the view of `config`, the vector button pressed: `before` the
// press and the screen once it settled with the pointer at (x, y); the
// program's pid goes to `pid_`.
class Cm93Run : public EndedProgramRun {
protected:
    Picture ShownByTheVectorButton(const std::string& config, int x, int y, Picture& before)
    {
        const WidgetRect button = MainToolbarOnScreen(config)[MainBtnVectorChart];
        WriteRunConfig(config);
        pid_ = StartToLoop();
        if (button.right <= button.left || pid_ <= 0)
            return {};
        const std::filesystem::path& scratch = home_.path();
        before = SettledScreenshot(display_.Name(), scratch / "before.ppm");
        return ClickThenSettled(display_.Name(), (button.left + button.right) / 2, (button.top + button.bottom) / 2, x,
                                y, before, scratch / "map.ppm");
    }
};

TEST_F(ProgramRun, TheCm93TreeIsQuiltedOutlinedAndQueried)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideRunFolder();
    const std::filesystem::path tree = home_.path() / "CM93 Charts";
    WriteCm93Tree(tree);
    ListCm93Folders(data_, {tree});
    const WidgetRect button = MainToolbarOnScreen(TreeConfig(false))[MainBtnVectorChart];
    ASSERT_GT(button.right, button.left);
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    // Screen points: the window stands at (100, 60).
    const int y = 60 + 400, westX = 100 + ClientX(1.0), inA = 100 + ClientX(0.95), inD = 100 + ClientX(1.15);

    Picture map[2];
    for (int outlines = 0; outlines < 2; ++outlines) {
        WriteRunConfig(TreeConfig(outlines != 0));
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        const Picture before = SettledScreenshot(d, scratch / "before.ppm");
        ASSERT_TRUE(before.Valid());
        map[outlines] = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2, inD, y,
                                         before, scratch / ("map" + std::to_string(outlines) + ".ppm"));
        const Picture& shot = map[outlines];
        ASSERT_TRUE(shot.Valid());
        // Scale D's fill right of its west edge, scale A's left of it.
        EXPECT_NE(shot.At(inD, y), before.At(inD, y)) << outlines << Output();
        EXPECT_NE(shot.At(inA, y), before.At(inA, y)) << outlines;
        EXPECT_NE(shot.At(inA, y), shot.At(inD, y)) << outlines << std::hex << " " << shot.At(inA, y);
        EXPECT_EQ(shot.At(inD, y), shot.At(inD + 150, y - 150)) << outlines;

        if (outlines == 1) {
            // The objects under the pointer, in the window the current
            // scale names: D's town in D's part of the quilt, A's shoal in
            // A's part, though D stays the current scale.
            WindowBox objects;
            const std::string inTown =
                ObjectsWindowText(d, ClientX(1.15), 400, "Objects CM93\\.D - 2001-02-03", scratch, objects);
            ASSERT_FALSE(objects.id.empty()) << VisibleWindowNames(d, scratch) << Output();
            EXPECT_NE(inTown.find("Built-up area\nOBJNAM   \tPort town\n"), std::string::npos) << inTown;
            EXPECT_EQ(inTown.find("Shoal"), std::string::npos) << inTown;
            const std::string onShoal =
                ObjectsWindowText(d, ClientX(0.95), 400, "Objects CM93\\.D - 2001-02-03", scratch, objects);
            ASSERT_FALSE(objects.id.empty()) << VisibleWindowNames(d, scratch) << Output();
            EXPECT_NE(onShoal.find("Depth area\nOBJNAM   \tShoal\n"), std::string::npos) << onShoal;
            EXPECT_EQ(onShoal.find("Port town"), std::string::npos) << onShoal;
        }
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
        Stop(pid);
    }
    // D's west edge turns green with the outlines; the rest stays as it was.
    int green = 0;
    for (int x = westX - 3; x <= westX + 3; ++x)
        for (int row = 60 + 150; row < 60 + 650; ++row)
            green += map[1].At(x, row) != map[0].At(x, row) && Greenish(map[1].At(x, row));
    EXPECT_GE(green, 400);
    EXPECT_EQ(Differing(map[0], map[1], inD, 60 + 150, inD + 200, 60 + 650), 0);
    // Each scale shown left its coverage cache.
    int caches = 0;
    if (std::filesystem::is_directory(data_ / "CM93"))
        for (const auto& entry : std::filesystem::directory_iterator(data_ / "CM93"))
            caches += entry.is_regular_file() && entry.file_size() > 8;
    EXPECT_GE(caches, 2) << Output();
}

// Scale D's cell at the view cut short, and its sub-cell A pointing at an
// edge it does not have: both are refused by name in the log, once however
// often the view asks for them, and scale A is shown in their place.
TEST_F(Cm93Run, DamagedCm93CellsAreRefusedInTheLogAndTheCoarserScaleShown)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideRunFolder();
    const std::filesystem::path tree = home_.path() / "CM93 Charts";
    WriteCm93Tree(tree);
    const int index = GetCM93CellIndex(50.5, 1.5, CM93NativeScale('D'));
    const std::filesystem::path cut = CM93CellPath(tree / "", index, 'D', '0'), sub = CM93CellPath(tree / "", index, 'D', 'A');
    std::string bytes = ReadFile(cut);
    ASSERT_GT(bytes.size(), 200u);
    bytes.resize(bytes.size() - 7);
    cm93test::WriteBytes(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    cm93test::Cell wrong = cm93run::AreaCell(50, 1, 51, 2, cm93run::BUAARE);
    wrong.objects[1].edges = {0, 5};
    std::array<std::uint8_t, 256> identity{};
    std::iota(identity.begin(), identity.end(), 0);
    cm93test::WriteBytes(sub, cm93test::Encode(wrong.Plain(), identity));
    ListCm93Folders(data_, {tree});

    const std::string& d = display_.Name();
    const int y = 60 + 400, inA = 100 + ClientX(0.95), inD = 100 + ClientX(1.15);
    Picture before;
    const Picture shot = ShownByTheVectorButton(TreeConfig(false), inD, y, before);
    ASSERT_TRUE(before.Valid() && shot.Valid()) << Output();
    // More frames that want scale D: the map dragged down a little, thrice.
    for (int i = 0; i < 3; ++i) {
        XDoTool(d, {"mousemove", std::to_string(inD), std::to_string(y)});
        XDoTool(d, {"mousedown", "1"});
        for (int step = 1; step <= 4; ++step) {
            XDoTool(d, {"mousemove", std::to_string(inD), std::to_string(y + 5 * step)});
            std::this_thread::sleep_for(50ms);
        }
        XDoTool(d, {"mouseup", "1"});
        std::this_thread::sleep_for(300ms);
    }
    const Picture later = SettledScreenshot(d, home_.path() / "later.ppm");
    EndProgram();

    // Scale A's depth area on both sides of D's west edge.
    EXPECT_NE(shot.At(inA, y), before.At(inA, y));
    EXPECT_EQ(shot.At(inD, y), shot.At(inA, y)) << std::hex << shot.At(inD, y) << " " << shot.At(inA, y);
    EXPECT_EQ(later.At(inD, y + 100), shot.At(inA, y));
    const auto events = LogEvents(data_ / "Config" / "Log.txt");
    const auto count = [&](const std::string& line) { return std::count(events.begin(), events.end(), line); };
    EXPECT_EQ(count("CM93 cell refused: " + cut.string() + ": its size is not the sum of its prologue's lengths"), 1)
        << ReadFile(data_ / "Config" / "Log.txt");
    EXPECT_EQ(count("CM93 cell refused: " + sub.string() + ": an edge reference points beyond its vector records"), 1);
}

// A tree west of Greenwich laid out as the published ones: the dictionary
// in the root's CM93ATTR folder beside the block 03901020 (which this disk
// lists after CM93ATTR). Scale D's built-up area west of 1 W, scale A's
// depth area east of it.
TEST_F(Cm93Run, ACm93TreeWithItsDictionaryFolderWestOfGreenwichIsShown)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    using namespace cm93run;
    ProvideRunFolder();
    const std::filesystem::path tree = home_.path() / "CM93 Charts";
    cm93test::WriteDictionary(tree / "CM93ATTR",
                              {{"_m_sor", MSOR, "A"}, {"DEPARE", DEPARE, "A"}, {"BUAARE", BUAARE, "A"}},
                              {{"RECDAT", RECDAT, "aSTRING"}, {"OBJNAM", OBJNAM, "aSTRING"}});
    std::array<std::uint8_t, 256> identity{};
    std::iota(identity.begin(), identity.end(), 0);
    const auto put = [&](char letter, const cm93test::Cell& cell) {
        const int index = GetCM93CellIndex(50.5, -1.5, CM93NativeScale(letter));
        const std::filesystem::path file = CM93CellPath(tree / "", index, letter, '0');
        EXPECT_EQ(file.parent_path().parent_path().filename(), "03901020");
        cm93test::WriteBytes(file, cm93test::Encode(cell.Plain(), identity));
    };
    put('A', AreaCell(40, -20, 60, 0, DEPARE));
    put('D', AreaCell(50, -2, 51, -1, BUAARE));
    ListCm93Folders(data_, {tree});

    constexpr double centre = -1.05;
    const int y = 60 + 400, inD = 100 + ClientX(-1.15, centre), inA = 100 + ClientX(-0.95, centre);
    Picture before;
    const Picture shot = ShownByTheVectorButton(TreeConfig(false, centre), inD, y, before);
    ASSERT_TRUE(before.Valid() && shot.Valid()) << Output();
    EndProgram();
    const auto tables = s52colours::ShippedTables();
    EXPECT_EQ(shot.At(inD, y), s52colours::Pixel(s52colours::DayTable(tables).at("CHBRN")))
        << std::hex << shot.At(inD, y) << "\n" << ReadFile(data_ / "Config" / "Log.txt");
    EXPECT_NE(shot.At(inA, y), before.At(inA, y));
    EXPECT_NE(shot.At(inA, y), shot.At(inD, y));
}

TEST_F(ProgramRun, ACm93FolderAddedOnTheVectorPageShowsItsChart)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    WriteCm93Tree(home_.path() / "CM93Charts");
    // A second folder there, so that the chooser does not complete the
    // typed path into the only one.
    std::filesystem::create_directories(home_.path() / "CM93Charts" / "Notes");
    std::string config = TreeConfig(false);
    config.replace(config.find("CM93nCharts=2\n"), 14, "");
    ProvideLaterRun(config);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());
    WindowBox dialog;
    const WindowBox folders = OpenChartFolderDialog(d, scratch, 168, 64, "Folders of CM93 charts", dialog);
    ASSERT_FALSE(folders.id.empty()) << VisibleWindowNames(d, scratch);
    const std::filesystem::path list = data_ / "Config" / "DirCM93.xml";
    ASSERT_TRUE(AddFolderInFolderDialog(d, folders, "~/CM93Charts/", list)) << "the chooser did not take the folder";
    ASSERT_TRUE(CloseFolderDialog(d, folders));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(CloseOptionsDialog(d, dialog));
    XDoTool(d, {"mousemove", "1250", "760"});
    std::this_thread::sleep_for(1s);
    const Picture shot = SettledScreenshot(d, scratch / "shown.ppm");
    ASSERT_TRUE(shot.Valid());
    const int y = 60 + 400, inA = 100 + ClientX(0.95), inD = 100 + ClientX(1.15);
    EXPECT_NE(shot.At(inD, y), before.At(inD, y)) << Output();
    EXPECT_NE(shot.At(inA, y), before.At(inA, y));
    EXPECT_NE(shot.At(inA, y), shot.At(inD, y));
    // The built-up area in the land-feature brown of the day table, then
    // of the night table once Night is picked on the page.
    const auto tables = s52colours::ShippedTables();
    EXPECT_EQ(shot.At(inD, y), s52colours::Pixel(s52colours::DayTable(tables).at("CHBRN"))) << std::hex << shot.At(inD, y);
    dialog = ChooseVectorColourScheme(d, scratch, {"Down", "Down"});
    ASSERT_FALSE(dialog.id.empty());
    ASSERT_TRUE(CloseOptionsDialog(d, dialog));
    ASSERT_TRUE(WaitUntilGone(d, "^Options$", scratch));
    XDoTool(d, {"mousemove", "1250", "760"});
    const uint32_t night = s52colours::Pixel(tables.at("NIGHT").at("CHBRN"));
    const Picture dark =
        SettledScreenshotWhen(d, scratch / "night.ppm", [&](const Picture& p) { return p.At(inD, y) == night; }, 100);
    EXPECT_EQ(dark.At(inD, y), night) << std::hex << dark.At(inD, y);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    const std::string written = ReadFile(data_ / "Config" / "Config.ini");
    EXPECT_EQ(IniValue(written, "Map", "CM93nCharts"), "2");
    EXPECT_EQ(IniValue(written, "Map", "TypeVector"), "1");
    EXPECT_EQ(IniValue(written, "Map", "VectorActive"), "1");
}

}  // namespace
