// The base maps in the running program on a virtual display: the place
// names of the shipped Cities file with the [Gshhs] switches, and the depth
// under the mouse in the status strip from a .dtm loaded at start-up.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include "charts/BathyGrid.h"
#include "core/Viewport.h"

#include <cmath>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The window at 100, 60, 1400 x 900, borderless; the view puts (lon, lat)
// at client (x, y) at the zoom given, DIPs a degree.
std::string WindowAndView(double lon, double lat, double x, double y, double zoom)
{
    std::ostringstream s;
    s.precision(12);
    s << "[Windows]\nX=100\nY=60\nWidth=1400\nHeight=900\nBorderless=1\n"
      << "[Map]\nZoom=" << zoom << "\nTransX=" << x - lon * zoom << "\nTransY=" << y + MercatorY(lat) * zoom << "\n";
    return s.str();
}

// Screen position of a place in that view.
std::pair<int, int> OnScreen(double lon, double lat, double centreLon, double centreLat, double x, double y,
                             double zoom)
{
    return {int(100 + x + (lon - centreLon) * zoom), int(60 + y - (MercatorY(lat) - MercatorY(centreLat)) * zoom)};
}

// Whether a pixel of the colour lies within two pixels of (x, y).
bool ColourNear(const Picture& shot, std::pair<int, int> at, uint32_t rgb)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (shot.At(at.first + dx, at.second + dy) == rgb)
                return true;
    return false;
}

class BaseMapsRun : public ProgramRun {
protected:
    // Starts the program, takes a screenshot once the first frame is up
    // (and after `between` runs), and closes it.
    Picture Run(const std::string& config, const std::function<void()>& between = nullptr)
    {
        if (!std::filesystem::exists(data_ / "Gshhs"))
            ProvideRunFolder();
        WriteRunConfig(config);
        // The log is appended run after run: an earlier run's "Loop" must not
        // count for this one.
        std::filesystem::remove(log_);
        const pid_t pid = StartToLoop();
        if (pid <= 0) {
            ADD_FAILURE() << Output();
            return {};
        }
        if (between)
            between();
        Picture shot = SettledScreenshot(display_.Name(), home_.path() / "screen.ppm");
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
        Stop(pid);
        return shot;
    }
};

TEST_F(BaseMapsRun, PlaceNamesShowWithTheirGshhsSwitches)
{
    // Paris at client (735, 400), 100 DIPs a degree (threshold 50,000).
    const double lon0 = 2.3488, lat0 = 48.85341, x0 = 735, y0 = 400, zoom = 100;
    const std::string view = WindowAndView(lon0, lat0, x0, y0, zoom);
    const auto paris = OnScreen(2.34880, 48.85341, lon0, lat0, x0, y0, zoom);
    const auto leHavre = OnScreen(0.10767, 49.49380, lon0, lat0, x0, y0, zoom);  // coastal
    const auto geneva = OnScreen(6.14569, 46.20222, lon0, lat0, x0, y0, zoom);   // on a lake
    const uint32_t red = 0xFF0000, cities = 0x004080;  // [Gshhs] ColorCities 8404992 (0x00BBGGRR)
    struct Case {
        const char* switches;
        bool capitals, coastal, lake;
    };
    const Case cases[] = {
        {"ShowCapitals=1\nShowCoastalCities=1\nShowLakeCities=1\n", true, true, true},
        {"ShowCapitals=1\nShowCoastalCities=0\nShowLakeCities=0\n", true, false, false},
        {"ShowCapitals=0\nShowCoastalCities=0\nShowLakeCities=1\n", false, false, true},
    };
    for (const Case& c : cases) {
        const Picture shot = Run(view + "[Gshhs]\n" + c.switches);
        ASSERT_TRUE(shot.Valid());
        ASSERT_EQ(shot.width, 1600);
        EXPECT_EQ(ColourNear(shot, {paris.first, paris.second - 1}, red), c.capitals) << c.switches;
        EXPECT_EQ(ColourNear(shot, {leHavre.first, leHavre.second - 1}, cities), c.coastal) << c.switches;
        EXPECT_EQ(ColourNear(shot, geneva, cities), c.lake) << c.switches;
    }
    EXPECT_NE(ReadFile(log_).find(" : Cities"), std::string::npos);
}

// Columns of the red ink below a capital's square at (x, y): the first and
// the last whose green channel shows the text covering at least 0.3 of a
// pixel of the land.
std::pair<int, int> RedInkColumns(const Picture& shot, std::pair<int, int> at, int landGreen)
{
    int first = -1, last = -1;
    for (int x = at.first - 80; x <= at.first + 80; ++x)
        for (int y = at.second + 4; y <= at.second + 22; ++y) {
            const int green = int(shot.At(x, y) >> 8 & 0xFF), red = int(shot.At(x, y) >> 16);
            if (red > 200 && green < 0.7 * landGreen) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}

TEST_F(BaseMapsRun, APlaceNameIsSetInTheTwelvePixelLabelFont)
{
    if (!ToolExists("fc-match")) GTEST_SKIP() << "fontconfig tools missing";
    // The map's "MS Shell Dlg 2" is Liberation Sans (Data/Fonts/fonts.conf);
    // FreeType's ink of the name at 12 pixels, by the same coverage rule.
    const std::string font =
        CommandOutput("fc-match -f '%{file}' 'Liberation Sans:style=Regular'");
    ASSERT_NE(font.find("LiberationSans-Regular"), std::string::npos) << font;
    const std::string script =
        "from PIL import Image, ImageDraw, ImageFont\n"
        "f = ImageFont.truetype('" + font + "', 12)\n"
        "im = Image.new('L', (300, 40), 0)\n"
        "ImageDraw.Draw(im).text((10, 5), 'Andorra la Vella', font=f, fill=255)\n"
        "xs = [x for x in range(300) if any(im.getpixel((x, y)) >= 0.3 * 255 for y in range(40))]\n"
        "print(xs[-1] - xs[0] + 1)\n";
    int status = 0;
    const std::string reply = CommandOutput("/usr/bin/python3 -c \"" + script + "\"", &status);
    ASSERT_EQ(status, 0) << reply;
    const int expected = std::stoi(reply);

    // Andorra la Vella, a capital, at client (700, 400), 100 DIPs a degree.
    const double lon0 = 1.52109, lat0 = 42.50779, x0 = 700, y0 = 400, zoom = 100;
    const Picture shot = Run(WindowAndView(lon0, lat0, x0, y0, zoom) +
                             "[Gshhs]\nShowCapitals=1\nShowCoastalCities=0\nShowLakeCities=0\n");
    ASSERT_TRUE(shot.Valid());
    const auto andorra = OnScreen(lon0, lat0, lon0, lat0, x0, y0, zoom);
    const int landGreen = int(shot.At(andorra.first + 100, andorra.second - 40) >> 8 & 0xFF);
    const auto [first, last] = RedInkColumns(shot, andorra, landGreen);
    ASSERT_GE(first, 0) << "no name under the square";
    EXPECT_NEAR(last - first + 1, expected, 2) << "ink from x " << first << " to " << last;
    // Centred under the square.
    EXPECT_NEAR((first + last) / 2.0, andorra.first, 2.0);
}

TEST_F(BaseMapsRun, ADtmLoadedAtStartGivesTheDepthUnderTheMouseInTheStatusStrip)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // 12.5 m of water from 6 W to 2 W and 46 N to 50 N.
    BathyGrid grid;
    grid.ncols = grid.nrows = 80;
    grid.xllcorner = -6;
    grid.yllcorner = 46;
    grid.cellsize = 0.05;
    grid.halfCell = 0.025;
    grid.nodata = -9999;
    grid.cells.assign(80 * 80, -12.5f);
    std::filesystem::create_directories(data_ / "Bathy");
    ASSERT_EQ(grid.SaveDtm(data_ / "Bathy" / "brittany.dtm"), BathyStatus::Ok);

    // (4 W, 48 N) at client (700, 450); the mouse there, then at (1300, 450), 2 E.
    const std::string view = WindowAndView(-4, 48, 700, 450, 100);
    const std::string& d = display_.Name();
    const int top = 60 + 900 - 23, bottom = 60 + 900;
    const float depthWidth = StripTextWidth("(12.5 m)");
    ASSERT_GT(depthWidth, 10.0f);
    struct Case {
        const char* bathymetry;
        int mouseX;
        bool depthShown;
    };
    const Case cases[] = {
        {"File=brittany\nLoadAtStartup=1\n", 700, true},
        {"File=brittany\nLoadAtStartup=1\n", 1300, false},  // outside the grid
        {"File=brittany\nLoadAtStartup=0\n", 700, false},   // not loaded
    };
    for (const Case& c : cases) {
        const Picture shot = Run(view + "[Bathymetry]\n" + c.bathymetry, [&] {
            ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + c.mouseX - 5), "510"}));
            std::this_thread::sleep_for(150ms);
            ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + c.mouseX), "510"}));
            std::this_thread::sleep_for(600ms);
        });
        ASSERT_TRUE(shot.Valid());
        // The bearing field (1130 to 1300 DIPs) holds the depth alone while no
        // NMEA input runs.
        const auto field = DarkTextExtent(shot, 100 + 1130, 100 + 1300, top, bottom);
        if (c.depthShown) {
            ASSERT_GE(field.second, 0) << c.bathymetry << c.mouseX;
            EXPECT_NEAR(field.second - (100 + 1130), depthWidth, 4.0);
        } else {
            EXPECT_LT(field.second, 0) << c.bathymetry << c.mouseX;
        }
    }
}

} // namespace
