// A WaveWatch III file (swell in three partitions) active in the running
// program, its clock at the file's time: the Waves button shows the wave
// layer, and each swell arrow points as ecCodes' swell there says.
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "weather/GribOracle.h"

#include "core/Viewport.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"
#include "weather/GribCatalog.h"
#include "weather/GribHeaderScan.h"

#include <cmath>
#include <map>
#include <numbers>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr const char* kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
constexpr double kPi = std::numbers::pi;

// ecCodes' swell directions of a file's one step, by grid point (rows of
// 1/6 degree from 0 N, columns from 100 W): the partitions laid over each
// other in file order, a missing value keeping the one before.
struct SwellOracle {
    std::map<std::pair<long, long>, double> at;  // (row, column) -> degrees
    std::string validity;                        // "yyyymmdd hhmm"

    explicit SwellOracle(const std::string& path)
    {
        for (const fixtures::OracleField& f : fixtures::OracleFields(path)) {
            if (fixtures::WaveKind(f) != WaveGrib::kFieldSwellDir)
                continue;
            validity = f.validity;
            for (const fixtures::OraclePoint& p : fixtures::OracleValues(path, f.count)) {
                const std::pair<long, long> key{std::lround(p.lat * 6), std::lround((p.lon - 260) * 6)};
                if (!std::isnan(p.value) || !at.count(key))
                    at[key] = p.value;
            }
        }
    }
    double Point(long row, long column) const
    {
        const auto found = at.find({row, column});
        return found == at.end() ? std::nan("") : found->second;
    }
    // The direction at a position, bilinear by the shorter way round; NaN
    // when a corner of its cell has none.
    double At(double lon, double lat) const
    {
        const double fx = (lon + 100) * 6, fy = lat * 6;
        const long i = long(std::floor(fx)), j = long(std::floor(fy));
        const auto between = [](double a, double b, double w) {
            if (std::fabs(a - b) > 180)
                (a < b ? a : b) += 360;
            return std::fmod(a * (1 - w) + b * w, 360.0);
        };
        const double tx = fx - i, ty = fy - j;
        const double south = between(Point(j, i), Point(j, i + 1), tx);
        const double north = between(Point(j + 1, i), Point(j + 1, i + 1), tx);
        return between(south, north, ty);
    }
};

// The screen angle (radians, y down) from (x, y) to the middle of the
// orange pixels within 26 pixels of it, and how many there are.
std::pair<double, int> OrangeArrow(const Picture& shot, int x, int y)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int dy = -26; dy <= 26; ++dy)
        for (int dx = -26; dx <= 26; ++dx) {
            if (dx * dx + dy * dy > 26 * 26)
                continue;
            const uint32_t c = shot.At(x + dx, y + dy);
            const int r = int(c >> 16), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            if (r >= 200 && g >= 110 && g <= 200 && b <= 90) {
                sx += dx;
                sy += dy;
                ++n;
            }
        }
    return {std::atan2(sy, sx), n};
}

TEST_F(ProgramRun, SwellArrowsShowTheLastPartitionThatHasAValue)
{
    if (!ToolExists("xdotool") || !std::filesystem::exists(kFakeTime))
        GTEST_SKIP() << "xdotool or libfaketime is not installed";
    SKIP_WITHOUT_REAL_DATA("grib/gfswave.t18z.atlocn.0p16.f001.grib2");
    const std::filesystem::path file = RealDataFile("grib/gfswave.t18z.atlocn.0p16.f001.grib2");
    const SwellOracle swell(file.string());
    ASSERT_EQ(swell.validity.size(), 13u);

    // The file active, as a session before left it.
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(file, data_ / "Gribs" / file.filename());
    GribEntry entry;
    entry.Name = file.filename().string();
    ASSERT_TRUE(ScanGribFile(entry, data_ / "Gribs", GribScanKind::Wave));
    entry.Selected = entry.Displayed = true;
    std::filesystem::create_directories(data_ / "Config");
    ASSERT_TRUE(SaveGribCatalog(data_ / "Config" / "Waves.xml", {entry}, GribCatalogKind::Waves));

    // 38.00 N 71.12 W (a hair south of the grid row at 38 N) at the
    // client's (600, 400), 300 pixels a degree: on that row the lattice
    // meets points of the first partition alone (x 600), of the first two
    // (x 800) and of all three (x 50).
    const View view{300, 600 + 71.12 * 300, 400 + MercatorY(37.998) * 300};
    const std::string config = ToolbarRunKeys(view.zoom, view.transX, view.transY);
    ProvideLaterRun(config);
    const WidgetRect waves = MainToolbarOnScreen(config)[MainBtnWaves];

    // The program's clock stands at the file's time.
    const std::string v = swell.validity;
    const std::string at = v.substr(0, 4) + "-" + v.substr(4, 2) + "-" + v.substr(6, 2) + " " + v.substr(9, 2) +
                           ":" + v.substr(11, 2) + ":00";
    const pid_t pid = Start({std::string("LD_PRELOAD=") + kFakeTime, "FAKETIME=" + at, "FAKETIME_DONT_FAKE_MONOTONIC=1"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
    const std::string& d = display_.Name();
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    // Between the arrows the sea takes the colour of the heights.
    const Picture shot = ClickThenSettled(d, (waves.left + waves.right) / 2, (waves.top + waves.bottom) / 2, 725, 485,
                                          before, home_.path() / "waves.ppm");
    ASSERT_TRUE(shot.Valid());

    for (const int x : {600, 800, 50}) {
        SCOPED_TRACE(x);
        const double direction = swell.At(view.Lon(x), view.Lat(400));
        ASSERT_FALSE(std::isnan(direction));
        // Towards where the swell travels: a = d - 90 degrees, the arrow along -(cos a, sin a).
        const double a = direction * kPi / 180 - kPi / 2, want = std::atan2(-std::sin(a), -std::cos(a));
        const auto [angle, pixels] = OrangeArrow(shot, 100 + x, 60 + 400);
        EXPECT_GT(pixels, 40) << "no swell arrow; ecCodes: " << direction;
        // The wind-wave arrow drawn over it hides a side of it: 10 degrees
        // tell the partitions here apart (30 degrees and more).
        const double off = std::remainder(angle - want, 2 * kPi) * 180 / kPi;
        EXPECT_LT(std::fabs(off), 10.0) << "ecCodes " << direction << " degrees, the arrow " << off << " off";
    }

    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
