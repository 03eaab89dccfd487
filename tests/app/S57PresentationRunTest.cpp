// A real NOAA cell with its three updates, brought in as a user does (the
// vector charts page, its S-57 folder dialog) and shown where its
// soundings draw: land, depth areas (a few places in each area of many
// vertices among them), soundings either side of the safety depth and a
// wreck of known depth, at places OGR reads from the cell, have
// the colours of their tokens in the day scheme, then in dusk and night
// once the user picks them from the page's colour scheme list. The next
// start, closer in along a shore, comes back in the scheme chosen last and
// shows the drying and the deep-water bands in each scheme. The build
// window shows its progress while the cell is built.
#include "ProgramRunFixture.h"
#include "S52ColourTables.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

using s52colours::Rgb;
using s52colours::Table;

struct Place {
    std::string kind;
    int x = 0, y = 0;  // client pixels
    double value = 0;
};

Rgb At(const Picture& p, int x, int y)
{
    const uint32_t c = p.At(100 + x, 60 + y);
    return {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)};
}

int CountColour(const Picture& p, const Place& at, int radius, const Rgb& rgb)
{
    const uint32_t want = s52colours::Pixel(rgb);
    return Count(p, 100 + at.x - radius, 60 + at.y - radius, 100 + at.x + radius + 1, 60 + at.y + radius + 1,
                 [&](uint32_t c) { return c == want; });
}

// The depth area's fill by its shallow limit, in the bands the probe uses.
const char* DepthToken(double drval1)
{
    return drval1 < 0 ? "DEPIT" : drval1 < 5 ? "DEPVS" : drval1 < 10 ? "DEPMS" : drval1 < 20 ? "DEPMD" : "DEPDW";
}

// The contrast ratio of two colours by their relative luminance (sRGB).
double Contrast(const Rgb& a, const Rgb& b)
{
    const auto luminance = [](const Rgb& c) {
        double l = 0;
        const double weight[] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i) {
            const double v = c[i] / 255.0;
            l += weight[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return l;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the box around the place have, and the one
// among the others that stands out most against it.
std::pair<Rgb, Rgb> GroundAndFigure(const Picture& p, int x0, int y0, int x1, int y1)
{
    std::map<Rgb, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ++counts[At(p, x, y)];
    Rgb ground{}, figure{};
    int most = 0;
    for (const auto& [c, n] : counts)
        if (n > most)
            most = n, ground = c;
    double best = 0;
    for (const auto& [c, n] : counts)
        if (c != ground && Contrast(c, ground) > best)
            best = Contrast(c, ground), figure = c;
    return {ground, figure};
}

std::string Text(const Rgb& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// A view of 1200 x 800 client pixels: `zoom` pixels a degree of longitude
// about (lon, lat) at client (600, 400).
struct MapView {
    double zoom, lon, lat;
    double TransX() const { return 600 - lon * zoom; }
    double TransY() const
    {
        return 400 + std::log(std::tan(std::numbers::pi / 4 + lat * std::numbers::pi / 360)) * 180 / std::numbers::pi *
                         zoom;
    }
    std::string MapKeys() const
    {
        std::ostringstream keys;
        keys.precision(17);
        keys << "Zoom=" << zoom << "\nTransX=" << TransX() << "\nTransY=" << TransY() << "\n";
        return keys.str();
    }
};

// A scale at which the cell's soundings draw.
constexpr MapView kSoundingsView{6000, -76.45, 38.75};
// Closer in, off Kent Island: a strip that dries and a hole deeper than
// the deep contour.
constexpr MapView kShoreView{12000, -76.373, 38.897};

// The places OGR finds in the view, by kind.
std::map<std::string, Place> Places(const std::filesystem::path& cell, const MapView& view)
{
    std::ostringstream command;
    command.precision(12);
    command << "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/s57_probe_points.py' '" << cell.string() << "' "
            << view.zoom << " " << view.TransX() << " " << view.TransY() << " 60 120 1180 770";
    std::istringstream out(CommandOutput(command.str()));
    std::map<std::string, Place> places;
    int large = 0;  // places inside the areas of many vertices, each its own
    for (Place p; out >> p.kind >> p.x >> p.y >> p.value;)
        places[p.kind.rfind("large", 0) == 0 ? p.kind + "#" + std::to_string(large++) : p.kind] = p;
    return places;
}

// The INI text with the key's value replaced in its section.
std::string WithIniValue(const std::string& text, const std::string& section, const std::string& key,
                         const std::string& value)
{
    const std::size_t at = text.find("[" + section + "]");
    const std::size_t line = at == std::string::npos ? at : text.find("\n" + key + "=", at);
    if (line == std::string::npos || line > text.find("\n[", at))
        return text;
    const std::size_t from = line + key.size() + 2;
    return text.substr(0, from) + value + text.substr(text.find_first_of("\r\n", from));
}

class S57PresentationRun : public ProgramRun {
protected:
    // The scheme chosen on the vector page, the dialog closed and gone.
    bool ChooseColourScheme(const std::vector<std::string>& keys)
    {
        const WindowBox dialog = ChooseVectorColourScheme(display_.Name(), home_.path(), keys);
        const auto closed = [&] {
            return CloseOptionsDialog(display_.Name(), dialog) &&
                   WaitUntilGone(display_.Name(), "^Options$", home_.path());
        };
        return !dialog.id.empty() && (closed() || closed());  // a busy dialog may miss the first click
    }
    // The pointer off the map, then the screen once the land at `land`
    // has the colour (a busy machine loads and draws the cell slowly; up to
    // about twenty seconds) and it holds still.
    Picture SettledWithLand(const std::string& name, const Place& land, const Rgb& colour)
    {
        XDoTool(display_.Name(), {"mousemove", "1590", "990"});
        const uint32_t want = s52colours::Pixel(colour);
        return SettledScreenshotWhen(
            display_.Name(), home_.path() / (name + ".ppm"),
            [&](const Picture& p) { return p.At(100 + land.x, 60 + land.y) == want; }, 100);
    }
};

TEST_F(S57PresentationRun, ARealCellShowsItsTokensColoursInTheDayDuskAndNightSchemes)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::filesystem::path charts = home_.path() / "EncCharts";
    std::filesystem::create_directories(charts);
    for (const char* name : {"US4MD81M.000", "US4MD81M.001", "US4MD81M.002", "US4MD81M.003"})
        std::filesystem::copy_file(RealDataFile(std::string("s57/US4MD81M/") + name), charts / name);
    // OGR reads both views while the program builds the cell.
    const auto places = [&](const MapView& view) {
        return std::async(std::launch::async, [&charts, view] { return Places(charts / "US4MD81M.000", view); });
    };
    auto soundingPlaces = places(kSoundingsView), shorePlaces = places(kShoreView);

    const std::string config = WindowKeys("Borderless=0\n") + "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n" +
                               "[Map]\nTypeVector=0\n" + kSoundingsView.MapKeys();
    const WidgetRect vector = MainToolbarOnScreen(config)[MainBtnVectorChart];
    ASSERT_GT(vector.right, vector.left);
    ProvideLaterRun(config);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    WindowBox options;
    ASSERT_TRUE(AddS57FolderOnVectorPage(d, scratch, "~/EncCharts/", data_ / "Config" / "DirS57.xml", options))
        << VisibleWindowNames(d, scratch);
    // The build window is painted while the cell is built: a light face
    // (an unpainted window stays black) with the cell's path in dark text,
    // on a screenshot taken while it is there.
    bool seen = false, painted = false;
    for (int i = 0; i < 200 && !painted; ++i) {
        const bool before = !WindowIds(d, "^Create Database$", scratch).empty();
        if (!before) {
            if (seen)
                break;
            std::this_thread::sleep_for(30ms);
            continue;
        }
        const WindowBox build = FindWindow(d, "Create Database", scratch);
        const Picture shot = Screenshot(d, scratch / "build.ppm");
        if (build.id.empty() || WindowIds(d, "^Create Database$", scratch).empty())
            break;
        seen = true;
        const int l = build.x + 4, r = build.x + build.width - 4, t = build.y + 4, b = build.y + build.height - 4;
        const auto text = DarkTextExtent(shot, l, r, t, b);
        const int light = Count(shot, l, t, r, b, [](uint32_t c) {
            return (c >> 16 & 255) > 0xC0 && (c >> 8 & 255) > 0xC0 && (c & 255) > 0xC0;
        });
        painted = light * 2 > (r - l) * (b - t) && text.second - text.first >= 40;
    }
    EXPECT_TRUE(seen) << "no build window";
    EXPECT_TRUE(painted) << "the build window shows no progress while it is there";
    // It goes; the database then holds the cell.
    const std::filesystem::path database = data_ / "Config" / "DatabaseS57";
    for (int i = 0; i < 300 && !FileHolds(database, "US4MD81M"); ++i)
        std::this_thread::sleep_for(100ms);
    int absent = 0;
    for (int i = 0; i < 300 && absent < 2; ++i) {
        absent = WindowIds(d, "^Create Database$", scratch).empty() ? absent + 1 : 0;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(FileHolds(database, "US4MD81M")) << Output();
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_TRUE(WaitUntilGone(d, "^Options$", scratch));

    std::map<std::string, Place> at = soundingPlaces.get();
    for (const char* kind : {"land", "veryshallow", "medium", "deep", "shallowsounding", "deepsounding", "wreck"})
        ASSERT_TRUE(at.count(kind)) << "OGR gave no place for " << kind;
    const auto tables = s52colours::ShippedTables();
    ASSERT_EQ(tables.size(), 5u);
    const Table day = s52colours::DayTable(tables);

    const std::pair<const char*, const char*> areas[] = {
        {"land", "LANDA"}, {"drying", "DEPIT"}, {"veryshallow", "DEPVS"}, {"medium", "DEPMS"},
        {"deep", "DEPMD"}, {"verydeep", "DEPDW"}};
    const auto probeAreas = [&](const Picture& shot, std::map<std::string, Place>& places, const Table& table) {
        for (const auto& [kind, token] : areas) {
            if (places.count(kind)) {
                EXPECT_EQ(Text(At(shot, places[kind].x, places[kind].y)), Text(table.at(token)))
                    << kind << " (" << token << ") at " << places[kind].x << "," << places[kind].y;
            }
        }
    };
    Picture shots[3];
    const char* schemes[] = {"DAY_BRIGHT", "DUSK", "NIGHT"};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(schemes[s]);
        if (s > 0) {
            ASSERT_TRUE(ChooseColourScheme({"Down"}));
        }
        Picture& shot = shots[s];
        const Table& table = s == 0 ? day : tables.at(schemes[s]);
        shot = SettledWithLand(schemes[s], at["land"], table.at("LANDA"));
        ASSERT_TRUE(shot.Valid());
        // The symbols' sheets are drawn from the file's own tables.
        const Table& sheet = tables.at(schemes[s]);
        probeAreas(shot, at, table);
        // Inside the land and depth areas of many vertices: the area's
        // colour wherever OGR finds the area alone.
        int large = 0;
        for (const auto& [key, p] : at) {
            const char* token = p.kind == "largeland" ? "LANDA" : p.kind == "largedepth" ? DepthToken(p.value) : nullptr;
            if (!token)
                continue;
            ++large;
            EXPECT_EQ(Text(At(shot, p.x, p.y)), Text(table.at(token)))
                << p.kind << " (" << token << ", " << p.value << ") at " << p.x << "," << p.y;
        }
        EXPECT_GE(large, 10);
        // Soundings: the figures of the shallow one in the dark sounding
        // colour, of the deep one in the light one.
        const Place& shallow = at["shallowsounding"];
        const Place& deep = at["deepsounding"];
        EXPECT_GE(CountColour(shot, shallow, 10, sheet.at("SNDG2")), 3) << shallow.value << " m";
        EXPECT_EQ(CountColour(shot, shallow, 10, sheet.at("SNDG1")), 0) << shallow.value << " m";
        EXPECT_GE(CountColour(shot, deep, 10, sheet.at("SNDG1")), 3) << deep.value << " m";
        EXPECT_EQ(CountColour(shot, deep, 10, sheet.at("SNDG2")), 0) << deep.value << " m";
        if (s > 0) {
            // On the dark sea of dusk and night the soundings' figures and
            // the wreck's marks stand out from the depth area around them by
            // 4.5 : 1 at least, and that area has a depth band's colour.
            std::set<Rgb> bands;
            for (const char* token : {"DEPIT", "DEPVS", "DEPMS", "DEPMD", "DEPDW"})
                bands.insert(table.at(token));
            EXPECT_EQ(bands.size(), 5u) << "two depth bands share a colour";
            const std::pair<const Place*, const char*> figures[] = {{&shallow, "SNDG2"}, {&deep, "SNDG1"}};
            for (const auto& [place, token] : figures) {
                const auto [ground, figure] =
                    GroundAndFigure(shot, place->x - 12, place->y - 12, place->x + 13, place->y + 13);
                EXPECT_TRUE(bands.count(ground)) << token << " sounding on " << Text(ground);
                EXPECT_GE(Contrast(sheet.at(token), ground), 4.5)
                    << token << " " << Text(sheet.at(token)) << " on " << Text(ground);
                EXPECT_GE(Contrast(figure, ground), 4.5) << place->value << " m: " << Text(figure) << " on " << Text(ground);
            }
            // The wreck's dotted ring and figures, on the band around it.
            const Place& w = at["wreck"];
            const auto [ground, ring] = GroundAndFigure(shot, w.x - 14, w.y - 14, w.x + 15, w.y + 15);
            EXPECT_TRUE(bands.count(ground)) << "the wreck on " << Text(ground);
            EXPECT_GE(Contrast(sheet.at("CHBLK"), ground), 4.5) << "the wreck's ring on " << Text(ground);
            EXPECT_GE(Contrast(ring, ground), 4.5) << "the wreck " << Text(ring) << " on " << Text(ground);
        }
        // A wreck shallower than the safety contour: the danger symbol's
        // very-shallow fill, within its black dotted ring.
        const Place& wreck = at["wreck"];
        EXPECT_EQ(Text(At(shot, wreck.x, wreck.y)), Text(sheet.at("DEPVS"))) << "wreck of " << wreck.value << " m";
        EXPECT_GE(CountColour(shot, wreck, 9, sheet.at("CHBLK")), 6);
    }
    // The schemes differ on the land itself.
    EXPECT_NE(Text(At(shots[0], at["land"].x, at["land"].y)), Text(At(shots[2], at["land"].x, at["land"].y)));

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    // The next start, over the shore view, the charts shown again from the
    // toolbar: in the night scheme chosen last, with no choice made; then
    // day and dusk from the list. Every depth band has its colour, the
    // drying strip and the deep hole among them.
    const std::filesystem::path ini = data_ / "Config" / "Config.ini";
    std::string kept = ReadFile(ini);
    EXPECT_EQ(IniValue(kept, "S57", "ColorScheme"), "3");
    for (const char* key : {"Zoom", "TransX", "TransY"}) {
        const std::string keys = kShoreView.MapKeys();
        const std::size_t from = keys.find(std::string(key) + "=") + std::strlen(key) + 1;
        kept = WithIniValue(kept, "Map", key, keys.substr(from, keys.find('\n', from) - from));
    }
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << kept;
    std::map<std::string, Place> shore = shorePlaces.get();
    for (const char* kind : {"land", "drying", "veryshallow", "medium", "deep", "verydeep"})
        ASSERT_TRUE(shore.count(kind)) << "OGR gave no place for " << kind << " in the shore view";
    const pid_t next = StartToLoop();
    ASSERT_GT(next, 0) << Output();
    // The window has drawn itself before the user clicks (a click before
    // it takes input is lost on a loaded machine).
    ASSERT_TRUE(SettledScreenshot(d, scratch / "next.ppm").Valid());
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((vector.left + vector.right) / 2),
                            std::to_string((vector.top + vector.bottom) / 2)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const std::pair<std::vector<std::string>, const char*> steps[] = {
        {{}, "NIGHT"}, {{"Up", "Up"}, "DAY_BRIGHT"}, {{"Down"}, "DUSK"}};
    for (const auto& [keys, scheme] : steps) {
        SCOPED_TRACE(std::string("next start, ") + scheme);
        if (!keys.empty()) {
            ASSERT_TRUE(ChooseColourScheme(keys));
        }
        const Table& table = scheme == std::string("DAY_BRIGHT") ? day : tables.at(scheme);
        const Picture shot = SettledWithLand(std::string("shore-") + scheme, shore["land"], table.at("LANDA"));
        ASSERT_TRUE(shot.Valid());
        probeAreas(shot, shore, table);
    }
    ASSERT_EQ(::kill(next, SIGTERM), 0);
    EXPECT_EQ(WaitFor(next, 20000ms), 0) << Output();
    Stop(next);
    EXPECT_EQ(IniValue(ReadFile(ini), "S57", "ColorScheme"), "2");
}

}  // namespace
