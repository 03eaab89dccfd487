// A routing in the running program on a virtual display: Space starts it
// under the manual wind, the map changes while it grows, Escape stops the
// next one, both runs are in the stored routings, whose rows tell their
// departure, and F8 saves the window three times with the numbers 1, 2
// and 3.
#include "ProgramRunFixture.h"
#include "RoutingRunScreen.h"
#include "ScreenText.h"
#include "support/ShellCommand.h"

#include "core/LanguageTable.h"
#include "render/TimeScaleBar.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace {

using namespace programrun;

// A strong colour, as the stored routings' rows are filled with.
bool Strong(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::max({r, g, b}) - std::min({r, g, b}) > 80;
}

// The colour most pixels of a screen row between x 100 and 600 have among
// the strong ones, and their number; 0 and 0 when there is none.
std::pair<uint32_t, int> MostStrongColour(const Picture& shot, int y)
{
    std::map<uint32_t, int> counts;
    for (int x = 100; x < 100 + 500; ++x)
        if (Strong(shot.At(x, y)))
            ++counts[shot.At(x, y)];
    const auto most =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end())
        return {0, 0};
    return {most->first, most->second};
}

// The row of the first stored routing in the bottom left of the client:
// the screen rows holding 100 pixels or more of one strong colour, and the
// longest run of that colour along them. Empty when there is none.
WidgetRect FirstRoutingRow(const Picture& shot)
{
    WidgetRect row{};
    uint32_t colour = 0;
    for (int y = 60 + 700; y < 60 + 800; ++y) {
        const auto [most, count] = MostStrongColour(shot, y);
        if (count < 100) {
            if (row.bottom > 0)
                break;
            continue;
        }
        if (row.bottom == 0) {
            colour = most;
            row.top = y;
        } else if (most != colour) {
            break;
        }
        row.bottom = y + 1;
        for (int x = 100, run = 0; x < 100 + 500; ++x) {
            run = shot.At(x, y) == colour ? run + 1 : 0;
            if (run > row.right - row.left) {
                row.left = x + 1 - run;
                row.right = x + 1;
            }
        }
    }
    return row;
}

// The log line of the run's end: its status and the entries stored.
bool WaitForRoutingEnd(const std::filesystem::path& log, pid_t pid, int count, std::string& line)
{
    const auto end = std::chrono::steady_clock::now() + 120s;
    const std::regex pattern("Routing end ([0-9]), ([0-9]+) stored");
    while (std::chrono::steady_clock::now() < end) {
        int seen = 0;
        for (const auto& e : LogEvents(log)) {
            std::smatch m;
            if (std::regex_match(e, m, pattern) && ++seen == count) {
                line = e;
                return true;
            }
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

TEST_F(ProgramRun, SpaceRoutesEscapeStopsF8SavesNumberedScreenshots)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const auto downloads = home_.path() / "Shots";
    std::filesystem::create_directories(downloads);
    // Brittany to the open Atlantic: a long route in 10-minute steps under a
    // steady north-westerly of 14 kt, so that the second run is still
    // growing when Escape comes.
    ProvideBorderlessRun(300, 2000, 16800,
                         "[Folders]\nDownload=" + downloads.string() + "\n" +
                             RoutingRunKeys("WindForce=14\nWindDirection=315\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";

    const Picture before = SettledScreenshot(d, shot);
    ASSERT_TRUE(before.Valid());
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    std::string end;
    ASSERT_TRUE(WaitForRoutingEnd(log_, pid, 1, end)) << Output();
    EXPECT_EQ(end, "Routing end 0, 1 stored") << "the run arrived";
    const Picture after = SettledScreenshot(d, shot);
    ASSERT_TRUE(after.Valid());
    EXPECT_TRUE(before.rgb != after.rgb) << "the result and its stored routing change the map";

    // The second run: Escape stops it while it grows.
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(XDoTool(d, {"keydown", "Escape"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"keyup", "Escape"}));
    // The failure report of the stopped run waits for its button.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
    ASSERT_TRUE(WaitForRoutingEnd(log_, pid, 2, end)) << Output();
    EXPECT_EQ(end, "Routing end 2, 2 stored") << "stopped by the user, its partial result kept";
    std::this_thread::sleep_for(500ms);

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(XDoTool(d, {"key", "F8"}));
        std::this_thread::sleep_for(700ms);
    }
    Stop(pid);
    const std::string check = CommandOutput(
        "/usr/bin/python3 -c \"import glob,re,sys\nfrom PIL import Image\n"
        "names=sorted(glob.glob(sys.argv[1]+'/*.png'))\n"
        "for n in names:\n  im=Image.open(n); im.load(); print(re.sub(r'^.*/','',n), im.size[0], im.size[1])\n\" " +
        downloads.string());
    const std::regex line("Corvane [0-9]{4}-[0-9]{2}-[0-9]{2} - [0-9]{4} - ([123])\\.png 1200 800");
    std::smatch m;
    std::vector<std::string> numbers;
    std::istringstream lines(check);
    for (std::string l; std::getline(lines, l);)
        if (std::regex_match(l, m, line)) numbers.push_back(m[1]);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"})) << check;
}

// Two routings stored: the Routings panel lists them one row each, the
// name white on the routing's own colour, the close box beside it in that
// colour, the rows one under the other.
TEST_F(ProgramRun, TwoStoredRoutingsAreRowsInTheirColours)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ProvideBorderlessRun(300, 2000, 16800, RoutingRunKeys("WindForce=14\nWindDirection=315\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    std::string end;
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(XDoTool(d, {"key", "space"}));
        ASSERT_TRUE(WaitForRoutingEnd(log_, pid, run, end)) << Output();
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_EQ(end, "Routing end 0, 2 stored");
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1290", "500"}));
    const Picture shot = SettledScreenshot(d, home_.path() / "panel.ppm");
    Stop(pid);
    ASSERT_TRUE(shot.Valid());

    // The rows: bands of screen rows holding 100 pixels or more of one
    // strong colour in the bottom left of the client, below the Result
    // panel, with the rows of the name's letters between them.
    struct Band {
        uint32_t colour;
        int top, bottom, left, right;
    };
    std::vector<Band> bands;
    for (int y = 60 + 700; y < 60 + 800; ++y) {
        const auto [c, count] = MostStrongColour(shot, y);
        if (count < 100)
            continue;
        // The row's longest run of the colour: the name's box.
        int left = 0, right = 0;
        for (int x = 100, run = 0; x < 100 + 500; ++x) {
            run = shot.At(x, y) == c ? run + 1 : 0;
            if (run > right - left) {
                left = x + 1 - run;
                right = x + 1;
            }
        }
        if (!bands.empty() && bands.back().colour == c && bands.back().bottom >= y - 12) {
            Band& b = bands.back();
            b.bottom = y;
            if (right - left > b.right - b.left) {
                b.left = left;
                b.right = right;
            }
        } else {
            bands.push_back({c, y, y, left, right});
        }
    }
    std::ostringstream found;
    for (const Band& b : bands)
        found << std::hex << b.colour << std::dec << " " << b.left << "-" << b.right << " x " << b.top << "-" << b.bottom << "\n";
    ASSERT_EQ(bands.size(), 2u) << "one row a routing, filled with its colour\n" << found.str();
    EXPECT_NE(bands[0].colour, bands[1].colour);
    for (const Band& b : bands) {
        SCOPED_TRACE(testing::Message() << std::hex << b.colour << std::dec << " rows " << b.top << "-" << b.bottom);
        EXPECT_LE(b.bottom - b.top + 1, 18) << "a row no higher than the row item";
        int white = 0, black = 0, box = 0;
        for (int y = b.top + 3; y <= b.bottom - 3; ++y)
            for (int x = b.left + 3; x < b.right - 3; ++x) {
                const uint32_t c = shot.At(x, y);
                white += (c >> 16 & 0xFF) > 0xE0 && (c >> 8 & 0xFF) > 0xE0 && (c & 0xFF) > 0xE0;
                black += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 120;
            }
        // The close box and its cross right of the name, in the routing's colour.
        for (int y = b.top - 2; y <= b.bottom + 2; ++y)
            for (int x = b.right + 1; x < b.right + 25; ++x)
                box += shot.At(x, y) == b.colour;
        EXPECT_GT(white, 20) << "the name in white";
        EXPECT_EQ(black, 0) << "nothing black over the name (the scale bar)";
        EXPECT_GT(box, 20) << "the close box";
    }
    EXPECT_GT(bands[1].top, bands[0].bottom) << "the second row under the first";
}

// A sweep of the boat's power from 80 to 120 % in steps of 20: while it
// runs, the green title under the time bar names each run and its power.
TEST_F(ProgramRun, TheSweepTitleNamesEachRunAndItsPower)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract")) GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideBorderlessRun(300, 2000, 16800,
                         RoutingRunKeys("WindForce=14\nWindDirection=315\n",
                                        "ScanPolar=1\nMinPolar=80\nMaxPolar=120\nStepPolar=20\nShowSegments=0\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "sweep.ppm";
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto ended = [&] { return routingrun::RoutingEnded(log_); };
    std::set<std::string> titles;
    const auto green = [](uint32_t c) { return c == 0x008000; };
    const auto limit = std::chrono::steady_clock::now() + 180s;
    while (!ended() && std::chrono::steady_clock::now() < limit) {
        const Picture p = Screenshot(d, shot);
        // The title's rows: green runs 300 pixels long (a track in a routing's
        // green crosses a row in a few).
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        for (int y = 60; y < 60 + 300 && p.Valid(); ++y)
            for (int x = 100, run = 0; x < 100 + 1200; ++x) {
                run = green(p.At(x, y)) ? run + 1 : 0;
                if (run == 300)
                    left = std::min(left, x - 299), top = std::min(top, y), bottom = std::max(bottom, y);
                if (run >= 300)
                    right = std::max(right, x);
            }
        if (right > left && bottom - top > 15)
            titles.insert(FlatText(ReadScreenText(p, left, top, right - left + 1, bottom - top + 1, home_.path(),
                                                  "--psm 7", 3, true)));
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(ended()) << Output();
    Stop(pid);
    std::string seen;
    for (const std::string& t : titles) seen += t + "\n";
    // The per cent sign may be read as a digit.
    const auto read = [&](const std::string& title) {
        return std::any_of(titles.begin(), titles.end(), [&](const std::string& t) { return t.rfind(title, 0) == 0; });
    };
    for (const char* title : {"run1-polar80", "run2-polar100", "run3-polar120"})
        EXPECT_TRUE(read(title)) << title << " not among the titles read:\n" << seen;
}

// The pointer over a stored routing's row: its tooltip gives the
// departure with the weekday, the day and the month's name (and the time
// to the second, on a second line under the scale bar).
TEST_F(ProgramRun, AStoredRoutingsRowTellsItsDepartureWithTheMonthsName)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideBorderlessRun(300, 2000, 16800, RoutingRunKeys("WindForce=14\nWindDirection=315\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    std::string end;
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    ASSERT_TRUE(WaitForRoutingEnd(log_, pid, 1, end)) << Output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1290", "500"}));
    const WidgetRect row = FirstRoutingRow(SettledScreenshot(d, scratch / "panel.ppm"));
    ASSERT_GT(row.right - row.left, 50) << "no stored routing's row";
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((row.left + row.right) / 2),
                            std::to_string((row.top + row.bottom) / 2)}));
    std::this_thread::sleep_for(500ms);
    const Picture shot = SettledScreenshot(d, scratch / "tooltip.ppm");
    Stop(pid);
    ASSERT_TRUE(shot.Valid());

    LanguageStrings english;
    ASSERT_TRUE(english.Load(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Languages" / "English.txt"));
    // Light text on the tooltip's dark box, right of the row.
    const std::string said = OneLine(
        ReadScreenText(shot, row.right + 6, row.top - 16, 250, row.bottom - row.top + 32, scratch, "--psm 6", 3, true));
    const std::time_t now = std::time(nullptr);
    const std::tm* utc = std::gmtime(&now);
    const std::string dayAndMonth = std::to_string(utc->tm_mday) + " " + english.Text(319 + utc->tm_mon);
    EXPECT_NE(said.find(dayAndMonth), std::string::npos) << "not the day and the month's name: " << said;
    EXPECT_FALSE(std::regex_search(said, std::regex("[0-9][0-9]/[0-9][0-9]"))) << "the date in figures: " << said;
}

} // namespace
