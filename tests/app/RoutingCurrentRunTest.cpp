// A routing of the running program on a wind file and a current file of
// its Gribs folder, both the same everywhere: the table exported after the
// run gives an ETA at the polar's analytic optimum with the current added
// (and without it when the program runs without the current file), the
// current met on every step, and the distance to the waypoint as
// GeodSolve measures it from the start, 0 only at the arrival; the
// alpha-shape pruning gets there too.
#include "RoutingTableExport.h"
#include "support/ShellCommand.h"
#include "tests/routing/HullOptimum.h"
#include "weather/CatalogueFixtures.h"

#include <ctime>
#include <regex>
#include <sstream>

namespace {

using namespace programrun;
using namespace routingrun;

constexpr double WindFrom = 315, WindKnots = 14, CurrentTo = 225, CurrentKnots = 1.2;
const LonLat From{-6.0f, 47.0f}, To{-8.0f, 46.0f};

// Biscay every half degree, from 50 N 12 W to 42 N 2 W; and every degree.
const fixtures::GridKeys Biscay{21, 17, 50, -12, 42, -2, 0.5, 0.5, 0};
const fixtures::GridKeys CoarseBiscay{11, 9, 50, -12, 42, -2, 1, 1, 0};

// A file of `u` and `v` fields of one value each, every 6 hours for four
// days from today 00 UTC.
bool MakeUniformFile(const std::string& path, const fixtures::GribFolder& folder, const std::string& fieldKeys,
                     const std::string& fieldKeysV, double u, double v, const fixtures::GridKeys& grid = Biscay)
{
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    std::string rules = "set dataDate=" + std::string(today) + "; set dataTime=0; set bitsPerValue=16;\n";
    const std::string time = "set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=1; ";
    for (int hours = 0; hours <= 96; hours += 6)
        for (const auto& [keys, value] : {std::pair{fieldKeys, u}, std::pair{fieldKeysV, v}}) {
            const std::vector<double> values(size_t(grid.ni * grid.nj), value);
            rules += fixtures::GridRules(grid) + "\n" + keys + time + "set forecastTime=" + std::to_string(hours) +
                     ";\nset bitmapPresent=0;\nset values=" + fixtures::ValueList(values) + ";\nwrite \"" + path +
                     "\";\n";
        }
    return fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib2.tmpl", folder) &&
           std::filesystem::exists(path);
}

struct Table {
    double seconds = 0;           // from the first row to the last
    double firstMiles = -1;       // DTW of the first row
    double beforeLastMiles = -1;  // DTW of the row before the arrival
    double lastMiles = -1;        // DTW of the arrival
    std::string firstCurrent;     // CD and CS of the first row
    std::string firstWind;        // TWD and TWS of the first row
};

// The table as Python's csv module reads it (Windows-1252, ';'): times are
// local "dd/mm - hh:mm:ss" within one year.
Table ReadTable(const std::filesystem::path& csv)
{
    const std::string out = CommandOutput(
        "/usr/bin/python3 -c \"import csv,sys,datetime\n"
        "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='cp1252'),delimiter=';'))\n"
        "h=rows[0]; body=rows[1:]\n"
        "t=lambda r: datetime.datetime.strptime('2001/'+r[0],'%Y/%d/%m - %H:%M:%S')\n"
        "d=lambda r: float(r[h.index('DTW')].split()[0])\n"
        "s=(t(body[-1])-t(body[0])).total_seconds()\n"
        "s+=366*86400 if s<0 else 0\n"
        "print(s, d(body[0]), d(body[-2]), d(body[-1]))\n"
        "print(body[0][h.index('CD')].split()[0], body[0][h.index('CS')].split()[0])\n"
        "print(body[0][h.index('TWD')].split()[0], body[0][h.index('TWS')].split()[0])\" '" +
        csv.string() + "'");
    Table t;
    std::istringstream in(out);
    std::string cd, cs, twd, tws;
    in >> t.seconds >> t.firstMiles >> t.beforeLastMiles >> t.lastMiles >> cd >> cs >> twd >> tws;
    t.firstCurrent = cd + " " + cs;
    t.firstWind = twd + " " + tws;
    return t;
}

// The wind from a bearing at a speed (knots) as GRIB u and v (m/s).
void WindComponents(double from, double knots, double& u, double& v)
{
    const double w = knots * hull::Knots, to = (from + 180) * hull::Pi / 180;
    u = w * std::sin(to);
    v = w * std::cos(to);
}

const std::string TenMetres = "set discipline=0; set parameterCategory=2; set typeOfFirstFixedSurface=103; "
                              "set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=10; ";

class RoutingCurrentRun : public ProgramRun {
protected:
    // A wind file of one wind in the Gribs folder.
    void ProvideWindFile(const std::string& name, double from, double knots, const fixtures::GridKeys& grid = Biscay)
    {
        double u, v;
        WindComponents(from, knots, u, v);
        std::filesystem::create_directories(data_ / "Gribs");
        EXPECT_TRUE(MakeUniformFile(made_ / name, made_, TenMetres + "set parameterNumber=2; ",
                                    TenMetres + "set parameterNumber=3; ", u, v, grid));
        std::filesystem::copy_file(made_ / name, data_ / "Gribs" / name);
    }
    // The run's settings (with the pruning method of `pruning`), the route
    // and the boat; the table's columns.
    void ProvideRouting(int pruning = 0)
    {
        std::filesystem::create_directories(out_);
        std::string keys = "[Routing]\nMethod=2\nTimestepAuto=1\nUniqueWind=0\nCheckOnLand=0\nAvoidCoasts=0\n"
                           "Ellipse=0\nTestSensitivityPolar=0\nRenderAfter=0\nPruningMethod=" +
                           std::to_string(pruning) + "\n[RoutingExport]\n";
        for (const char* k : {"DTW", "CD", "CS", "TWD", "TWS"}) keys += std::string(k) + "=1\n";
        keys += "[Folders]\nDownload=" + out_.string() + "\n";
        ProvideBorderlessRun(Zoom, TransX, TransY, keys);
        ProvideRoutingRoute();
        std::ofstream(data_ / "Boats" / "Boat1.ini") << "[Boat]\nEngine=0\nTackDuration=0\n";
    }
    // Space, the run's end, the table exported to `name` and read.
    Table RouteOnce(pid_t pid, const std::string& name)
    {
        const std::string& d = display_.Name();
        const std::size_t ends = RunEnds();
        EXPECT_TRUE(XDoTool(d, {"key", "space"}));
        const auto limit = std::chrono::steady_clock::now() + 180s;
        while (RunEnds() == ends && std::chrono::steady_clock::now() < limit && ::waitpid(pid, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(200ms);
        EXPECT_GT(RunEnds(), ends) << Output();
        std::this_thread::sleep_for(1000ms);
        const auto csv = out_ / name;
        EXPECT_TRUE(ExportRoutingTable(d, home_.path(), csv)) << Output();
        return std::filesystem::exists(csv) ? ReadTable(csv) : Table{};
    }
    // Two files of other winds, listed by name: coarse (row 0), then fine.
    pid_t StartWithTwoWindFiles()
    {
        ProvideWindFile("fine.grb2", 315, 14);
        ProvideWindFile("coarse.grb2", 10, 16, CoarseBiscay);
        ProvideRouting();
        return StartToLoop();
    }
    // Options from the map, Forecasts (the Winds page), a click on the
    // file's name in its row, Close.
    bool ChooseWindFile(int row)
    {
        const std::string& d = display_.Name();
        const auto scratch = home_.path();
        const WindowBox dialog = OptionsFromMap(d, scratch);
        if (dialog.id.empty()) return false;
        for (const auto& [x, y] : {std::pair{37, 29}, std::pair{117, 51 + 13 * row}}) {
            if (!XDoTool(d, OptionsDialogPoint(dialog, x, y)) || !XDoTool(d, {"click", "1"})) return false;
            std::this_thread::sleep_for(700ms);
        }
        if (!XDoTool(d, OptionsDialogPoint(dialog, 534, 294)) || !XDoTool(d, {"click", "1"})) return false;
        for (int i = 0; i < 50 && WindowShown(d, "Options", scratch); ++i) std::this_thread::sleep_for(100ms);
        return !WindowShown(d, "Options", scratch);
    }
    std::size_t RunEnds() const
    {
        std::size_t n = 0;
        for (const auto& e : LogEvents(log_)) n += e.rfind("Routing end ", 0) == 0;
        return n;
    }
    // Starts the program with the wind file and, when asked, the current
    // file in its Gribs folder, routes with Space and exports the table.
    Table RouteAndExport(bool withCurrent, int pruning = 0)
    {
        ProvideWindFile("biscay-wind.grb2", WindFrom, WindKnots);
        if (withCurrent) {
            const double c = CurrentKnots * hull::Knots, to = CurrentTo * hull::Pi / 180;
            const std::string water = "set discipline=10; set parameterCategory=1; set typeOfFirstFixedSurface=1; ";
            EXPECT_TRUE(MakeUniformFile(made_ / "current.grb2", made_, water + "set parameterNumber=2; ",
                                        water + "set parameterNumber=3; ", c * std::sin(to), c * std::cos(to)));
            std::filesystem::copy_file(made_ / "current.grb2", data_ / "Gribs" / "biscay-current.grb2");
        }
        ProvideRouting(pruning);
        // The alpha-shape pruning writes each front's counts on the console.
        if (pruning != 0) std::ofstream(data_ / "Config" / "Define.ini") << "[Define]\nSHOW_DELAUNAY_ALPHASHAPE=1\n";
        const pid_t pid = StartToLoop();
        EXPECT_GT(pid, 0) << Output();
        if (pid <= 0) return {};
        const Table t = RouteOnce(pid, "Table.csv");
        if (pruning != 0) {
            EXPECT_EQ(Terminate(pid), 0) << "the console output is written at the end";
        }
        Stop(pid);
        return t;
    }

    fixtures::GribFolder made_;
    std::filesystem::path out_ = home_.path() / "Out";
};

double Optimum(double currentKnots)
{
    const Polar polar(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol", true);
    return hull::FastestPassage(hull::GroundHull(polar, WindFrom, WindKnots, CurrentTo, currentKnots), From, To);
}

// The route's length on the program's sphere, in nautical miles.
double GeodSolveMiles()
{
    const std::string out = CommandOutput("echo '47 -6 46 -8' | GeodSolve -i -e 6378137 0 -p 3");
    std::istringstream in(out);
    double azi1 = 0, azi2 = 0, metres = -1;
    in >> azi1 >> azi2 >> metres;
    return metres / 1852;
}

TEST_F(RoutingCurrentRun, TheCurrentOfTheGribFolderCarriesTheBoatToTheOptimum)
{
    if (!ToolExists("xdotool") || !ToolExists("GeodSolve")) GTEST_SKIP() << "xdotool or GeodSolve missing";
    const Table t = RouteAndExport(true);
    const double optimum = Optimum(CurrentKnots);
    ASSERT_GT(t.seconds, 0) << "no table";
    RecordProperty("eta_over_optimum", std::to_string(t.seconds / optimum));
    EXPECT_NEAR(t.seconds / optimum, 1.0, 0.002) << t.seconds << " s against " << optimum;
    EXPECT_EQ(t.firstCurrent, "225.0 1.2") << "the current of the file on the first step";
    const double miles = GeodSolveMiles();
    EXPECT_NEAR(t.firstMiles / miles, 1.0, 0.001) << t.firstMiles << " M against " << miles;
    EXPECT_GT(t.beforeLastMiles, 0.05) << "the last step starts short of the waypoint";
    EXPECT_EQ(t.lastMiles, 0.0);
}

// The alpha-shape pruning (the Complete one of the routing page) keeps
// more of each front and gets to the same optimum.
TEST_F(RoutingCurrentRun, TheAlphaShapePruningCarriesTheBoatToTheOptimumToo)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const Table t = RouteAndExport(true, 1);
    const double optimum = Optimum(CurrentKnots);
    ASSERT_GT(t.seconds, 0) << "no table";
    EXPECT_NEAR(t.seconds / optimum, 1.0, 0.002) << t.seconds << " s against " << optimum;
    EXPECT_EQ(t.lastMiles, 0.0);
    // Candidates, kept points and their share, one line a front.
    const std::string console = ReadFile(home_.path() / "output.txt");
    std::istringstream lines(console);
    int fronts = 0;
    for (std::string line; std::getline(lines, line);)
        fronts += std::regex_match(line, std::regex("[0-9]+\t[0-9]+\t[0-9]+ %"));
    EXPECT_GE(fronts, 3) << "the fronts were pruned by alpha shapes\n" << console;
}

TEST_F(RoutingCurrentRun, WithoutTheCurrentFileTheBoatSailsTheWaterAlone)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const Table t = RouteAndExport(false);
    const double still = Optimum(0), carried = Optimum(CurrentKnots);
    ASSERT_GT(t.seconds, 0) << "no table";
    EXPECT_NEAR(t.seconds / still, 1.0, 0.002) << t.seconds << " s against " << still;
    EXPECT_GT(still - carried, 0.05 * still) << "the current is worth more than the tolerance";
    EXPECT_EQ(t.firstCurrent, "0.0 0.0");
}

// Two files of other winds, listed by name (coarse, then fine). After
// each choice of a row on the Winds page of the options, the routing
// reads the file the map shows.
TEST_F(RoutingCurrentRun, TheRoutingReadsTheFileChosenInTheOptions)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const pid_t pid = StartWithTwoWindFiles();
    ASSERT_GT(pid, 0) << Output();
    ASSERT_TRUE(ChooseWindFile(1)) << Output();
    EXPECT_EQ(RouteOnce(pid, "fine.csv").firstWind, "315.0 14.0") << "the fine file, second in the list";
    ASSERT_TRUE(ChooseWindFile(0)) << Output();
    EXPECT_EQ(RouteOnce(pid, "coarse.csv").firstWind, "10.0 16.0") << "the coarse file, both ticked now";
    Stop(pid);
}

// A routing on the map, then another wind file chosen in the options: the
// routing is cleared, and the note over the time bar says why.
TEST_F(RoutingCurrentRun, ChoosingAnotherWindFileClearsTheRoutingWithANote)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const pid_t pid = StartWithTwoWindFiles();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    // Pixels of the screen: the note's green box under the time bars, the
    // white result panel at the left, the isochrones' red tint on the map.
    const auto count = [](const Picture& p, int x0, int y0, int x1, int y1, auto&& is) {
        int n = 0;
        for (int y = y0; p.Valid() && y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += is(p.At(x, y));
        return n;
    };
    const auto noteGreen = [](uint32_t c) { return c == 0x008000; };
    const auto white = [](uint32_t c) { return c == 0xFFFFFF; };
    const auto tinted = [](uint32_t c) { return Red(c) > 200 && Red(c) > Green(c) + 25; };
    const std::string line = "Routing cleared: another wind file was chosen";
    const auto noted = [&] {
        const auto events = LogEvents(log_);
        return std::count(events.begin(), events.end(), line);
    };

    ASSERT_TRUE(ChooseWindFile(1)) << Output();
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 180s;
    while (RunEnds() == 0 && std::chrono::steady_clock::now() < limit && ::waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(200ms);
    ASSERT_EQ(RunEnds(), 1u) << Output();
    const Picture routed = SettledScreenshot(d, shot);
    EXPECT_EQ(noted(), 0) << "nothing cleared yet";

    ASSERT_TRUE(ChooseWindFile(0)) << Output();
    ASSERT_TRUE(WaitForLogLine(log_, line, pid)) << Output();
    // The note shows for some seconds after the dialog closed.
    const Picture cleared = SettledScreenshotWhen(
        d, shot, [&](const Picture& p) { return count(p, 0, 100, 1600, 300, noteGreen) > 5000; });
    Stop(pid);
    ASSERT_TRUE(routed.Valid() && cleared.Valid());
    EXPECT_EQ(noted(), 1);
    EXPECT_EQ(count(routed, 0, 100, 1600, 300, noteGreen), 0);
    EXPECT_GT(count(cleared, 0, 100, 1600, 300, noteGreen), 5000) << "the note is shown";
    const int panel = 133 * 620;
    EXPECT_GT(count(routed, 144, 120, 277, 740, white), panel / 2) << "the result panel while routed";
    EXPECT_LT(count(cleared, 144, 120, 277, 740, white), panel / 10) << "no result panel once cleared";
    EXPECT_GT(count(routed, 300, 250, 1050, 800, tinted), 50000) << "the isochrones";
    EXPECT_LT(count(cleared, 300, 250, 1050, 800, tinted), 5000) << "no isochrones once cleared";
}

} // namespace
