// The winds page in the running program, driven by xdotool: Tab opens the
// options dialog on it, a click on a name row makes that file the displayed
// one (its row takes the highlight), and deleting the last weather file
// from the row menu forces the manual wind and opens the dialog again on
// the manual wind page.
#include "ProgramRunFixture.h"
#include "WindGribFixture.h"
#include "support/ConfigParser.h"

#include <functional>
#include <tuple>
#include <csignal>

namespace {

using namespace programrun;

bool Grey(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::max({r, g, b}) - std::min({r, g, b}) < 40;
}

// The rows of a screenshot box that hold a long run of one coloured (not
// grey) pixel: the highlighted list row. Its top and bottom, -1 when none.
std::pair<int, int> HighlightBand(const Picture& shot, const WindowBox& box)
{
    std::pair<int, int> band{-1, -1};
    for (int y = box.y; y < box.y + box.height && y < shot.height; ++y) {
        int run = 0, best = 0;
        for (int x = box.x + 1; x < box.x + box.width && x < shot.width; ++x) {
            const uint32_t c = shot.At(x, y);
            run = (!Grey(c) && c == shot.At(x - 1, y)) ? run + 1 : 0;
            best = std::max(best, run);
        }
        if (best >= 150) {
            if (band.first < 0)
                band.first = y;
            band.second = y;
        } else if (band.first >= 0) {
            break;
        }
    }
    return band;
}

TEST_F(ProgramRun, ANameClickShowsTheFileAndTheLastDeleteForcesTheManualWind)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or ecCodes missing";
    ProvideLaterRun(WindowKeys());
    std::filesystem::create_directories(data_ / "Gribs");
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "older.grb", {"older.grb", 20240301, 1200, 5, 4, 0.5}));
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "newer.grb", {"newer.grb", 20240305, 600, 7, 6, 0.25}));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox first = OptionsFromMap(d, scratch);
    ASSERT_FALSE(first.id.empty()) << "no options dialog\n" << Output();

    // The displayed file's row is highlighted; a click on the other name.
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    const auto band = HighlightBand(before, first);
    ASSERT_GE(band.first, 0) << "no highlighted row";
    const int rowHeight = band.second - band.first + 1;
    const int x = first.x + first.width / 2;
    int other = band.first + rowHeight + rowHeight / 2;  // the row below, else the one above
    Picture after;
    std::pair<int, int> moved{-1, -1};
    for (int attempt = 0; attempt < 2 && moved.first < 0; ++attempt) {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(x), std::to_string(other)}));
        ASSERT_TRUE(XDoTool(d, {"click", "1"}));
        std::this_thread::sleep_for(500ms);
        after = SettledScreenshot(d, scratch / "after.ppm");
        const auto now = HighlightBand(after, first);
        if (now.first >= 0 && now.first != band.first)
            moved = now;
        else
            other = band.first - rowHeight / 2;
    }
    ASSERT_GE(moved.first, 0) << "the clicked row did not become the displayed one";
    EXPECT_LT(std::abs(moved.first + rowHeight / 2 - other), rowHeight) << "the clicked row is highlighted";

    // Delete both files from the top row's menu.
    const int top = std::min(band.first, moved.first) + rowHeight / 2;
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(x), std::to_string(top)}));
        ASSERT_TRUE(XDoTool(d, {"click", "3"}));
        std::this_thread::sleep_for(400ms);
        ASSERT_TRUE(XDoTool(d, {"key", "--delay", "100", "Down", "Return"}));
        std::this_thread::sleep_for(700ms);
    }
    EXPECT_TRUE(std::filesystem::is_empty(data_ / "Gribs"));
    const WindowBox reopened = FindWindow(d, "Options", scratch);
    ASSERT_FALSE(reopened.id.empty()) << "the dialog did not open again";
    EXPECT_NE(reopened.id, first.id);
    // The manual wind page: no list row is highlighted there.
    const Picture manual = SettledScreenshot(d, scratch / "manual.ppm");
    EXPECT_LT(HighlightBand(manual, reopened).first, 0);

    ASSERT_TRUE(XDoTool(d, {"key", "Escape"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << Output();
    const auto config = ReadWithConfigParser(data_ / "Config" / "Config.ini");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->at({"Routing", "UniqueWind"}), "1");
}

} // namespace

namespace {

// The leftmost column of the highlighted band on line y.
int BandLeft(const Picture& shot, const WindowBox& box, int y)
{
    for (int x = box.x + 1; x < box.x + box.width - 1; ++x)
        if (!Grey(shot.At(x, y)) && shot.At(x, y) == shot.At(x + 1, y))
            return x;
    return -1;
}

// The winds page opened by Tab on the map, as a screenshot shows it: the
// dialog's box, the displayed row's top, the row height and the list's
// left edge; the top is -1 when a step failed.
struct WindsList {
    WindowBox options;
    int top = -1, rowHeight = 0, left = -1;
};

WindsList OpenWindsList(const std::string& d, const std::filesystem::path& scratch)
{
    WindsList list;
    list.options = OptionsFromMap(d, scratch);
    if (list.options.id.empty())
        return list;
    const Picture shot = SettledScreenshot(d, scratch / "list.ppm");
    const auto band = HighlightBand(shot, list.options);
    list.left = band.first < 0 ? -1 : BandLeft(shot, list.options, (band.first + band.second) / 2);
    if (list.left >= 0) {
        list.top = band.first;
        list.rowHeight = band.second - band.first + 1;
    }
    return list;
}

bool ClickAt(const std::string& d, int x, int y)
{
    return XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}) && XDoTool(d, {"click", "1"});
}

// Add... of the winds page (right of the list, level with its first row,
// whose top is firstRow) and the name typed into the chooser, which opens
// on the home folder; then Open (bottom right) until `taken` holds.
void AddThroughChooser(const std::string& display, const WindowBox& options, int firstRow, const std::string& name,
                       const std::function<bool()>& taken)
{
    ClickAt(display, options.x + options.width - 60, firstRow - 8);
    std::this_thread::sleep_for(1500ms);
    XDoTool(display, {"key", "ctrl+l"});
    std::this_thread::sleep_for(500ms);
    XDoTool(display, {"type", "--delay", "50", name});
    std::this_thread::sleep_for(300ms);
    XDoTool(display, {"key", "Return"});
    for (int i = 0; i < 20 && !taken(); ++i) {
        std::this_thread::sleep_for(500ms);
        if (!taken())
            ClickAt(display, 1198, 846);
    }
}

TEST_F(ProgramRun, AddingAWindFileKeepsTheOtherTicksAndShowsTheAddedFileAfterClose)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or ecCodes missing";
    ProvideLaterRun(WindowKeys());
    std::filesystem::create_directories(data_ / "Gribs");
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "older.grb", {"older.grb", 20240301, 1200, 5, 4, 0.5}));
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "newer.grb", {"newer.grb", 20240305, 600, 7, 6, 0.25}));
    const std::filesystem::path& scratch = home_.path();
    ASSERT_TRUE(windgrib::MakeWindFile(scratch / "added.grb", {"added.grb", 20240310, 0, 6, 5, 0.5}));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const WindsList list = OpenWindsList(d, scratch);
    const WindowBox& options = list.options;
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_GE(list.top, 0) << "no highlighted row";
    const int rowHeight = list.rowHeight, left = list.left;
    const std::pair<int, int> band{list.top, list.top + rowHeight - 1};
    const auto click = [&](int x, int y) { return ClickAt(d, x, y); };

    // The newer file is shown (top row); the user ticks the older one's box.
    ASSERT_TRUE(click(left + 13, band.first + rowHeight + rowHeight / 2));
    std::this_thread::sleep_for(400ms);
    // Add... with the file of the home folder.
    AddThroughChooser(d, options, band.first, "added.grb",
                      [&] { return std::filesystem::exists(data_ / "Gribs" / "added.grb"); });
    ASSERT_TRUE(std::filesystem::exists(data_ / "Gribs" / "added.grb")) << "the file was not added";
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    std::this_thread::sleep_for(800ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << Output();

    // The catalogue, read by Python's XML reader: the added file is the one
    // shown after Close, and the older one keeps the tick the user gave it.
    const std::string entries = CommandOutput(
        "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as t\n"
        "for e in t.parse(sys.argv[1]).getroot().iter():\n"
        "    f = {c.tag: c.text for c in e}\n"
        "    if 'Name' in f: print(f['Name'], f['Selected'], f['Displayed'])\" '" +
        (data_ / "Config" / "Winds.xml").string() + "'");
    EXPECT_EQ(entries, "added.grb 1 1\nnewer.grb 1 0\nolder.grb 1 0\n");
}

// A file that is no GRIB added from the winds page: the user is told why in
// a message box, and no copy of it is left in the GRIB folder.
TEST_F(ProgramRun, AddingAFileThatIsNoGribSaysWhyAndKeepsNoCopy)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or ecCodes missing";
    ProvideLaterRun(WindowKeys());
    std::filesystem::create_directories(data_ / "Gribs");
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "older.grb", {"older.grb", 20240301, 1200, 5, 4, 0.5}));
    const std::filesystem::path& scratch = home_.path();
    std::ofstream(scratch / "noise.grb", std::ios::binary) << "random bytes, not a forecast";

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const WindsList list = OpenWindsList(d, scratch);
    const WindowBox& options = list.options;
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_GE(list.top, 0) << "no highlighted row";
    const auto refusal = [&] {
        for (const std::string& e : LogEvents(log_))
            if (e.rfind("GRIB file refused: ", 0) == 0)
                return e;
        return std::string();
    };
    // Windows of that title before the box (the main window's).
    const std::vector<std::string> main = WindowIds(d, "^Corvane$", scratch);
    const auto boxes = [&] {
        std::vector<std::string> ids = WindowIds(d, "^Corvane$", scratch);
        std::erase_if(ids, [&](const std::string& id) { return std::find(main.begin(), main.end(), id) != main.end(); });
        return ids;
    };
    AddThroughChooser(d, options, list.top, "noise.grb", [&] { return !refusal().empty() || !boxes().empty(); });
    EXPECT_EQ(refusal(), "GRIB file refused: noise.grb: not a GRIB file") << Output();
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(boxes().size(), 1u) << "the message box";
    EXPECT_FALSE(std::filesystem::exists(data_ / "Gribs" / "noise.grb")) << "the refused file was kept";
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(boxes().empty()) << "the box answers Return";
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    std::this_thread::sleep_for(800ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << Output();
    EXPECT_EQ(ReadFile(data_ / "Config" / "Winds.xml").find("noise.grb"), std::string::npos);
}

} // namespace

namespace {

// The names of Winds.xml in file order, by xmllint, which first checks
// that the file is well formed; "not well formed" when it is not.
std::string CatalogueNames(const std::filesystem::path& file)
{
    int status = -1;
    CommandOutput("xmllint --noout '" + file.string() + "' 2>&1", &status);
    if (status != 0)
        return "not well formed";
    return CommandOutput("xmllint --xpath '/gribs/grib/Name/text()' '" + file.string() + "'");
}

// Three files: the folder's order is a, b, c; b and c are of the later
// run, c on the finer grid. The position menu of c's row moves it to the
// top; a click on the name column's header sorts by run, then by grid.
TEST_F(ProgramRun, ThePositionMenuAndTheNameHeaderOrderTheWindFiles)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter") || !ToolExists("xmllint"))
        GTEST_SKIP() << "xdotool, ecCodes or xmllint missing";
    ProvideLaterRun(WindowKeys());
    std::filesystem::create_directories(data_ / "Gribs");
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "a.grb", {"a.grb", 20240301, 1200, 5, 4, 0.5}));
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "b.grb", {"b.grb", 20240305, 600, 5, 4, 0.5}));
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "c.grb", {"c.grb", 20240305, 600, 9, 7, 0.25}));
    const std::filesystem::path winds = data_ / "Config" / "Winds.xml";

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    EXPECT_EQ(CatalogueNames(winds), "a.grb\nb.grb\nc.grb\n");
    const WindsList list = OpenWindsList(d, scratch);
    const WindowBox& options = list.options;
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_GE(list.top, 0) << "no highlighted row";
    const int rowHeight = list.rowHeight, left = list.left;
    const std::pair<int, int> band{list.top, list.top + rowHeight - 1};
    const auto click = [&](int x, int y) { return ClickAt(d, x, y); };

    // The last column of c's row (the third) opens the position menu; its
    // first item is "to the top".
    ASSERT_TRUE(click(left + 420, band.first + 2 * rowHeight + rowHeight / 2));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(XDoTool(d, {"key", "--delay", "150", "Down", "Return"}));
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(CatalogueNames(winds), "c.grb\na.grb\nb.grb\n");

    // The name column's header: the later run first, the finer grid first.
    ASSERT_TRUE(click(left + 120, band.first - rowHeight / 2 - 4));
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(CatalogueNames(winds), "c.grb\nb.grb\na.grb\n");
    SettledScreenshot(d, scratch / "sorted.ppm");

    ASSERT_TRUE(CloseOptionsDialog(d, options));
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << Output();
    EXPECT_EQ(CatalogueNames(winds), "c.grb\nb.grb\na.grb\n");
}

} // namespace

namespace {

// The manual wind page with its three dated steps: a click on the up arrow
// of the direction of step 2 and of step 3 turns that wind one degree
// further, written to Config.ini.
TEST_F(ProgramRun, TheUpArrowsOfTheLaterStepsOfTheManualWindTurnTheirWind)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys() + "[Routing]\nUniqueWind=1\nWindNbDates=3\nWindDirection2=270\nWindDirection3=120\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    const auto click = [&](int dluX, int dluY) {
        const bool done = XDoTool(d, OptionsDialogPoint(options, dluX, dluY)) && XDoTool(d, {"click", "1"});
        std::this_thread::sleep_for(500ms);
        return done;
    };
    ASSERT_TRUE(click(39, 28));  // Forecasts
    ASSERT_TRUE(click(95, 11));  // the tab strip, then the manual wind tab
    ASSERT_TRUE(XDoTool(d, {"key", "Right"}));
    std::this_thread::sleep_for(500ms);
    SettledScreenshot(d, scratch / "manual.ppm");
    const std::string config = (data_ / "Config" / "Config.ini").string();
    for (const auto& [dluX, dluY, key, turned] : {std::tuple{462, 160, "WindDirection2", "271"},
                                                   std::tuple{462, 212, "WindDirection3", "121"}}) {
        ASSERT_TRUE(click(dluX, dluY));
        EXPECT_EQ(IniValue(ReadFile(config), "Routing", key), turned) << key;
    }

    ASSERT_TRUE(CloseOptionsDialog(d, options));
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << Output();
    const auto stored = ReadWithConfigParser(config);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at({"Routing", "WindDirection2"}), "271");
    EXPECT_EQ(stored->at({"Routing", "WindDirection3"}), "121");
}

} // namespace
