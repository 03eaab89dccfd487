// S-57 cells the way a user brings them in: Tab, the Chart picture, the
// vector charts page and its S-57 folder dialog, where Add... and the
// toolkit's chooser list a folder of cells; closing it builds the database
// under the "Create Database" window, which goes once the build ended.
#include "ProgramRunFixture.h"
#include "vector/S57CellFixtures.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// In the started program: Tab, the Chart picture, the vector page's S-57
// folder dialog, where ~/EncCharts/ is added. The options window and the
// folder dialog stay open; `folders` is empty when the dialog did not open.
bool AddEncChartsFolder(const std::string& d, const std::filesystem::path& home, const std::filesystem::path& data,
                        WindowBox& options, WindowBox& folders)
{
    folders = OpenChartFolderDialog(d, home, 168, 40, "Folders of S57 charts", options);
    return !folders.id.empty() &&
           AddFolderInFolderDialog(d, folders, "~/EncCharts/", data / "Config" / "DirS57.xml");
}

// Waits until the build window is gone: absent in two searches in a row,
// as one search can miss a window that is still there.
bool BuildWindowGone(const std::string& d, const std::filesystem::path& home, int tries)
{
    int absent = 0;
    for (int i = 0; i < tries && absent < 2; ++i) {
        absent = WindowIds(d, "^Create Database$", home).empty() ? absent + 1 : 0;
        std::this_thread::sleep_for(100ms);
    }
    return WindowIds(d, "^Create Database$", home).empty();
}

TEST_F(ProgramRun, AnS57FolderAddedOnTheVectorPageIsBuiltUnderTheCreateDatabaseWindow)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_FALSE(GeneratedCells().empty());
    const std::filesystem::path charts = home_.path() / "EncCharts";
    std::filesystem::create_directories(charts);
    CopyCells(charts, {"HARBOR01.000", "HARBOR01.001", "HARBOR01.002", "HARBOR01.003"});
    // More cells to build, so the build window stays long enough to be seen.
    for (int i = 2; i < 40; ++i)
        std::filesystem::copy_file(charts / "HARBOR01.000", charts / ("HARBOR" + std::to_string(i + 10) + ".000"));
    ProvideLaterRun(WindowKeys("Borderless=0\n[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    WindowBox dialog, folders;
    ASSERT_TRUE(AddEncChartsFolder(d, scratch, data_, dialog, folders))
        << (folders.id.empty() ? VisibleWindowNames(d, scratch) : "the chooser did not take the folder");
    const std::filesystem::path list = data_ / "Config" / "DirS57.xml";
    EXPECT_NE(ReadFile(list).find(charts.string() + "/"), std::string::npos) << ReadFile(list);

    // Close: the build window shows while the database is written, then goes.
    const std::filesystem::path database = data_ / "Config" / "DatabaseS57";
    ASSERT_TRUE(CloseFolderDialog(d, folders));
    bool shown = false;
    for (int i = 0; i < 200 && !shown; ++i) {
        shown = !WindowIds(d, "^Create Database$", scratch).empty();
        if (!shown)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(shown) << "no build window\n" << Output();
    EXPECT_TRUE(BuildWindowGone(d, scratch, 300)) << "the build window stayed";
    ASSERT_TRUE(std::filesystem::exists(database)) << Output();
    EXPECT_GT(std::filesystem::file_size(database), 0u);
    EXPECT_NE(ReadFile(database).find("HARBOR01"), std::string::npos);
    ASSERT_TRUE(CloseOptionsDialog(d, dialog));

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << Output();
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "VectorActive"), "1");
}

// Real producers' cells (the presentation test chart's four and the NOAA
// cell with its updates) added on the vector page: the chart list the
// program writes holds, record by record and field by field, what OGR reads
// from each cell.
TEST_F(ProgramRun, TheChartListBuiltFromRealCellsHoldsWhatOgrReadsFromThem)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.003");
    SKIP_WITHOUT_REAL_DATA("s57/ECDIS_Chart_1/AA5C1MNS.000");
    const std::filesystem::path charts = home_.path() / "EncCharts";
    std::filesystem::create_directories(charts);
    std::vector<std::string> cells;
    for (const char* name : {"AA5C1AB1", "AA5C1CDE", "AA5C1HIO", "AA5C1MNS"}) {
        std::filesystem::copy_file(RealDataFile(std::string("s57/ECDIS_Chart_1/") + name + ".000"),
                                   charts / (std::string(name) + ".000"));
        cells.push_back((charts / (std::string(name) + ".000")).string());
    }
    for (const char* name : {"US4MD81M.000", "US4MD81M.001", "US4MD81M.002", "US4MD81M.003", "US4MD81A.TXT"})
        std::filesystem::copy_file(RealDataFile(std::string("s57/US4MD81M/") + name), charts / name);
    cells.push_back((charts / "US4MD81M.000").string());
    ProvideLaterRun(WindowKeys("Borderless=0\n[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    WindowBox dialog, folders;
    ASSERT_TRUE(AddEncChartsFolder(d, scratch, data_, dialog, folders)) << VisibleWindowNames(d, scratch);
    const std::filesystem::path database = data_ / "Config" / "DatabaseS57";
    ASSERT_TRUE(CloseFolderDialog(d, folders));
    for (int i = 0; i < 600 && !std::filesystem::exists(database); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(BuildWindowGone(d, scratch, 600)) << "the build window stayed";
    ASSERT_TRUE(CloseOptionsDialog(d, dialog));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    ASSERT_TRUE(std::filesystem::exists(database)) << Output();

    std::string command = "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/s57_database_check.py' '" +
                          database.string() + "'";
    for (const std::string& cell : cells) command += " '" + cell + "'";
    int status = -1;
    const std::string report = CommandOutput(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report, "ok 5\n");
}

// A build the program was killed in left its hidden work folder in the
// SENC folder: the next start removes it and keeps the SENC files.
TEST_F(ProgramRun, AWorkFolderLeftByAKilledBuildIsGoneAfterTheNextStart)
{
    const std::filesystem::path senc = data_ / "SENC";
    const std::filesystem::path left = senc / ".cells.Xq81zT";
    std::filesystem::create_directories(left);
    std::ofstream(left / "HARBOR01.000") << "copy";
    std::ofstream(left / "HARBOR01.S57") << "half written";
    std::ofstream(senc / "HARBOR01.S57") << "built";
    std::filesystem::last_write_time(left, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    ProvideLaterRun(WindowKeys("Borderless=0\n"));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_EQ(ReadFile(senc / "HARBOR01.S57"), "built");
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
