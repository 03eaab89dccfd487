// A routing of the running program on a wind file and a current file of
// its Gribs folder, both the same everywhere: the table exported after the
// run gives an ETA at the polar's analytic optimum with the current added
// (and without it when the program runs without the current file), the
// current met on every step, and the distance to the waypoint as
// GeodSolve measures it from the start, 0 only at the arrival.
#include "RoutingTableExport.h"
#include "support/ShellCommand.h"
#include "tests/routing/HullOptimum.h"
#include "weather/CatalogueFixtures.h"

#include <ctime>
#include <sstream>

namespace {

using namespace programrun;
using namespace routingrun;

constexpr double WindFrom = 315, WindKnots = 14, CurrentTo = 225, CurrentKnots = 1.2;
const LonLat From{-6.0f, 47.0f}, To{-8.0f, 46.0f};

// Biscay every half degree, from 50 N 12 W to 42 N 2 W.
const fixtures::GridKeys Biscay{21, 17, 50, -12, 42, -2, 0.5, 0.5, 0};

// A file of `u` and `v` fields of one value each, every 6 hours for four
// days from today 00 UTC.
bool MakeUniformFile(const std::string& path, const fixtures::GribFolder& folder, const std::string& fieldKeys,
                     const std::string& fieldKeysV, double u, double v)
{
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    std::string rules = "set dataDate=" + std::string(today) + "; set dataTime=0; set bitsPerValue=16;\n";
    const std::string time = "set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=1; ";
    for (int hours = 0; hours <= 96; hours += 6)
        for (const auto& [keys, value] : {std::pair{fieldKeys, u}, std::pair{fieldKeysV, v}}) {
            const std::vector<double> values(size_t(Biscay.ni * Biscay.nj), value);
            rules += fixtures::GridRules(Biscay) + "\n" + keys + time + "set forecastTime=" + std::to_string(hours) +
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
        "print(body[0][h.index('CD')].split()[0], body[0][h.index('CS')].split()[0])\" '" +
        csv.string() + "'");
    Table t;
    std::istringstream in(out);
    std::string cd, cs;
    in >> t.seconds >> t.firstMiles >> t.beforeLastMiles >> t.lastMiles >> cd >> cs;
    t.firstCurrent = cd + " " + cs;
    return t;
}

class RoutingCurrentRun : public ProgramRun {
protected:
    // Starts the program with the wind file and, when asked, the current
    // file in its Gribs folder, routes with Space and exports the table.
    Table RouteAndExport(bool withCurrent)
    {
        fixtures::GribFolder made;
        const double w = WindKnots * hull::Knots, c = CurrentKnots * hull::Knots;
        const double wTo = (WindFrom + 180) * hull::Pi / 180, cTo = CurrentTo * hull::Pi / 180;
        const std::string tenMetres = "set discipline=0; set parameterCategory=2; set typeOfFirstFixedSurface=103; "
                                      "set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=10; ";
        const std::string water = "set discipline=10; set parameterCategory=1; set typeOfFirstFixedSurface=1; ";
        std::filesystem::create_directories(data_ / "Gribs");
        EXPECT_TRUE(MakeUniformFile(made / "wind.grb2", made, tenMetres + "set parameterNumber=2; ",
                                    tenMetres + "set parameterNumber=3; ", w * std::sin(wTo), w * std::cos(wTo)));
        std::filesystem::copy_file(made / "wind.grb2", data_ / "Gribs" / "biscay-wind.grb2");
        if (withCurrent) {
            EXPECT_TRUE(MakeUniformFile(made / "current.grb2", made, water + "set parameterNumber=2; ",
                                        water + "set parameterNumber=3; ", c * std::sin(cTo), c * std::cos(cTo)));
            std::filesystem::copy_file(made / "current.grb2", data_ / "Gribs" / "biscay-current.grb2");
        }
        const auto out = home_.path() / "Out";
        std::filesystem::create_directories(out);
        std::string keys = "[Routing]\nMethod=2\nTimestepAuto=1\nUniqueWind=0\nCheckOnLand=0\nAvoidCoasts=0\n"
                           "Ellipse=0\nTestSensitivityPolar=0\nRenderAfter=0\n[RoutingExport]\n";
        for (const char* k : {"DTW", "CD", "CS"}) keys += std::string(k) + "=1\n";
        keys += "[Folders]\nDownload=" + out.string() + "\n";
        ProvideBorderlessRun(Zoom, TransX, TransY, keys);
        ProvideRoutingRoute();
        std::ofstream(data_ / "Boats" / "Boat1.ini") << "[Boat]\nEngine=0\nTackDuration=0\n";

        const pid_t pid = StartToLoop();
        EXPECT_GT(pid, 0) << Output();
        if (pid <= 0) return {};
        const std::string& d = display_.Name();
        EXPECT_TRUE(XDoTool(d, {"key", "space"}));
        const auto limit = std::chrono::steady_clock::now() + 180s;
        while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(RoutingEnded(log_)) << Output();
        std::this_thread::sleep_for(1000ms);
        const auto csv = out / "Table.csv";
        EXPECT_TRUE(ExportRoutingTable(d, home_.path(), csv)) << Output();
        Stop(pid);
        return std::filesystem::exists(csv) ? ReadTable(csv) : Table{};
    }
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

} // namespace
