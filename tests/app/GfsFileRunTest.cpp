// An NCEP GFS file (its 10 m winds two fields of one message) put in the
// Gribs folder of the running program: the map shows its wind barbs, and the
// meteogram of a grid point puts its barb where ecCodes' wind there says;
// its barbs on the grid points, its gradient, its grid lines, its zone and
// its isobars stand where ecCodes' fields put them.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ToolbarLayout.h"

#include "core/Configuration.h"
#include "core/Viewport.h"
#include "core/WindColorScale.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"
#include "weather/WeatherColorClasses.h"
#include "weather/WindGrib.h"

#include <cmath>
#include <map>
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

// ecCodes' values of field `count` at every grid point, by latitude and
// longitude in [0, 360) in thousandths of a degree.
struct GridField {
    std::map<std::pair<long, long>, double> values;
    double At(double lat, double lon) const
    {
        const auto key = std::pair{std::lround(lat * 1000), std::lround(std::fmod(lon + 720, 360) * 1000)};
        const auto it = values.find(key);
        return it == values.end() ? std::nan("") : it->second;
    }
};

GridField EcCodesField(const std::filesystem::path& file, int count)
{
    GridField f;
    std::istringstream out(CommandOutput("grib_get_data -w count=" + std::to_string(count) + " " + file.string() +
                                         " 2>/dev/null"));
    std::string header;
    std::getline(out, header);
    for (double lat = 0, lon = 0, value = 0; out >> lat >> lon >> value;)
        f.values[{std::lround(lat * 1000), std::lround(std::fmod(lon + 720, 360) * 1000)}] = value;
    return f;
}

// The largest channel difference of two pixels.
int Difference(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// A pixel within `reach` of a client point close to the colour.
bool ColourNear(const Picture& shot, double x, double y, uint32_t colour, int reach = 1, int tolerance = 24)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (Close(shot.At(100 + int(std::floor(x)) + dx, 60 + int(std::floor(y)) + dy), colour, tolerance))
                return true;
    return false;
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

// The GFS grid every 2.5 degrees: 45 N 10 W at the client's (600, 400), 20
// pixels a degree, so that grid points lie 50 pixels apart east to west;
// the seam of the grid, between its last column (2.5 W) and its first (0),
// lies in view.
constexpr double kZoom = 20, kTransX = 800, kStep = 2.5;
const double kTransY = 400 + MercatorY(45) * kZoom;
const View kGfsView{kZoom, kTransX, kTransY};
double ClientX(double lon) { return lon * kZoom + kTransX; }
double ClientY(double lat) { return kTransY - MercatorY(lat) * kZoom; }
// Grid points whose client point lies on the open map, below the time bar.
bool OnMap(double x, double y) { return x > 40 && x < 1160 && y > 150 && y < 700; }

// ecCodes' 10 m wind of the file.
struct GfsWind {
    GridField u, v;
    double Knots(double lat, double lon) const { return std::hypot(u.At(lat, lon), v.At(lat, lon)) * kMsToKnots; }
};

// The program's wind colours: its Data folder's scale, or the built-in one.
WeatherColorTables ProgramWindColours()
{
    LoadWindColorScale(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Colors" / "Wind.txt");
    const std::vector<uint32_t> colours(WindColors.begin(), WindColors.end());
    WeatherColorTables tables;
    tables.Set(WindColorCount, colours.data(), WindColorInterval);
    return tables;
}

// The gradient in the middle of the cell north-east of a grid point, away
// from the symbols and lines: the block of 2 x 2 pixels there, its colour
// that of the speed interpolated between ecCodes' four corners at its
// top-left pixel, times the file's intensity, through the weather opacity.
// False when the block was not checked: a coast under it, or a speed on a
// colour's bound.
bool GradientBlockAsEcCodes(const Picture& map, const Picture& shot, const GfsWind& wind,
                            const WeatherColorTables& tables, double lat, double lon, double intensity,
                            bool perKnot = true)
{
    const int c = int(ClientX(lon + kStep / 2)) / 2 * 2, r = int(ClientY(lat + kStep / 2)) / 2 * 2;
    const double tx = (kGfsView.Lon(c) - lon) / kStep, ty = (kGfsView.Lat(r) - lat) / kStep;
    const double speed = intensity * ((1 - tx) * (1 - ty) * wind.Knots(lat, lon) + tx * (1 - ty) * wind.Knots(lat, lon + kStep) +
                                      tx * ty * wind.Knots(lat + kStep, lon + kStep) + (1 - tx) * ty * wind.Knots(lat + kStep, lon));
    const uint32_t under = map.At(100 + c, 60 + r);
    const bool plain =
        map.At(101 + c, 60 + r) == under && map.At(100 + c, 61 + r) == under && map.At(101 + c, 61 + r) == under;
    if (!plain || std::fabs(speed - std::round(speed)) < 0.02)
        return false;
    const uint32_t expected = Over(WindSpeedColor(tables, speed, perKnot), 0.6, under);
    EXPECT_TRUE(Close(shot.At(100 + c, 60 + r), expected, 2)) << "the gradient at " << c << "," << r << ", " << speed
                                                             << " kn: " << std::hex << shot.At(100 + c, 60 + r)
                                                             << " not " << expected;
    return true;
}

// The blocks of the cells north-east of the grid points on the map that
// were checked against ecCodes' speeds.
int GradientBlocksAsEcCodes(const Picture& map, const Picture& shot, const GfsWind& wind,
                            const WeatherColorTables& tables, double intensity, bool perKnot = true)
{
    int blocks = 0;
    for (double lat = 25; lat <= 60; lat += kStep)
        for (double lon = -35; lon <= 20; lon += kStep)
            if (OnMap(ClientX(lon), ClientY(lat)))
                blocks += GradientBlockAsEcCodes(map, shot, wind, tables, lat, lon, intensity, perKnot);
    return blocks;
}

class GfsLayersRun : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (!ToolExists("xdotool") || !ToolExists("grib_get_data"))
            GTEST_SKIP() << "xdotool or ecCodes is not installed";
        SKIP_WITHOUT_REAL_DATA("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    }
    // The map before the file's time is shown, then with its layers: the
    // file's forecast is from 2011, a click on the time bar brings its time;
    // `then` acts before the second picture.
    bool Run(const std::string& winds, Picture& map, Picture& layers, const std::function<void()>& then = {},
             double transX = kTransX)
    {
        gfs_ = RealDataFile("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
        std::filesystem::create_directories(data_ / "Gribs");
        std::filesystem::copy_file(gfs_, data_ / "Gribs" / gfs_.filename());
        ProvideBorderlessRun(kZoom, transX, kTransY, "[Winds]\n" + winds);
        const pid_t pid = StartToLoop();
        if (pid <= 0)
            return false;
        const std::string& d = display_.Name();
        const ClientPointer pointer{d};
        pointer.Move(600, 62);
        map = SettledScreenshot(d, home_.path() / "map.ppm");
        pointer.Click(600, 62);
        if (then)
            then();
        layers = SettledScreenshot(d, home_.path() / "layers.ppm");
        EXPECT_EQ(Terminate(pid), 0) << Output();
        return map.Valid() && layers.Valid();
    }
    std::filesystem::path gfs_;
};

// Barbs white on the grid points over the gradient, with the grid's lines
// and the file's zone; all where ecCodes puts the file's wind and grid.
TEST_F(GfsLayersRun, BarbsGradientGridLinesAndZoneStandOnTheFilesGrid)
{
    Picture map, shot;
    ASSERT_TRUE(Run("ShowArrows=1\nShowGrid=1\nShowGradient=1\nShowZones=1\n", map, shot)) << Output();
    const GfsWind wind{EcCodesField(gfs_, 222), EcCodesField(gfs_, 223)};
    ASSERT_FALSE(wind.u.values.empty() || wind.v.values.empty());
    const GridField& u = wind.u;
    const GridField& v = wind.v;
    const WeatherColorTables tables = ProgramWindColours();

    constexpr double L = 15, B = 10;
    int symbols = 0, blocks = 0;
    for (double lat = 25; lat <= 60; lat += kStep) {
        for (double lon = -35; lon <= 20; lon += kStep) {
            const double x = std::trunc(ClientX(lon)), y = std::trunc(ClientY(lat));
            if (!OnMap(x, y))
                continue;
            // The centred barb: its shaft through the grid point towards where
            // the wind comes from, a feather at the tip from 7.5 knots.
            const double speed = wind.Knots(lat, lon);
            const double from = std::atan2(-u.At(lat, lon), -v.At(lat, lon)) * 180 / kPi;
            const double a = from * kPi / 180 - kPi / 2, f = a + 3 * kPi / 8;
            if (speed < 2.5) {
                EXPECT_TRUE(ColourNear(shot, x + 4, y, 0xFFFFFF) || ColourNear(shot, x - 4, y, 0xFFFFFF))
                    << "the calm circle at " << lat << " " << lon;
            } else {
                for (double t : {-0.8, -0.4, 0.4, 0.8})
                    EXPECT_TRUE(ColourNear(shot, x + t * L * std::cos(a), y + t * L * std::sin(a), 0xFFFFFF))
                        << "the shaft at " << lat << " " << lon << ", " << speed << " kn from " << from << " at " << t;
                if (speed >= 7.5) {
                    EXPECT_TRUE(ColourNear(shot, x + L * std::cos(a) + 0.7 * B * std::cos(f),
                                           y + L * std::sin(a) + 0.7 * B * std::sin(f), 0xFFFFFF))
                        << "the feather at the tip at " << lat << " " << lon;
                }
            }
            ++symbols;
            // The grid's lines halfway to the next point east and north; the
            // zone's edges on the file's last and first columns.
            const double east = std::trunc(ClientX(lon + kStep / 2));
            EXPECT_TRUE(ColourNear(shot, east, y, 0x595959, 1, 0)) << "the row of " << lat << " at " << lon + kStep / 2;
            const double north = ClientY(lat + kStep / 2);
            if (lon == -2.5 || lon == 0) {
                bool purple = false;
                for (int dx : {-1, 0}) {
                    const uint32_t c = shot.At(100 + int(x) + dx, 60 + int(north));
                    const int r = int(c >> 16), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
                    purple = purple || (r - g > 15 && b - g > 15);
                }
                EXPECT_TRUE(purple) << "the zone's edge at " << lon << " by " << lat + kStep / 2;
            } else {
                EXPECT_TRUE(ColourNear(shot, x, north, 0x595959, 1, 0)) << "the column of " << lon << " by " << lat + kStep / 2;
            }
            blocks += GradientBlockAsEcCodes(map, shot, wind, tables, lat, lon, 1.0);
        }
    }
    EXPECT_GT(symbols, 150);
    EXPECT_GT(blocks, 100);
}

// The isobars: every whole hPa level that ecCodes' sea-level pressure
// crosses on an edge of the grid is drawn there, over the seam of the grid
// as well; an edge that no level crosses has no line along it.
TEST_F(GfsLayersRun, IsobarsCrossTheGridsEdgesWhereEcCodesPressureHasTheirLevel)
{
    Picture map, shot;
    ASSERT_TRUE(Run("ShowArrows=0\nShowIsobars=1\n", map, shot)) << Output();
    const GridField pressure = EcCodesField(gfs_, 339);  // prmsl, Pa
    ASSERT_FALSE(pressure.values.empty());
    const auto changed = [&](double x, double y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int sx = 100 + int(std::floor(x)) + dx, sy = 60 + int(std::floor(y)) + dy;
                if (Difference(shot.At(sx, sy), map.At(sx, sy)) > 12)
                    return true;
            }
        return false;
    };
    int crossings = 0, seam = 0, bare = 0;
    for (double lat = 25; lat <= 60; lat += kStep) {
        for (double lon = -35; lon <= 20; lon += kStep) {
            for (const auto& [east, north] : {std::pair{kStep, 0.0}, std::pair{0.0, kStep}}) {
                const double a = pressure.At(lat, lon) / 100, b = pressure.At(lat + north, lon + east) / 100;
                ASSERT_FALSE(std::isnan(a) || std::isnan(b)) << lat << " " << lon;
                const int first = int(std::floor(std::min(a, b))) + 1, last = int(std::floor(std::max(a, b)));
                for (int level = first; level <= last; ++level) {
                    const double f = (level - a) / (b - a);
                    const double x = ClientX(lon + f * east), y = ClientY(lat + f * north);
                    if (!OnMap(x, y))
                        continue;
                    EXPECT_TRUE(changed(x, y, 1)) << "no " << level << " hPa line at " << lat + f * north << " "
                                                  << lon + f * east;
                    ++crossings;
                    seam += lon == -2.5 && east > 0;
                }
                if (first > last) {
                    for (double t = 0.2; t < 0.85; t += 0.1) {
                        const double x = ClientX(lon + t * east), y = ClientY(lat + t * north);
                        if (!OnMap(x, y))
                            continue;
                        EXPECT_FALSE(changed(x, y, 0)) << "a line along the edge at " << lat + t * north << " "
                                                       << lon + t * east;
                        ++bare;
                    }
                }
            }
        }
    }
    EXPECT_GT(crossings, 800);
    EXPECT_GT(seam, 10) << "crossings on the rows over the seam";
    EXPECT_GT(bare, 100);
}

// The gradient follows a percent chosen for the file in its list: Tab on
// the map opens the forecasts' page, a click on the row's "%" cell its
// menu, whose last item is 80%; the colours are those of 80 % of ecCodes'
// speeds once the dialog is closed.
TEST_F(GfsLayersRun, TheGradientFollowsTheIntensityChosenInTheFilesList)
{
    Picture map, shot;
    bool chosen = false;
    ASSERT_TRUE(Run("ShowArrows=0\nShowGradient=1\n", map, shot, [&] {
        const std::string& d = display_.Name();
        const WindowBox options = OptionsFromMap(d, home_.path(), 700, 500);
        if (options.id.empty())
            return;
        // The first row's "%" cell.
        XDoTool(d, OptionsDialogPoint(options, 310, 51));
        XDoTool(d, {"click", "1"});
        std::this_thread::sleep_for(800ms);
        XDoTool(d, {"key", "--delay", "100", "Up", "Return"});
        std::this_thread::sleep_for(600ms);
        XDoTool(d, {"key", "Escape"});
        std::this_thread::sleep_for(600ms);
        XDoTool(d, {"mousemove", "1500", "950"});
        chosen = true;
    })) << Output();
    ASSERT_TRUE(chosen) << "no options dialog\n" << Output();
    EXPECT_NE(ReadFile(data_ / "Config" / "Winds.xml").find("<Intensity>80</Intensity>"), std::string::npos)
        << ReadFile(data_ / "Config" / "Winds.xml");
    const GfsWind wind{EcCodesField(gfs_, 222), EcCodesField(gfs_, 223)};
    ASSERT_FALSE(wind.u.values.empty() || wind.v.values.empty());
    const WeatherColorTables tables = ProgramWindColours();
    EXPECT_GT(GradientBlocksAsEcCodes(map, shot, wind, tables, 0.8), 100);
}

// With one colour per knot switched off, each block takes the scale colour
// of its speed's band of the scale's interval.
TEST_F(GfsLayersRun, WithoutAColourPerKnotTheGradientTakesTheScalesBands)
{
    Picture map, shot;
    ASSERT_TRUE(Run("ShowArrows=0\nShowGradient=1\nOneColorPerKnot=0\n", map, shot)) << Output();
    const GfsWind wind{EcCodesField(gfs_, 222), EcCodesField(gfs_, 223)};
    ASSERT_FALSE(wind.u.values.empty() || wind.v.values.empty());
    const WeatherColorTables tables = ProgramWindColours();
    EXPECT_GT(GradientBlocksAsEcCodes(map, shot, wind, tables, 1.0, false), 100);
}

// The toolbar's "Gusts" colours the gradient by ecCodes' gust speed.
TEST_F(GfsLayersRun, InGustModeTheGradientTakesTheGustsColours)
{
    const std::string toolbar = "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n";
    const WidgetRect gusts = MainToolbarOnScreen(WindowKeys("Borderless=1\n") + toolbar)[MainBtnGusts];
    Picture map, shot;
    ASSERT_TRUE(Run("ShowArrows=0\nShowGradient=1\n" + toolbar, map, shot, [&] {
        const std::string& d = display_.Name();
        XDoTool(d, {"mousemove", std::to_string((gusts.left + gusts.right) / 2), std::to_string((gusts.top + gusts.bottom) / 2)});
        XDoTool(d, {"click", "1"});
        std::this_thread::sleep_for(500ms);
        XDoTool(d, {"mousemove", "1500", "950"});
    })) << Output();
    // The gust as a wind of that speed: its u the gust, its v nothing.
    GfsWind gust{EcCodesField(gfs_, 323), {}};
    ASSERT_FALSE(gust.u.values.empty());
    gust.v = gust.u;
    for (auto& [at, value] : gust.v.values)
        value = 0;
    const WeatherColorTables tables = ProgramWindColours();
    EXPECT_GT(GradientBlocksAsEcCodes(map, shot, gust, tables, 1.0), 100);
}

// The gradient's values, shown by the secondary click on its button: a
// label hangs below every node of the lattice of 50 pixels, over the seam
// of the grid too (the view moved 15 pixels east puts a column of nodes at
// 0.75 W, between the grid's last column and its first).
TEST_F(GfsLayersRun, TheGradientsValuesStandOnEveryNodeOfTheLattice)
{
    Picture map, shot;
    const std::string winds = "ShowArrows=0\nShowGradient=1\n";
    std::ostringstream keys;
    keys.precision(17);
    keys << WindowKeys("Borderless=1\n") << "[Map]\nZoom=" << kZoom << "\nTransX=" << kTransX + 15
         << "\nTransY=" << kTransY << "\n[Winds]\n" << winds;
    const WidgetRect gradient = MainToolbarOnScreen(keys.str())[MainBtnWindGradient];
    ASSERT_GT(gradient.right, gradient.left) << "the toolbar's layout";
    ASSERT_TRUE(Run(winds, map, shot, [&] {
        const std::string& d = display_.Name();
        XDoTool(d, {"mousemove", std::to_string((gradient.left + gradient.right) / 2),
                    std::to_string((gradient.top + gradient.bottom) / 2)});
        std::this_thread::sleep_for(300ms);
        XDoTool(d, {"click", "3"});
        std::this_thread::sleep_for(600ms);
        XDoTool(d, {"mousemove", "1500", "950"});
    }, kTransX + 15)) << Output();
    int nodes = 0;
    for (int y = 150; y < 700; y += 50) {
        for (int x = 50; x < 1150; x += 50) {
            // The text centred on x + 15, its glyphs black from y down.
            int dark = 0;
            for (int dy = 0; dy < 14; ++dy)
                for (int dx = 0; dx < 30; ++dx) {
                    const uint32_t c = shot.At(100 + x + dx, 60 + y + dy);
                    dark += (c >> 16) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50;
                }
            EXPECT_GT(dark, 8) << "no value at the node " << x << "," << y << " (" << kGfsView.Lon(x - 15) << ")";
            ++nodes;
        }
    }
    EXPECT_GT(nodes, 200);
}

// F4 with the global file: the view on the grid's middle as ecCodes gives
// its first and last points, at the widest scale the map has (170 degrees
// across), the equator in the middle of the map, not near a pole.
TEST_F(ProgramRun, F4FitsAGlobalGridOnItsMiddle)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_get"))
        GTEST_SKIP() << "xdotool or ecCodes is not installed";
    SKIP_WITHOUT_REAL_DATA("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    const std::filesystem::path gfs = RealDataFile("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    std::istringstream corners(CommandOutput(
        "grib_get -w count=1 -p latitudeOfFirstGridPointInDegrees,latitudeOfLastGridPointInDegrees,"
        "longitudeOfFirstGridPointInDegrees,longitudeOfLastGridPointInDegrees '" + gfs.string() + "'"));
    double la1 = 0, la2 = 0, lo1 = 0, lo2 = 0;
    ASSERT_TRUE(corners >> la1 >> la2 >> lo1 >> lo2);
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(gfs, data_ / "Gribs" / gfs.filename());
    ProvideBorderlessRun(20, 1000, 400 + MercatorY(47) * 20, "[Winds]\nShowArrows=1\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    // The file's forecast is from 2011: a click on the time bar brings its time.
    ASSERT_TRUE(pointer.Click(600, 62));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(pointer.Move(600, 500));
    ASSERT_TRUE(XDoTool(d, {"key", "F4"}));
    const Picture fitted = SettledScreenshot(d, home_.path() / "fitted.ppm");
    ASSERT_TRUE(fitted.Valid());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    const double zoom = std::atof(IniValue(config, "Map", "Zoom").c_str());
    const double transX = std::atof(IniValue(config, "Map", "TransX").c_str());
    const double transY = std::atof(IniValue(config, "Map", "TransY").c_str());
    ASSERT_GT(zoom, 0) << config;
    EXPECT_NEAR(zoom, 1200.0 / 170, 0.01) << config;
    const double middleLon = (lo1 + lo2) / 2, middleLat = (la1 + la2) / 2;
    double lon = (600 - transX) / zoom;
    lon -= 360 * std::floor((lon - middleLon + 180) / 360);
    EXPECT_NEAR(lon, middleLon, 0.2) << config;
    // The map's middle lies below the client's by half the toolbar.
    const double equatorY = transY - MercatorY(middleLat) * zoom;
    EXPECT_GE(equatorY, 400) << config;
    EXPECT_LT(equatorY, 460) << config;
}

} // namespace
