// A folder added on the vector page whose cells are not all taken: one box
// (read back by tesseract) and the program log name the update file with
// no base cell and the cell without coverage or extent, each with why; the
// good cell is built.
#include "ProgramRunFixture.h"
#include "ScreenText.h"
#include "vector/S57CellFixtures.h"

#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, AFolderBuildNamesTheCellsItDidNotTakeAndWhy)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ASSERT_FALSE(GeneratedCells().empty());
    const std::filesystem::path charts = home_.path() / "NewCharts";
    // No subfolder: the chooser would take it in place of the folder typed.
    std::filesystem::create_directories(charts);
    CopyCells(charts, {"HARBOR01.000"});
    std::filesystem::copy_file(GeneratedCells() / "HARBOR01.001", charts / "US5MD12M.001");
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + kCellGenerator + "' '" + kCatalogue.string() + "' '" +
                      (charts / "EMPTY001.000").string() + "' empty 2>&1",
                  &status);
    ASSERT_EQ(status, 0);
    ProvideLaterRun(WindowKeys("Borderless=0\n[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    WindowBox options;
    ASSERT_TRUE(AddS57FolderOnVectorPage(d, scratch, "~/NewCharts/", data_ / "Config" / "DirS57.xml", options))
        << VisibleWindowNames(d, scratch);

    WindowBox box;
    const std::string text = NewMessageBoxText(d, scratch, {}, box);
    ASSERT_FALSE(box.id.empty()) << "nothing told\n" << VisibleWindowNames(d, scratch) << Output();
    for (const char* said : {"werenottaken", "us5md12m.001", "withoutitsbasecell", "empty001.000", "nocoverage"})
        EXPECT_NE(text.find(said), std::string::npos) << said << " in " << text;
    EXPECT_EQ(text.find("harbor01"), std::string::npos) << text;

    const std::string log = ReadFile(log_);
    EXPECT_NE(log.find("S-57 cell refused: " + (charts / "US5MD12M.001").string() +
                       ": update file without its base cell"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("S-57 cell refused: " + (charts / "EMPTY001.000").string() + ": no coverage and no extent"),
              std::string::npos)
        << log;

    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", box.id}) && XDoTool(d, {"key", "Return"}));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    const std::string database = ReadFile(data_ / "Config" / "DatabaseS57");
    EXPECT_NE(database.find("HARBOR01"), std::string::npos);
    EXPECT_EQ(database.find("EMPTY001"), std::string::npos);
}

}  // namespace
