// The NMEA log tools of the "Log NMEA" page in the running program: the
// statistics of a log chosen among the .log files show in a box named after
// the log; the CSV export asks where to write, writes the table there and
// hands it to the desktop's opener (a stand-in on PATH), or names the file
// when no opener could take it.
#include "FileBoxRun.h"
#include "ProgramRunFixture.h"
#include "ScreenText.h"

#include <fstream>

namespace {

using namespace programrun;

// Two fixes ten seconds apart and an AIS line, as a plotter's .log.
constexpr const char* kLog =
    "$GPGGA,120000.00,4700.000,N,00600.000,W,1,08,1.0,10.0,M,0.0,M,,*70\r\n"
    "$GPRMC,120001.00,A,4700.000,N,00600.000,W,5.0,90.0,281226,,,A*7A\r\n"
    "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24\r\n"
    "$GPGGA,120010.00,4700.100,N,00559.900,W,1,08,1.0,10.0,M,0.0,M,,*76\r\n"
    "$GPRMC,120011.00,A,4700.100,N,00559.900,W,5.0,90.0,281226,,,A*7C\r\n";

class NmeaLogToolsRun : public ProgramRun {
protected:
    // The program with a stand-in opener on PATH that notes the file it is
    // given and ends with `code`.
    pid_t StartWithOpener(int code)
    {
        std::filesystem::create_directories(home_.path() / "bin");
        const auto opener = home_.path() / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$HOME/opened.txt\"\nexit " << code << "\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        if (!std::filesystem::exists(data_ / "Traces" / "Passage.log")) {
            ProvideLaterRun(WindowKeys());
            std::filesystem::create_directories(data_ / "Traces");
            std::ofstream(data_ / "Traces" / "Passage.log", std::ios::binary) << kLog;
        }
        return StartToLoop(std::vector<std::string>{"PATH=" + (home_.path() / "bin").string() + ":/usr/bin:/bin"});
    }
    // The "Log NMEA" page's button at (dluX, dluY), and Passage.log chosen
    // in the open box it shows.
    void ChooseLogThrough(int dluX, int dluY)
    {
        const std::string& d = display_.Name();
        const WindowBox options = OnBoatPage(d, 700, 460, 4, {}, home_.path());
        ASSERT_FALSE(options.id.empty()) << Output();
        ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, dluX, dluY)));
        ASSERT_TRUE(XDoTool(d, {"click", "1"}));
        ASSERT_FALSE(FindWindow(d, "NMEA log file", home_.path()).id.empty())
            << "no open box\n" << VisibleWindowNames(d, home_.path()) << Output();
        std::this_thread::sleep_for(1000ms);  // the box takes the keys once it is drawn
        ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", "Passage.log"}));  // it opens in Traces
        ASSERT_TRUE(ConfirmBox(d, "NMEA log file", home_.path()));
    }
};

TEST_F(NmeaLogToolsRun, TheStatisticsOfALogFileShowInABoxNamedAfterIt)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    const pid_t pid = StartWithOpener(0);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    ChooseLogThrough(122, 122);  // "NMEA Statistics"
    const WindowBox box = FindWindow(d, "Log NMEA Passage.log", home_.path());
    ASSERT_FALSE(box.id.empty()) << VisibleWindowNames(d, home_.path()) << Output();
    std::this_thread::sleep_for(500ms);
    const Picture shot = SettledScreenshot(d, home_.path() / "box.ppm");
    const std::string text = FlatText(ReadScreenText(shot, box.x, box.y, box.width, box.height, home_.path()));
    EXPECT_NE(text.find("lines:5"), std::string::npos) << text;
    EXPECT_NE(text.find("gpgga:2(40.0%)0.2hz"), std::string::npos) << text;
    EXPECT_NE(text.find("aivdm:1(20.0%)"), std::string::npos) << text;
    XDoTool(d, {"windowfocus", "--sync", box.id});
    XDoTool(d, {"key", "Return"});
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

TEST_F(NmeaLogToolsRun, TheCsvExportWritesWhereTheUserSaysAndHandsTheTableToTheOpener)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    for (const int code : {0, 4}) {
        SCOPED_TRACE(code ? "no opener could take it" : "the opener took it");
        const pid_t pid = StartWithOpener(code);
        ASSERT_GT(pid, 0) << Output();
        const std::string& d = display_.Name();
        const std::filesystem::path& scratch = home_.path();
        const std::vector<std::string> before = WindowIds(d, "^Corvane$", scratch);
        ChooseLogThrough(138, 145);  // "Convert NMEA file to CSV"
        // The save box proposes the log's name in the Traces folder.
        ASSERT_FALSE(FindWindow(d, "Save the CSV file", scratch).id.empty())
            << "no save box\n" << VisibleWindowNames(d, scratch) << Output();
        std::this_thread::sleep_for(1000ms);
        ASSERT_TRUE(ConfirmBox(d, "Save the CSV file", scratch));
        const std::filesystem::path csv = data_ / "Traces" / "Passage.csv";

        // The boxes that follow: the question (a last Return in the save box
        // may have answered it already), then, when the opener failed, the
        // box naming the file.
        std::vector<std::string> seen = before;
        std::string told;
        for (int box = 0; box < 2; ++box) {
            WindowBox shown;
            const std::string text = NewMessageBoxText(d, scratch, seen, shown);
            if (shown.id.empty())
                break;
            seen.push_back(shown.id);
            if (text.find("couldopenthefile") != std::string::npos)
                told = text;
            else
                EXPECT_NE(text.find("openitnow"), std::string::npos) << text;
            XDoTool(d, {"windowfocus", "--sync", shown.id});
            XDoTool(d, {"key", "Return"});  // Yes, or OK
            if (!told.empty() || code == 0)
                break;
        }
        for (int i = 0; i < 30 && !std::filesystem::exists(scratch / "opened.txt"); ++i)
            std::this_thread::sleep_for(100ms);
        EXPECT_EQ(ReadFile(scratch / "opened.txt"), csv.string());
        if (code != 0) {
            EXPECT_NE(told.find("passage.csv"), std::string::npos) << "the failure not told: " << told;
        } else {
            EXPECT_EQ(told, "");
        }
        ASSERT_EQ(Terminate(pid), 0) << Output();

        // Two rows, one per fix; the header first.
        std::ifstream table(csv);
        std::string header, row;
        int rows = 0;
        ASSERT_TRUE(std::getline(table, header)) << csv;
        while (std::getline(table, row))
            rows += !row.empty();
        EXPECT_EQ(rows, 2) << ReadFile(csv);
        std::filesystem::remove(csv);
        std::filesystem::remove(scratch / "opened.txt");
        std::filesystem::remove(log_);
    }
}

} // namespace
