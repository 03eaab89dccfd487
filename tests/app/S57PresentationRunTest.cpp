// A real NOAA cell with its three updates, brought in as a user does (the
// vector charts page, its S-57 folder dialog) and shown where its
// soundings draw: land, depth areas (a few places in each area of many
// vertices among them), soundings either side of the safety depth and a
// wreck of known depth, at places OGR reads from the cell, have
// the colours of their tokens in the day scheme, then in dusk and night
// once the user picks them from the page's colour scheme list. The build
// window shows its progress while the cell is built.
#include "ProgramRunFixture.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

using Rgb = std::array<int, 3>;
using Table = std::map<std::string, Rgb>;

// The colour tables of the shipped chart-symbol file.
std::map<std::string, Table> ShippedTables()
{
    const std::string xml = ReadFile(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Enc" / "chartsymbols.xml");
    std::map<std::string, Table> tables;
    const std::regex table("<color-table name=\"([A-Z_]+)\">(.*?)</color-table>");
    const std::regex colour("<color name=\"([A-Z0-9]{5})\" r=\"([0-9]+)\" g=\"([0-9]+)\" b=\"([0-9]+)\"/>");
    std::string flat = xml;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    for (std::sregex_iterator t(flat.begin(), flat.end(), table), end; t != end; ++t) {
        const std::string body = (*t)[2];
        for (std::sregex_iterator c(body.begin(), body.end(), colour); c != end; ++c)
            tables[(*t)[1]][(*c)[1]] = {std::stoi((*c)[2]), std::stoi((*c)[3]), std::stoi((*c)[4])};
    }
    return tables;
}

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
    const uint32_t want = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]);
    return Count(p, 100 + at.x - radius, 60 + at.y - radius, 100 + at.x + radius + 1, 60 + at.y + radius + 1,
                 [&](uint32_t c) { return c == want; });
}

// The depth area's fill by its shallow limit, in the bands the probe uses.
const char* DepthToken(double drval1)
{
    return drval1 < 0 ? "DEPIT" : drval1 < 5 ? "DEPVS" : drval1 < 10 ? "DEPMS" : drval1 < 20 ? "DEPMD" : "DEPDW";
}

std::string Text(const Rgb& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

class S57PresentationRun : public ProgramRun {
protected:
    // The view: 6000 pixels a degree of longitude about (76.45 W, 38.75 N),
    // a scale at which the cell's soundings draw.
    static constexpr double kZoom = 6000, kLon = -76.45, kLat = 38.75;
    double TransX() const { return 600 - kLon * kZoom; }
    double TransY() const
    {
        return 400 + std::log(std::tan(std::numbers::pi / 4 + kLat * std::numbers::pi / 360)) * 180 / std::numbers::pi *
                         kZoom;
    }
    std::vector<Place> Places(const std::filesystem::path& cell) const
    {
        std::ostringstream command;
        command.precision(12);
        command << "/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/app/s57_probe_points.py' '" << cell.string()
                << "' " << kZoom << " " << TransX() << " " << TransY() << " 60 120 1180 770";
        std::istringstream out(CommandOutput(command.str()));
        std::vector<Place> places;
        for (Place p; out >> p.kind >> p.x >> p.y >> p.value;)
            places.push_back(p);
        return places;
    }
    // Tab, the Chart picture, the vector page; then its colour scheme list
    // one item further down. The options dialog's box.
    WindowBox NextColourScheme()
    {
        const std::string& d = display_.Name();
        const WindowBox options = OpenChartCategory(d, home_.path());
        if (options.id.empty())
            return options;
        XDoTool(d, OptionsDialogPoint(options, 168, 16));
        XDoTool(d, {"click", "1"});
        std::this_thread::sleep_for(500ms);
        XDoTool(d, OptionsDialogPoint(options, kSchemeListX, kSchemeListY));
        XDoTool(d, {"click", "1"});
        std::this_thread::sleep_for(600ms);
        XDoTool(d, {"key", "--delay", "150", "Down", "Return"});
        std::this_thread::sleep_for(400ms);
        return options;
    }
    static constexpr int kSchemeListX = 384, kSchemeListY = 134;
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
    const std::vector<Place> places = Places(charts / "US4MD81M.000");
    std::map<std::string, Place> at;
    for (const Place& p : places)
        at[p.kind] = p;
    for (const char* kind : {"land", "veryshallow", "medium", "deep", "shallowsounding", "deepsounding", "wreck"})
        ASSERT_TRUE(at.count(kind)) << "OGR gave no place for " << kind;

    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n") << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Map]\nTypeVector=0\nZoom=" << kZoom << "\nTransX=" << TransX() << "\nTransY=" << TransY() << "\n";
    ProvideLaterRun(config.str());

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    WindowBox options;
    const WindowBox folders = OpenChartFolderDialog(d, scratch, 168, 40, "Folders of S57 charts", options);
    ASSERT_FALSE(folders.id.empty()) << VisibleWindowNames(d, scratch);
    ASSERT_TRUE(AddFolderInFolderDialog(d, folders, "~/EncCharts/", data_ / "Config" / "DirS57.xml"));
    ASSERT_TRUE(CloseFolderDialog(d, folders));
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

    const auto tables = ShippedTables();
    ASSERT_EQ(tables.size(), 5u);
    // The day table takes the depth style 0 of the settings for these.
    Table day = tables.at("DAY_BRIGHT");
    const std::map<std::string, Rgb> style0 = {
        {"CHBRN", {168, 147, 77}},  {"LANDA", {199, 187, 132}}, {"DEPIT", {99, 171, 132}},  {"DEPVS", {108, 180, 255}},
        {"DEPMS", {140, 198, 252}}, {"DEPMD", {177, 214, 235}}, {"DEPDW", {212, 234, 238}}};
    for (const auto& [token, rgb] : style0)
        day[token] = rgb;

    const std::pair<const char*, const char*> areas[] = {
        {"land", "LANDA"}, {"drying", "DEPIT"}, {"veryshallow", "DEPVS"}, {"medium", "DEPMS"},
        {"deep", "DEPMD"}, {"verydeep", "DEPDW"}};
    Picture shots[3];
    const char* schemes[] = {"DAY_BRIGHT", "DUSK", "NIGHT"};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(schemes[s]);
        if (s > 0) {
            const WindowBox dialog = NextColourScheme();
            ASSERT_FALSE(dialog.id.empty());
            ASSERT_TRUE(CloseOptionsDialog(d, dialog));
        }
        XDoTool(d, {"mousemove", "1590", "990"});
        Picture& shot = shots[s];
        shot = SettledScreenshot(d, scratch / (std::string(schemes[s]) + ".ppm"));
        ASSERT_TRUE(shot.Valid());
        const Table& table = s == 0 ? day : tables.at(schemes[s]);
        // The symbols' sheets are drawn from the file's own tables.
        const Table& sheet = tables.at(schemes[s]);
        for (const auto& [kind, token] : areas)
            if (at.count(kind))
                EXPECT_EQ(Text(At(shot, at[kind].x, at[kind].y)), Text(table.at(token)))
                    << kind << " (" << token << ") at " << at[kind].x << "," << at[kind].y;
        // Inside the land and depth areas of many vertices: the area's
        // colour wherever OGR finds the area alone.
        int large = 0;
        for (const Place& p : places) {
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
}

}  // namespace
