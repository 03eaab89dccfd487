// An NCEP GFS file (its 10 m winds two fields of one message) put in the
// Gribs folder of the running program: the map shows its wind barbs, and the
// meteogram of a grid point puts its barb where ecCodes' wind there says.
#include "ProgramRunFixture.h"

#include "core/Viewport.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr double kPi = 3.14159265358979323846;

// ecCodes' value of field `count` of a file at the grid point nearest a position.
double EcCodesAt(const std::filesystem::path& file, int count, double lat, double lon)
{
    std::istringstream out(CommandOutput("grib_get -w count=" + std::to_string(count) + " -l " +
                                         std::to_string(lat) + "," + std::to_string(lon) + ",1 " + file.string() +
                                         " 2>/dev/null"));
    double value = std::nan("");
    out >> value;
    return value;
}

// Darkest channel around a client point (the window's client is at 100, 60 on the screen).
int DarkestNear(const Picture& shot, float x, float y, int reach)
{
    int darkest = 255;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            for (int shift = 0; shift <= 16; shift += 8)
                darkest = std::min(darkest, int((shot.At(100 + int(std::lround(x)) + dx,
                                                         60 + int(std::lround(y)) + dy) >> shift) & 0xFF));
    return darkest;
}

TEST_F(ProgramRun, AGfsFileShowsItsWindAndItsMeteogram)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    const std::filesystem::path gfs = RealDataFile("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(gfs, data_ / "Gribs" / gfs.filename());

    // 45 N 10 W, a point of the file's 2.5-degree grid, at the client's (600, 400), 20 pixels a degree.
    const double lat = 45, lon = -10;
    ProvideBorderlessRun(20, 600 - lon * 20, 400 + MercatorY(lat) * 20,
                         "[Winds]\nShowArrows=1\n[Meteogram]\nWind=1\nPressure=0\nBarbs=1\nWindCurveType=0\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    auto shot = [&](const char* name) { return SettledScreenshot(d, home_.path() / name); };

    // The file's forecast is from 2011: a click on the time bar brings its time.
    ASSERT_TRUE(pointer.Click(600, 62));
    // The map: barbs on the lattice of 50 pixels over the open Atlantic
    // (30 to 15 W, 35 to 55 N), one in every cell of the lattice's size.
    const Picture map = shot("map.ppm");
    ASSERT_TRUE(map.Valid());
    int barbs = 0, nodes = 0;
    for (int x = 150; x < 450; x += 50) {
        for (int y = 150; y < 600; y += 50) {
            ++nodes;
            barbs += DarkestNear(map, float(x + 25), float(y + 25), 24) < 0x70;
        }
    }
    EXPECT_GT(barbs, nodes * 9 / 10) << barbs << " of " << nodes << " cells show a barb";

    // The meteogram of the point: one step, its barb at the left edge of the
    // plot, as high as the speed on the wind scale, its shaft towards where
    // the wind comes from.
    ASSERT_TRUE(pointer.Choose(600, 400, 10));
    ASSERT_TRUE(pointer.Move(600, 760));
    const Picture meteogram = shot("meteogram.ppm");
    ASSERT_TRUE(meteogram.Valid());
    // The two fields of the 10 m wind message.
    const double u = EcCodesAt(gfs, 222, lat, lon + 360), v = EcCodesAt(gfs, 223, lat, lon + 360);
    ASSERT_FALSE(std::isnan(u) || std::isnan(v));
    const double knots = std::hypot(u, v) * 1.9433722907500877;
    const double from = std::fmod(std::atan2(-u, -v) * 180 / kPi + 360, 360);
    // The wind scale reaches the gust (field 323) where the file has one.
    const double gust = EcCodesAt(gfs, 323, lat, lon + 360) * 1.9433722907500877;
    double top = 150;
    for (double t : {30.0, 60.0, 90.0, 120.0})
        if (t >= (std::isnan(gust) ? knots : gust)) {
            top = t;
            break;
        }
    // W 1200, H 800: the plot from y 100 to 740.
    const float px = 60, py = float((top - knots) * 640 / top + 100);
    const double a = from * kPi / 180 - kPi / 2;
    int dark = 0;
    for (double f = 0.25; f <= 1.0; f += 0.125)
        dark += DarkestNear(meteogram, float(px + 20 * f * std::cos(a)), float(py + 20 * f * std::sin(a)), 1) < 0x80;
    EXPECT_GE(dark, 6) << "the barb of " << knots << " kt from " << from << " at y " << py;
    // Nothing drawn where a wind 2 knots weaker would stand.
    const float wrong = float((top - knots + 2) * 640 / top + 100);
    EXPECT_GT(DarkestNear(meteogram, float(px + 10 * std::cos(a)), float(wrong + 10 * std::sin(a)), 1), 0x80);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

} // namespace
