// A routing in the running program on the 10 m wind of a real NCEP GFS
// file (given a second forecast time with the same fields, so that it
// covers the passage): every step of the exported table carries the wind
// that ecCodes' grid gives at the step's start, and the passage ends on
// the waypoint.
#include "RoutingTableExport.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace programrun;
using namespace routingrun;

constexpr double kPi = 3.14159265358979323846;

// The message of the 10 m wind (u and v in one message) of `gfs`, then the
// same message `hours` later: section 4's forecast time moved.
bool WriteTwoTimes(const std::filesystem::path& gfs, const std::filesystem::path& out, std::uint32_t hours)
{
    std::istringstream ls(CommandOutput("grib_ls -w count=222 -p offset:i " + gfs.string() + " 2>/dev/null"));
    std::string line;
    std::getline(ls, line);
    std::getline(ls, line);
    long offset = -1;
    ls >> offset;
    const std::string bytes = ReadFile(gfs);
    if (offset < 0 || std::size_t(offset) + 16 > bytes.size() || bytes.compare(std::size_t(offset), 4, "GRIB") != 0)
        return false;
    auto be = [&](const std::string& b, std::size_t at, int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | std::uint8_t(b[at + std::size_t(i)]);
        return v;
    };
    const std::size_t length = std::size_t(be(bytes, std::size_t(offset) + 8, 8));
    const std::string first = bytes.substr(std::size_t(offset), length);
    std::string later = first;
    for (std::size_t i = 16; i + 5 <= later.size() && later.compare(i, 4, "7777") != 0;) {
        const std::size_t size = std::size_t(be(later, i, 4));
        if (size == 0) return false;
        if (later[i + 4] == 4) {
            const std::uint32_t t = std::uint32_t(be(later, i + 18, 4)) + hours;
            for (int k = 0; k < 4; ++k) later[i + 18 + std::size_t(k)] = char(t >> (24 - 8 * k) & 0xFF);
        }
        i += size;
    }
    std::ofstream(out, std::ios::binary) << first << later;
    return true;
}

// ecCodes' values of one field at the grid's nodes, by latitude and
// longitude in [0, 360) in thousandths of a degree.
std::map<std::pair<long, long>, double> Field(const std::filesystem::path& file, const std::string& name)
{
    std::map<std::pair<long, long>, double> values;
    std::istringstream out(CommandOutput("grib_get_data -w shortName=" + name + ",forecastTime=120 " + file.string() +
                                         " 2>/dev/null"));
    std::string header;
    std::getline(out, header);
    for (double lat = 0, lon = 0, value = 0; out >> lat >> lon >> value;)
        values[{std::lround(lat * 1000), std::lround(std::fmod(lon + 720, 360) * 1000)}] = value;
    return values;
}

struct Wind {
    double from, knots;
};

// The wind between the four nodes of the 2.5-degree cell around a
// position: the speeds weighted bilinearly, the directions turned the
// shorter way, first along the parallels, then along the meridian.
Wind WindBetweenNodes(const std::map<std::pair<long, long>, double>& u, const std::map<std::pair<long, long>, double>& v,
                      double lat, double lon)
{
    const double step = 2.5;
    const double west = std::floor(lon / step) * step, south = std::floor(lat / step) * step;
    const double tx = (lon - west) / step, ty = (lat - south) / step;
    auto node = [&](double la, double lo, double& speed, double& angle) {
        const std::pair<long, long> key{std::lround(la * 1000), std::lround(std::fmod(lo + 720, 360) * 1000)};
        const double a = u.at(key), b = v.at(key);
        speed = std::hypot(a, b);
        angle = std::atan2(b, a);  // where the wind goes, counter-clockwise from east
        if (angle < 0) angle += 2 * kPi;
    };
    auto turn = [](double a, double b, double w) {
        if (std::fabs(b - a) > kPi) (a < b ? a : b) += 2 * kPi;
        return a * (1 - w) + b * w;
    };
    double s[4], a[4];
    node(south, west, s[0], a[0]);
    node(south, west + step, s[1], a[1]);
    node(south + step, west, s[2], a[2]);
    node(south + step, west + step, s[3], a[3]);
    const double speed = (s[0] * (1 - tx) + s[1] * tx) * (1 - ty) + (s[2] * (1 - tx) + s[3] * tx) * ty;
    const double angle = turn(turn(a[0], a[1], tx), turn(a[2], a[3], tx), ty);
    return {std::fmod(270.0 - angle * 180 / kPi + 720.0, 360.0), speed * 1.9433722907500877};
}

double AngleApart(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';')) fields.push_back(field);
    return fields;
}

TEST_F(ProgramRun, AGfsRoutingSailsInTheWindEcCodesGivesAtEveryStepsStart)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!ToolExists("grib_get_data")) GTEST_SKIP() << "ecCodes' tools are not installed";
    SKIP_WITHOUT_REAL_DATA("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    const std::filesystem::path gfs = RealDataFile("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    std::filesystem::create_directories(data_ / "Gribs");
    const std::filesystem::path wind = data_ / "Gribs" / "gfs-wind.grib2";
    ASSERT_TRUE(WriteTwoTimes(gfs, wind, 240));
    const auto u = Field(wind, "10u"), v = Field(wind, "10v");
    ASSERT_EQ(u.size(), 144u * 73u);
    ASSERT_EQ(v.size(), u.size());

    // West of Madeira in the file's southerly, from a node of its grid
    // (35 N 17.5 W) to 36 N 16 W, in half-hour steps; positions in
    // decimal degrees in the table.
    const double fromLat = 35, fromLon = -17.5, toLat = 36, toLon = -16;
    const auto out = home_.path() / "Out";
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(data_ / "Boats");
    std::ofstream(data_ / "Boats" / "Boat1.ini") << "[Boat]\nEngine=0\n";
    const double zoom = 60, mercator = std::log(std::tan(kPi / 4 + 35.5 * kPi / 360)) * 180 / kPi;
    ProvideBorderlessRun(zoom, 600 + 16.75 * zoom, 400 + mercator * zoom,
                         "FormatLatLon=2\n[Routing]\nMethod=2\nTimestepAuto=0\nTimestep=30\nUniqueWind=0\n"
                         "CheckOnLand=0\nAvoidCoasts=0\nEllipse=0\nTestSensitivityPolar=0\nRenderAfter=1\n"
                         "[Folders]\nDownload=" + out.string() + "\n");
    std::ofstream(data_ / "Config" / "Route.gpx")
        << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\"><rte><name>r</name><rtept lat=\"35.0\" lon=\"-17.5\"/>"
           "<rtept lat=\"36.0\" lon=\"-16.0\"/></rte></gpx>\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};

    // The file's forecast is from 2011: a click near the start of the time
    // bar brings its first hours.
    ASSERT_TRUE(pointer.Click(215, 62));
    ASSERT_TRUE(pointer.Move(700, 600));
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 180s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    std::string end;
    for (const auto& e : LogEvents(log_))
        if (e.rfind("Routing end ", 0) == 0) end = e;
    EXPECT_EQ(end, "Routing end 0, 1 stored") << "the run arrived";
    std::this_thread::sleep_for(1000ms);
    const auto csv = out / "Gfs.csv";
    ASSERT_TRUE(ExportRoutingTable(d, home_.path(), csv)) << Output();
    Stop(pid);

    std::istringstream text(ReadFile(csv));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(Split(line));
    }
    ASSERT_GE(rows.size(), 10u) << ReadFile(csv);
    const auto& header = rows.front();
    auto column = [&](const std::string& name) {
        return std::size_t(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::size_t lat = column("LAT"), lon = column("LON"), twd = column("TWD"), tws = column("TWS");
    ASSERT_LT(std::max({lat, lon, twd, tws}), header.size());

    // Each step's start, its wind read there; the end of a step (the next
    // start) has a wind that differs from it by more than the table's
    // rounding over most of the passage.
    int apart = 0;
    const std::size_t steps = rows.size() - 2;  // the header, the steps, the arrival
    for (std::size_t i = 1; i <= steps; ++i) {
        const auto& r = rows[i];
        ASSERT_GT(r.size(), std::max(twd, tws)) << i;
        const double la = std::stod(r[lat]), lo = std::stod(r[lon]);
        const Wind expected = WindBetweenNodes(u, v, la, lo);
        EXPECT_NEAR(std::stod(r[tws]), expected.knots, 0.06) << "row " << i << " at " << la << ", " << lo;
        EXPECT_LE(AngleApart(std::stod(r[twd]), expected.from), 0.06) << "row " << i << " at " << la << ", " << lo;
        if (i < steps) {
            const Wind atEnd = WindBetweenNodes(u, v, std::stod(rows[i + 1][lat]), std::stod(rows[i + 1][lon]));
            apart += AngleApart(atEnd.from, expected.from) > 0.15;
        }
    }
    EXPECT_GT(apart, int(steps) / 2) << "the wind changes from step to step";
    EXPECT_NEAR(std::stod(rows[1][lat]), fromLat, 1e-5);
    EXPECT_NEAR(std::stod(rows[1][lon]), fromLon, 1e-5);
    const auto& arrival = rows.back();
    ASSERT_GT(arrival.size(), lon);
    EXPECT_NEAR(std::stod(arrival[lat]), toLat, 1e-4) << "the passage ends on the waypoint";
    EXPECT_NEAR(std::stod(arrival[lon]), toLon, 1e-4);
}

} // namespace
