// Test cells of the S-57 and S-52 test sets, built into the database and
// shown by the program with the vector button. An exchange set whose two
// updates delete and add objects: where OGR (the updates applied) has lost a
// line the chart is blank, where it has gained one the chart draws it. The
// presentation test chart: all its cells are built, and each depth band of
// one of them has its day colour at a place OGR reads from it.
#include "HarbourCellRun.h"
#include "S52ColourTables.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

struct Change {
    std::string kind, objectClass;
    int rcid = 0, x = 0, y = 0;  // client pixels
};

TEST_F(ProgramRun, WhatTheUpdatesDeleteIsGoneAndWhatTheyAddIsDrawn)
{
    SKIP_WITHOUT_REAL_DATA("s57/AA500006/ENC_ROOT/AA500006.002");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::filesystem::path charts = home_.path() / "Exchange";
    std::filesystem::create_directories(charts);
    for (const char* name : {"AA500006.000", "AA500006.001", "AA500006.002"})
        std::filesystem::copy_file(RealDataFile(std::string("s57/AA500006/ENC_ROOT/") + name), charts / name);
    ProvideRunFolder();
    ASSERT_TRUE(ProvideS57Database(home_.path(), data_, charts));

    const double zoom = 40000, lon = 60.9777, lat = -32.4955;
    const double transX = 600 - lon * zoom, transY = 400 + MercatorY(lat) * zoom;
    std::ostringstream command;
    command.precision(12);
    command << "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/s57_update_changes.py' '"
            << (charts / "AA500006.000").string() << "' " << zoom << " " << transX << " " << transY
            << " 60 120 1180 770 2>/dev/null";
    std::istringstream out(CommandOutput(command.str()));
    std::vector<Change> changes;
    for (Change c; out >> c.kind >> c.objectClass >> c.rcid >> c.x >> c.y;)
        changes.push_back(c);
    const auto count = [&](const char* kind) {
        return std::count_if(changes.begin(), changes.end(), [&](const Change& c) { return c.kind == kind; });
    };
    ASSERT_GE(count("deleted"), 1);
    ASSERT_GE(count("added"), 1);

    const std::string config = HarbourViewConfig(zoom, lon, lat);
    const WidgetRect vector = MainToolbarOnScreen(config)[MainBtnVectorChart];
    ASSERT_GT(vector.right, vector.left);
    WriteRunConfig(config);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(before.Valid());
    const Change& first = changes.front();
    const Picture shot = ClickThenSettled(d, (vector.left + vector.right) / 2, (vector.top + vector.bottom) / 2,
                                          100 + first.x + 20, 60 + first.y + 20, before, home_.path() / "shown.ppm");
    ASSERT_TRUE(shot.Valid());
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
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

TEST_F(ProgramRun, ThePresentationTestChartIsBuiltAndItsDepthBandsDrawnInTheirColours)
{
    SKIP_WITHOUT_REAL_DATA("s57/ECDIS_Chart_1/AA5C1HIO.000");
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::filesystem::path charts = home_.path() / "TestChart";
    std::filesystem::create_directories(charts);
    for (const char* name : {"AA5C1AB1.000", "AA5C1CDE.000", "AA5C1HIO.000", "AA5C1MNS.000"})
        std::filesystem::copy_file(RealDataFile(std::string("s57/ECDIS_Chart_1/") + name), charts / name);
    ProvideRunFolder();
    ASSERT_TRUE(ProvideS57Database(home_.path(), data_, charts, 4));

    const double zoom = 30000, lon = -5.1155, lat = 15.0825;
    const double transX = 600 - lon * zoom, transY = 400 + MercatorY(lat) * zoom;
    std::ostringstream command;
    command.precision(12);
    command << "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/s57_probe_points.py' '"
            << (charts / "AA5C1HIO.000").string() << "' " << zoom << " " << transX << " " << transY
            << " 60 120 1180 770 2>/dev/null";
    std::istringstream out(CommandOutput(command.str()));
    std::map<std::string, std::pair<int, int>> at;
    std::string kind;
    for (int x, y; out >> kind >> x >> y && out.ignore(100, '\n');)
        at[kind] = {x, y};
    const std::pair<const char*, const char*> bands[] = {
        {"drying", "DEPIT"}, {"veryshallow", "DEPVS"}, {"medium", "DEPMS"}, {"deep", "DEPMD"}, {"verydeep", "DEPDW"}};
    for (const auto& [band, token] : bands)
        ASSERT_TRUE(at.count(band)) << "OGR gave no place for " << band;

    const std::string config = HarbourViewConfig(zoom, lon, lat);
    const WidgetRect vector = MainToolbarOnScreen(config)[MainBtnVectorChart];
    ASSERT_GT(vector.right, vector.left);
    WriteRunConfig(config);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((vector.left + vector.right) / 2),
                            std::to_string((vector.top + vector.bottom) / 2)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    XDoTool(d, {"mousemove", "1590", "990"});
    const s52colours::Table day = s52colours::DayTable(s52colours::ShippedTables());
    const auto [x0, y0] = at["deep"];
    const Picture shot = SettledScreenshotWhen(
        d, home_.path() / "shown.ppm",
        [&, x0 = x0, y0 = y0](const Picture& p) { return p.At(100 + x0, 60 + y0) == s52colours::Pixel(day.at("DEPMD")); },
        100);
    ASSERT_TRUE(shot.Valid());
    for (const auto& [band, token] : bands) {
        const auto [x, y] = at[band];
        EXPECT_EQ(shot.At(100 + x, 60 + y), s52colours::Pixel(day.at(token)))
            << band << " (" << token << ") at " << x << "," << y << std::hex << ": " << shot.At(100 + x, 60 + y);
    }
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
