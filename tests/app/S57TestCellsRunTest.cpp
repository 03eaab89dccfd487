// Test cells of the S-57 and S-52 test sets, built into the database and
// shown by the program with the vector button. An exchange set whose two
// updates delete and add objects: where OGR (the updates applied) has lost a
// line the chart is blank, where it has gained one the chart draws it. The
// presentation test chart: all its cells are built, and each depth band of
// one of them has its day colour at a place OGR reads from it. A folder
// holding one of its cells damaged the way GDAL's reader crashes on beside
// a good one: the build the folder dialog starts refuses the damaged cell,
// names it and shows the good one.
#include "HarbourCellRun.h"
#include "S52ColourTables.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"
#include "vector/S57ReaderGuard.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

struct Change {
    std::string kind, objectClass;
    int rcid = 0, x = 0, y = 0;  // client pixels
};

class S57TestCellsRun : public EndedProgramRun {
protected:
    // The files copied from the real-data folder `from` into the home's
    // `folder`, the run folder and the database over them; false when the
    // database does not hold `cells` cells.
    bool ProvideCells(const std::string& from, const char* folder, std::initializer_list<const char*> names,
                      int cells)
    {
        charts_ = home_.path() / folder;
        std::filesystem::create_directories(charts_);
        for (const char* name : names)
            std::filesystem::copy_file(RealDataFile(from + "/" + name), charts_ / name);
        ProvideRunFolder();
        return ProvideS57Database(home_.path(), data_, charts_, cells);
    }
    // What the script prints for the cell of the chart folder over the view
    // of `zoom` pixels a degree about (lon, lat) at client (600, 400).
    std::string Probe(const char* script, const char* cell) const
    {
        std::ostringstream command;
        command.precision(12);
        command << "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/" << script << "' '"
                << (charts_ / cell).string() << "' " << zoom_ << " " << 600 - lon_ * zoom_ << " "
                << 400 + MercatorY(lat_) * zoom_ << " 60 120 1180 770 2>/dev/null";
        return CommandOutput(command.str());
    }
    // The program started over the view, the vector button pressed: the
    // screen once `shown` holds (a busy machine opens the cell slowly; up to
    // about twenty seconds) and it holds still. The pid goes to `pid_`.
    template <class Shown>
    Picture StartShowingCharts(Shown shown)
    {
        const std::string config = HarbourViewConfig(zoom_, lon_, lat_) + extraConfig_;
        const WidgetRect vector = MainToolbarOnScreen(config)[MainBtnVectorChart];
        WriteRunConfig(config);
        pid_ = StartToLoop();
        const std::string& d = display_.Name();
        if (pid_ <= 0 || vector.right <= vector.left ||
            !XDoTool(d, {"mousemove", std::to_string((vector.left + vector.right) / 2),
                         std::to_string((vector.top + vector.bottom) / 2)}))
            return {};
        std::this_thread::sleep_for(300ms);
        XDoTool(d, {"click", "1"});
        XDoTool(d, {"mousemove", "1590", "990"});
        return SettledScreenshotWhen(d, home_.path() / "shown.ppm", shown, 100);
    }
    // The charts shown once the deep band where OGR places it has its day
    // colour.
    Picture StartShowingDeepWater(const std::map<std::string, std::pair<int, int>>& at, const s52colours::Table& day)
    {
        const auto [x, y] = at.at("deep");
        const uint32_t deep = s52colours::Pixel(day.at("DEPMD"));
        return StartShowingCharts([&, x = x, y = y](const Picture& p) { return p.At(100 + x, 60 + y) == deep; });
    }
    // The same once it holds still; an invalid picture when OGR gave no deep
    // place or the chart did not show there.
    Picture ShownOverDeepWater(const std::map<std::string, std::pair<int, int>>& at, const s52colours::Table& day)
    {
        if (!at.count("deep")) return {};
        const Picture shot = StartShowingDeepWater(at, day);
        const auto [x, y] = at.at("deep");
        return shot.Valid() && shot.At(100 + x, 60 + y) == s52colours::Pixel(day.at("DEPMD")) ? shot : Picture{};
    }
    // The depth bands of the presentation test chart's cell AA5C1HIO, with
    // the colour tokens they are drawn in.
    static constexpr std::pair<const char*, const char*> kDepthBands[] = {
        {"drying", "DEPIT"}, {"veryshallow", "DEPVS"}, {"medium", "DEPMS"}, {"deep", "DEPMD"}, {"verydeep", "DEPDW"}};
    // The view over that cell (in the chart folder), and the client pixel
    // OGR places each of its depth bands at.
    std::map<std::string, std::pair<int, int>> ViewOverDepthBands()
    {
        zoom_ = 30000, lon_ = -5.1155, lat_ = 15.0825;
        return ProbePlaces("AA5C1HIO.000");
    }
    // The client pixel of each kind of place s57_probe_points.py finds in
    // the cell over the view.
    std::map<std::string, std::pair<int, int>> ProbePlaces(const char* cell) const
    {
        std::istringstream out(Probe("s57_probe_points.py", cell));
        std::map<std::string, std::pair<int, int>> at;
        std::string kind;
        for (int x, y; out >> kind >> x >> y && out.ignore(100, '\n');)
            at[kind] = {x, y};
        return at;
    }
    static void ExpectDepthBandColours(const Picture& shot, const std::map<std::string, std::pair<int, int>>& at,
                                       const s52colours::Table& day)
    {
        for (const auto& [band, token] : kDepthBands) {
            const auto [x, y] = at.at(band);
            EXPECT_EQ(shot.At(100 + x, 60 + y), s52colours::Pixel(day.at(token)))
                << band << " (" << token << ") at " << x << "," << y << std::hex << ": " << shot.At(100 + x, 60 + y);
        }
    }
    std::filesystem::path charts_;
    std::string extraConfig_;  // settings after the view's
    double zoom_ = 0, lon_ = 0, lat_ = 0;
};

TEST_F(S57TestCellsRun, WhatTheUpdatesDeleteIsGoneAndWhatTheyAddIsDrawn)
{
    SKIP_WITHOUT_REAL_DATA("s57/AA500006/ENC_ROOT/AA500006.002");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(
        ProvideCells("s57/AA500006/ENC_ROOT", "Exchange", {"AA500006.000", "AA500006.001", "AA500006.002"}, 1));
    zoom_ = 40000, lon_ = 60.9777, lat_ = -32.4955;
    std::istringstream out(Probe("s57_update_changes.py", "AA500006.000"));
    std::vector<Change> changes;
    for (Change c; out >> c.kind >> c.objectClass >> c.rcid >> c.x >> c.y;)
        changes.push_back(c);
    const auto count = [&](const char* kind) {
        return std::count_if(changes.begin(), changes.end(), [&](const Change& c) { return c.kind == kind; });
    };
    ASSERT_GE(count("deleted"), 1);
    ASSERT_GE(count("added"), 1);

    // Shown once the coastlines' sea there (its default colour, 223, 240,
    // 255) has given way to the chart.
    const Change& first = changes.front();
    const int seaX = 100 + first.x + 20, seaY = 60 + first.y + 20;
    constexpr uint32_t sea = 0xDFF0FF;
    const Picture shot = StartShowingCharts([&](const Picture& p) { return p.At(seaX, seaY) != sea; });
    ASSERT_TRUE(shot.Valid()) << Output();
    ASSERT_NE(shot.At(seaX, seaY), sea) << "the chart was not shown";
    // A box around the place: one colour (the area under it) where the line
    // is gone, more where it is drawn.
    for (const Change& c : changes) {
        const int x = 100 + c.x, y = 60 + c.y;
        const uint32_t corner = shot.At(x - 6, y - 6);
        const int other = Count(shot, x - 6, y - 6, x + 7, y + 7, [&](uint32_t p) { return p != corner; });
        if (c.kind == "deleted")
            EXPECT_EQ(other, 0) << c.objectClass << " " << c.rcid << " deleted, drawn at " << c.x << "," << c.y;
        else
            EXPECT_GE(other, 4) << c.objectClass << " " << c.rcid << " added, not drawn at " << c.x << "," << c.y;
    }
}

TEST_F(S57TestCellsRun, ThePresentationTestChartIsBuiltAndItsDepthBandsDrawnInTheirColours)
{
    SKIP_WITHOUT_REAL_DATA("s57/ECDIS_Chart_1/AA5C1HIO.000");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(ProvideCells("s57/ECDIS_Chart_1", "TestChart",
                             {"AA5C1AB1.000", "AA5C1CDE.000", "AA5C1HIO.000", "AA5C1MNS.000"}, 4));
    const std::map<std::string, std::pair<int, int>> at = ViewOverDepthBands();
    for (const auto& [band, token] : kDepthBands)
        ASSERT_TRUE(at.count(band)) << "OGR gave no place for " << band;

    const s52colours::Table day = s52colours::DayTable(s52colours::ShippedTables());
    const Picture shot = StartShowingDeepWater(at, day);
    ASSERT_TRUE(shot.Valid()) << Output();
    ExpectDepthBandColours(shot, at, day);
}

// The colour tokens of a symbol's pens in the shipped chart-symbol file,
// none when the file lacks the symbol.
std::vector<std::string> SymbolPens(const std::string& xml, const std::string& name)
{
    std::size_t at = xml.find("<name>" + name + "</name>");
    while (at != std::string::npos && xml.compare(xml.rfind('<', at - 1), 8, "<symbol ") != 0)
        at = xml.find("<name>" + name + "</name>", at + 1);  // a line style or pattern of that name
    const std::size_t from = at == std::string::npos ? at : xml.find("<color-ref>", at);
    if (from == std::string::npos || from > xml.find("</symbol>", at))
        return {};
    const std::string ref = xml.substr(from + 11, xml.find('<', from + 11) - from - 11);
    std::vector<std::string> pens;
    for (std::size_t i = 0; i + 6 <= ref.size(); i += 6)
        pens.push_back(ref.substr(i + 1, 5));
    return pens;
}

// The presentation test chart's new objects whose SYMINS names symbols of
// the library: each is drawn with that symbol's pens, not as the class's
// own symbol (its fill LANDA).
TEST_F(S57TestCellsRun, NewObjectsAreDrawnByTheirSymbolInstruction)
{
    SKIP_WITHOUT_REAL_DATA("s57/ECDIS_Chart_1/AA5C1AB1.000");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(ProvideCells("s57/ECDIS_Chart_1", "TestChart", {"AA5C1AB1.000"}, 1));
    zoom_ = 20000, lon_ = -5.115, lat_ = 15.114;
    const std::string xml = ReadFile(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Enc" / "chartsymbols.xml");
    struct Place {
        int x, y;
        std::string symbol;
        std::vector<std::string> pens;
    };
    std::vector<Place> places;
    std::istringstream out(Probe("s57_newobj_points.py", "AA5C1AB1.000"));
    for (std::string line; std::getline(out, line);) {
        std::istringstream fields(line);
        Place p;
        // The first symbol named, when the library has it.
        if (fields >> p.x >> p.y >> p.symbol && !(p.pens = SymbolPens(xml, p.symbol)).empty())
            places.push_back(p);
    }
    ASSERT_GE(places.size(), 2u) << "OGR gave too few new objects with a symbol of the library";
    ASSERT_EQ(SymbolPens(xml, "NEWOBJ01"), (std::vector<std::string>{"CHBLK", "LANDA"}));

    const s52colours::Table day = s52colours::DayTable(s52colours::ShippedTables());
    const Place& first = places.front();
    const uint32_t firstPen = s52colours::Pixel(day.at(first.pens.back()));
    const Picture shot = StartShowingCharts([&](const Picture& p) {
        return Count(p, 100 + first.x - 10, 60 + first.y - 10, 100 + first.x + 11, 60 + first.y + 11,
                     [&](uint32_t c) { return c == firstPen; }) >= 4;
    });
    ASSERT_TRUE(shot.Valid()) << Output();
    for (const Place& p : places) {
        SCOPED_TRACE(p.symbol + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        const int x0 = 100 + p.x - 10, y0 = 60 + p.y - 10, x1 = 100 + p.x + 11, y1 = 60 + p.y + 11;
        const uint32_t ground = shot.At(x0 - 3, y0 - 3);
        const auto count = [&](const std::string& token) {
            const uint32_t want = s52colours::Pixel(day.at(token));
            return Count(shot, x0, y0, x1, y1, [&](uint32_t c) { return c == want; });
        };
        for (const std::string& pen : p.pens) {
            if (s52colours::Pixel(day.at(pen)) != ground) {
                EXPECT_GE(count(pen), 4) << pen;
            }
        }
        if (std::find(p.pens.begin(), p.pens.end(), "LANDA") == p.pens.end() &&
            s52colours::Pixel(day.at("LANDA")) != ground) {
            EXPECT_EQ(count("LANDA"), 0) << "the class's own symbol is drawn";
        }
    }
}

// A danger shallower than the safety contour (10 m) in water outside it is
// an isolated danger: shown in the base display, which hides dangers of the
// standard display, in the isolated-danger symbol. A wreck of the NOAA cell
// and an obstruction of the presentation test chart.
class S57IsolatedDangerRun : public S57TestCellsRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(S57IsolatedDangerRun, ADangerInsideTheSafetyContourInSafeWaterShowsAsAnIsolatedDangerInTheBaseDisplay)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    SKIP_WITHOUT_REAL_DATA("s57/ECDIS_Chart_1/AA5C1HIO.000");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::string kind = GetParam();
    std::map<std::string, std::pair<int, int>> at;
    if (kind == "isolatedwreck") {
        ASSERT_TRUE(ProvideCells("s57/US4MD81M", "Bay", {"US4MD81M.000", "US4MD81M.001", "US4MD81M.002", "US4MD81M.003"}, 1));
        zoom_ = 6000, lon_ = -76.44, lat_ = 38.80;
        at = ProbePlaces("US4MD81M.000");
    } else {
        ASSERT_TRUE(ProvideCells("s57/ECDIS_Chart_1", "TestChart", {"AA5C1HIO.000"}, 1));
        at = ViewOverDepthBands();
    }
    ASSERT_TRUE(at.count(kind)) << "OGR gave no " << kind << " inside the safety contour in water outside it";
    extraConfig_ = "[S57]\nDisplayCategory=68\nSafetyContour=10\n";

    const s52colours::Table day = s52colours::DayTable(s52colours::ShippedTables());
    const Picture shot = ShownOverDeepWater(at, day);
    ASSERT_TRUE(shot.Valid()) << "the chart was not shown\n" << Output();
    const auto [x, y] = at.at(kind);
    const auto count = [&, x = x, y = y](const char* token) {
        const uint32_t want = s52colours::Pixel(day.at(token));
        return Count(shot, 100 + x - 9, 60 + y - 9, 100 + x + 10, 60 + y + 10, [&](uint32_t c) { return c == want; });
    };
    EXPECT_GE(count("ISDNG"), 8) << "no isolated-danger ring at " << x << "," << y;
    EXPECT_GE(count("CHWHT"), 8) << "no isolated-danger disc at " << x << "," << y;
}

// Unlit lateral buoys of a real cell drawn by the look-up of their
// category (port hand BOYLLA01 in CHRED, starboard hand BOYLLA02 in CHGRN,
// where OGR places them) in the standard display and in the mariner's
// selection; gone from the base display and from the mariner's selection
// once their class is hidden, while the land (display base) stays.
TEST_F(S57TestCellsRun, TheDisplayCategoryAndTheClassListDecideWhichBuoysAreDrawnInTheirLookUpsColours)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(ProvideCells("s57/US4MD81M", "Bay", {"US4MD81M.000", "US4MD81M.001", "US4MD81M.002", "US4MD81M.003"}, 1));
    zoom_ = 30000, lon_ = -76.20, lat_ = 38.885;
    const std::map<std::string, std::pair<int, int>> at = ProbePlaces("US4MD81M.000");
    for (const char* kind : {"land", "portbuoy", "starboardbuoy"})
        ASSERT_TRUE(at.count(kind)) << "OGR gave no place for " << kind;
    const s52colours::Table day = s52colours::DayTable(s52colours::ShippedTables());
    const uint32_t land = s52colours::Pixel(day.at("LANDA"));
    const struct {
        const char* settings;
        bool buoys;
    } cases[] = {
        {"DisplayCategory=83\n", true},
        {"DisplayCategory=68\n", false},
        {"DisplayCategory=77\n", true},
        {"DisplayCategory=77\nBOYLAT=0\nLNDARE=0\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        extraConfig_ = std::string("[S57]\n") + c.settings;
        const Picture shot = StartShowingCharts([&](const Picture& p) {
            return p.At(100 + at.at("land").first, 60 + at.at("land").second) == land;
        });
        ASSERT_TRUE(shot.Valid()) << Output();
        EXPECT_EQ(shot.At(100 + at.at("land").first, 60 + at.at("land").second), land) << "the land is not drawn";
        for (const auto& [kind, token] : {std::pair{"portbuoy", "CHRED"}, std::pair{"starboardbuoy", "CHGRN"}}) {
            const auto [x, y] = at.at(kind);
            const uint32_t want = s52colours::Pixel(day.at(token));
            const int n = Count(shot, 100 + x - 9, 60 + y - 9, 100 + x + 10, 60 + y + 10,
                                [&](uint32_t p) { return p == want; });
            if (c.buoys)
                EXPECT_GE(n, 4) << kind << " not drawn in " << token << " at " << x << "," << y;
            else
                EXPECT_EQ(n, 0) << kind << " drawn at " << x << "," << y;
        }
        EndProgram();
    }
}

INSTANTIATE_TEST_SUITE_P(Danger, S57IsolatedDangerRun, ::testing::Values("isolatedwreck", "isolatedobstruction"));

// A dangerous wreck of unknown depth in water inside the safety contour is
// drawn like the other dangers: the hull inside a black dotted ring, which
// reaches beyond the hull's ends.
TEST_F(S57TestCellsRun, ADangerousWreckOfUnknownDepthIsDrawnInsideItsDottedRing)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(ProvideCells("s57/US4MD81M", "Bay", {"US4MD81M.000", "US4MD81M.001", "US4MD81M.002", "US4MD81M.003"}, 1));
    zoom_ = 20000, lon_ = -76.3778481, lat_ = 38.8499895;  // the wreck at client (500, 400)
    const std::map<std::string, std::pair<int, int>> at = ProbePlaces("US4MD81M.000");
    ASSERT_TRUE(at.count("dangerouswreck")) << "OGR gave no dangerous wreck of unknown depth alone in shallow water";
    extraConfig_ = "[S57]\nSafetyContour=10\n";

    const s52colours::Table day = s52colours::DayTable(s52colours::ShippedTables());
    const Picture shot = ShownOverDeepWater(at, day);
    ASSERT_TRUE(shot.Valid()) << "the chart was not shown\n" << Output();
    const auto [x, y] = at.at("dangerouswreck");
    const uint32_t black = s52colours::Pixel(day.at("CHBLK"));
    int near = 0, beyondHull = 0;
    for (int dy = -18; dy <= 18; ++dy)
        for (int dx = -18; dx <= 18; ++dx) {
            if (shot.At(100 + x + dx, 60 + y + dy) != black) continue;
            ++near;
            beyondHull += std::abs(dy) > 7;  // the hull's masts end about 5 pixels from it
        }
    EXPECT_GE(near, 16) << "no black wreck mark at " << x << "," << y;
    EXPECT_GE(beyondHull, 6) << "no dotted ring around the wreck at " << x << "," << y;
}

// A minor all-round light's flare is drawn at 135 degrees: from the light
// towards the lower right, none of it above the light.
TEST_F(S57TestCellsRun, AMinorLightsFlarePointsToTheLowerRight)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(ProvideCells("s57/US4MD81M", "Bay", {"US4MD81M.000", "US4MD81M.001", "US4MD81M.002", "US4MD81M.003"}, 1));
    zoom_ = 20000, lon_ = -76.46659, lat_ = 38.9126;
    const std::map<std::string, std::pair<int, int>> at = ProbePlaces("US4MD81M.000");
    ASSERT_TRUE(at.count("greenflare")) << "OGR gave no minor green light alone in the view";
    ASSERT_TRUE(at.count("medium"));

    const s52colours::Table day = s52colours::DayTable(s52colours::ShippedTables());
    const auto [mx, my] = at.at("medium");
    const uint32_t medium = s52colours::Pixel(day.at("DEPMS"));
    const Picture shot = StartShowingCharts([&, mx = mx, my = my](const Picture& p) { return p.At(100 + mx, 60 + my) == medium; });
    ASSERT_TRUE(shot.Valid() && shot.At(100 + mx, 60 + my) == medium) << "the chart was not shown\n" << Output();
    const auto [x, y] = at.at("greenflare");
    const uint32_t green = s52colours::Pixel(day.at("LITGN"));
    const auto count = [&, x = x, y = y](int x0, int y0, int x1, int y1) {
        return Count(shot, 100 + x + x0, 60 + y + y0, 100 + x + x1, 60 + y + y1, [&](uint32_t c) { return c == green; });
    };
    EXPECT_GE(count(2, 2, 24, 24), 6) << "no flare below right of the light at " << x << "," << y;
    EXPECT_EQ(count(-12, -26, 12, -3), 0) << "a flare above the light at " << x << "," << y;
}

TEST_F(S57TestCellsRun, ADamagedCellIsRefusedByNameAndTheGoodOneBesideItShown)
{
    SKIP_WITHOUT_REAL_DATA("s57/ECDIS_Chart_1/AA5C1HIO.000");
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    charts_ = home_.path() / "Damaged";
    std::filesystem::create_directories(charts_);
    std::filesystem::copy_file(RealDataFile("s57/ECDIS_Chart_1/AA5C1HIO.000"), charts_ / "AA5C1HIO.000");
    // A cell with coverage areas, which the reader assembles (and dies on)
    // when the build reads where the cell lies.
    const std::filesystem::path damaged = charts_ / "US4MD81M.000";
    std::filesystem::copy_file(RealDataFile("s57/US4MD81M/US4MD81M.000"), damaged);
    std::filesystem::permissions(damaged, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    ASSERT_TRUE(DamageEdges(damaged));
    const std::map<std::string, std::pair<int, int>> at = ViewOverDepthBands();
    for (const auto& [band, token] : kDepthBands)
        ASSERT_TRUE(at.count(band)) << "OGR gave no place for " << band;

    ProvideRunFolder();
    WriteRunConfig(HarbourViewConfig(zoom_, lon_, lat_));
    pid_ = StartToLoop();
    ASSERT_GT(pid_, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const std::vector<std::string> boxesBefore = WindowIds(d, "^Corvane$", scratch);
    WindowBox options;
    ASSERT_TRUE(AddS57FolderOnVectorPage(d, scratch, "~/Damaged/", data_ / "Config" / "DirS57.xml", options))
        << VisibleWindowNames(d, scratch);

    // The build ends with the refusal in the log and in a message box.
    const std::string refusal =
        "S-57 cell refused: " + damaged.string() + ": " + S57RefusalText(S57ReadOutcome::ReaderDied);
    const std::filesystem::path log = data_ / "Config" / "Log.txt";
    const auto logged = [&] {
        const auto events = LogEvents(log);
        return std::find(events.begin(), events.end(), refusal) != events.end();
    };
    for (int i = 0; i < 1200 && !logged(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(logged()) << ReadFile(log) << Output();
    std::vector<std::string> boxes;
    for (int i = 0; i < 100 && boxes.empty(); ++i) {
        for (const std::string& id : WindowIds(d, "^Corvane$", scratch))
            if (std::find(boxesBefore.begin(), boxesBefore.end(), id) == boxesBefore.end())
                boxes.push_back(id);
        if (boxes.empty())
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(boxes.size(), 1u) << VisibleWindowNames(d, scratch);
    const WindowBox box = WindowGeometry(d, boxes.front(), scratch);
    const Picture message = SettledScreenshot(d, scratch / "message.ppm");
    ASSERT_TRUE(message.Valid());
    // Two lines of text at least: the heading and the cell's.
    const auto text = DarkTextExtent(message, box.x + 8, box.x + box.width - 8, box.y + 8, box.y + box.height - 50);
    EXPECT_GE(text.second - text.first, 30) << "no text in the message box";
    XDoTool(d, {"windowfocus", "--sync", boxes.front()});
    std::this_thread::sleep_for(200ms);
    XDoTool(d, {"key", "Return"});
    const auto boxShown = [&] {
        const std::vector<std::string> ids = WindowIds(d, "^Corvane$", scratch);
        return std::find(ids.begin(), ids.end(), boxes.front()) != ids.end();
    };
    for (int i = 0; i < 100 && boxShown(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_FALSE(boxShown()) << "the message box stayed";

    const std::string database = ReadFile(data_ / "Config" / "DatabaseS57");
    EXPECT_NE(database.find("AA5C1HIO"), std::string::npos) << database;
    EXPECT_EQ(database.find("US4MD81M"), std::string::npos) << database;
    XDoTool(d, {"windowraise", options.id});
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_TRUE(WaitUntilGone(d, "^Options$", scratch));

    const s52colours::Table day = s52colours::DayTable(s52colours::ShippedTables());
    const auto [deepX, deepY] = at.at("deep");
    const uint32_t deep = s52colours::Pixel(day.at("DEPMD"));
    const Picture shot = SettledScreenshotWhen(
        d, scratch / "shown.ppm", [&, x = deepX, y = deepY](const Picture& p) { return p.At(100 + x, 60 + y) == deep; },
        100);
    ASSERT_TRUE(shot.Valid()) << Output();
    ExpectDepthBandColours(shot, at, day);
}

}  // namespace
