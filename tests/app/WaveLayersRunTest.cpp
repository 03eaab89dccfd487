// A WaveWatch III file (swell in three partitions) active in the running
// program, its clock at the file's time: the Waves button shows the wave
// layer: each swell arrow points as ecCodes' swell there says, and the
// heights take their colours.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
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
#include <optional>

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

// ecCodes' significant heights of the file's step, by grid point.
struct HeightOracle {
    std::map<std::pair<long, long>, double> at;

    explicit HeightOracle(const std::string& path)
    {
        for (const fixtures::OracleField& f : fixtures::OracleFields(path)) {
            if (fixtures::WaveKind(f) == WaveGrib::kFieldHeight)
                for (const fixtures::OraclePoint& p : fixtures::OracleValues(path, f.count))
                    at[{std::lround(p.lat * 6), std::lround((p.lon - 260) * 6)}] = p.value;
        }
    }
    // Bilinear; NaN when a corner has none.
    double At(double lon, double lat) const
    {
        const double fx = (lon + 100) * 6, fy = lat * 6;
        const long i = long(std::floor(fx)), j = long(std::floor(fy));
        const double tx = fx - i, ty = fy - j;
        const auto h = [&](long row, long column) {
            const auto found = at.find({row, column});
            return found == at.end() ? std::nan("") : found->second;
        };
        return (1 - tx) * (1 - ty) * h(j, i) + tx * (1 - ty) * h(j, i + 1) + (1 - tx) * ty * h(j + 1, i) +
               tx * ty * h(j + 1, i + 1);
    }
};

// The colour of a height: 20 classes below 0.25, 0.5, ... 15 m and above,
// alpha 0xC0.
uint32_t HeightColour(double metres)
{
    static const double bounds[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15};
    static const uint32_t rgb[] = {0x0066FF, 0x0099FF, 0x00C8FF, 0x00FBFF, 0x00FFD0, 0x00FF9D, 0x00FF6E,
                                   0x00FF3C, 0x00FF08, 0x2BFF00, 0x59FF00, 0x8CFF00, 0xBFFF00, 0xF2FF00,
                                   0xFFDD00, 0xFFAA00, 0xFF7700, 0xFF4400, 0xFF1500, 0xFF001E};
    size_t k = 0;
    while (k < std::size(bounds) && metres >= bounds[k])
        ++k;
    return 0xC0000000u | rgb[k];
}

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

// The file in the data folder's Gribs, the wave catalogue's one entry,
// selected and displayed; none when it cannot be scanned or written.
std::optional<GribEntry> ProvideDisplayedWaveFile(const std::filesystem::path& data, const std::filesystem::path& file)
{
    std::filesystem::create_directories(data / "Gribs");
    std::filesystem::create_directories(data / "Config");
    std::filesystem::copy_file(file, data / "Gribs" / file.filename());
    GribEntry entry;
    entry.Name = file.filename().string();
    if (!ScanGribFile(entry, data / "Gribs", GribScanKind::Wave))
        return std::nullopt;
    entry.Selected = entry.Displayed = true;
    if (!SaveGribCatalog(data / "Config" / "Waves.xml", {entry}, GribCatalogKind::Waves))
        return std::nullopt;
    return entry;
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
    ASSERT_TRUE(ProvideDisplayedWaveFile(data_, file));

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

    // The heights at the top-left pixels of 2 x 2 blocks between the
    // arrows, at the weather opacity over the sea.
    const HeightOracle heights(file.string());
    for (const auto& [x, y] : {std::pair{624, 424}, {824, 224}, {324, 624}, {1024, 574}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const double h = heights.At(view.Lon(x), view.Lat(y));
        ASSERT_GT(h, 0.0);
        const uint32_t want = Over(HeightColour(h), 0.6, before.At(100 + x, 60 + y));
        EXPECT_TRUE(Close(shot.At(100 + x, 60 + y), want, 3))
            << std::hex << shot.At(100 + x, 60 + y) << " not " << want << std::dec << " for " << h << " m";
    }

    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// The wave catalogue's zone on the map ([Waves] ShowZones): the outline of
// the file's grid and its title in the zone colour; the displayed file's
// title stands 14 pixels right of the corner, without the boxes.
TEST_F(ProgramRun, TheWaveZoneShowsTheFilesOutlineAndTitle)
{
    SKIP_WITHOUT_REAL_DATA("grib/gfswave.t18z.atlocn.0p16.f001.grib2");
    const std::filesystem::path file = RealDataFile("grib/gfswave.t18z.atlocn.0p16.f001.grib2");
    const std::optional<GribEntry> entry = ProvideDisplayedWaveFile(data_, file);
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->Lon_1, -100.0f);
    ASSERT_EQ(entry->Lat_2, 55.0f);

    // The zone's north-west corner (100 W, 55 N) at the client's (300, 150), 8 pixels a degree.
    const View view{8, 300 + 100 * 8, 150 + MercatorY(55) * 8};
    ProvideLaterRun(ToolbarRunKeys(view.zoom, view.transX, view.transY, "", "[Waves]\nShowZones=1\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const Picture shot = SettledScreenshot(display_.Name(), home_.path() / "zones.ppm");
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(Terminate(pid), 0) << Output();

    // [Waves] ColorZones 4227327: 0x4080FF as Windows writes it, red FF,
    // green 80, blue 40; the one-pixel lines half over the map beside them
    // (land or sea), redder than either.
    const auto isZone = [&](int x, int y) {
        const uint32_t c = shot.At(100 + x, 60 + y);
        const int r = int(c >> 16), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
        return r > 200 && r - g > 35 && g - b > 10;
    };
    const int x = 300, y = 150, east = 300 + 50 * 8;
    int north = 0, west = 0;
    for (int px = x + 5; px < east - 5; ++px)
        north += isZone(px, y) || isZone(px, y - 1) || isZone(px, y + 1);
    for (int py = y + 5; py < y + 300; ++py)
        west += isZone(x, py) || isZone(x - 1, py) || isZone(x + 1, py);
    EXPECT_GT(north, (east - x - 10) * 9 / 10) << "the north edge";
    EXPECT_GT(west, 270) << "the west edge";
    // The title: its first column 14 pixels (and a glyph's bearing) right of the corner.
    int first = -1, title = 0;
    for (int px = x + 3; px < x + 250; ++px)
        for (int py = y - 14; py < y - 1; ++py)
            if (isZone(px, py)) {
                ++title;
                if (first < 0)
                    first = px;
            }
    EXPECT_GT(title, 40);
    EXPECT_GE(first, x + 14);
    EXPECT_LE(first, x + 17);
    // No square box at the corner.
    int boxes = 0;
    for (int py = y - 11; py < y - 1; ++py)
        for (int px = x - 1; px <= x + 11; ++px)
            boxes += isZone(px, py);
    EXPECT_EQ(boxes, 0);
}

} // namespace
