// A marks, route or drawing objects file damaged on disk: at the start a box names
// each and the path it was set aside to, so the next save cannot write over
// what is left of it; the file's bytes are kept whole.
#include "ProgramRunFixture.h"
#include "ScreenText.h"

#include "support/ShellCommand.h"

#include <map>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, ADamagedMarksRouteOrObjectsFileIsNamedAndSetAsideAtTheStart)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"));
    // Each cut short, as by a full disk or a crash of an older program.
    const std::string marks = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"x\">\n"
                              "<wpt lat=\"47.5\" lon=\"-3.1\"><name>Mooring</name></wpt>\n<wpt lat=\"47.6";
    const std::string route = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><rte><rtept lat=\"47.6\" lon=\"-4.3\"/>"
                              "<rtept lat=\"49.0\"";
    const std::string objects = "<?xml version=\"1.0\"?>\n<Objects creator=\"Corvane\">\n\t<Object>\n"
                                "\t\t<Type>circle</Type>\n\t\t<Lon0>-3.5";
    const std::filesystem::path config = data_ / "Config";
    std::ofstream(config / "Marks.gpx", std::ios::binary) << marks;
    std::ofstream(config / "Route.gpx", std::ios::binary) << route;
    std::ofstream(config / "Objects.xml", std::ios::binary) << objects;

    const pid_t pid = Start();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    std::vector<std::string> seen;
    const std::map<std::string, std::string> files{
        {"marks", "marks.gpx"}, {"route", "route.gpx"}, {"drawingobjects", "objects.xml"}};
    for (const char* kind : {"marks", "route", "drawingobjects"}) {
        SCOPED_TRACE(kind);
        // The splash is titled alike, and a box may be caught before its text
        // is drawn: read again until the text is there.
        WindowBox box;
        std::string text;
        std::vector<std::string> passed = seen;
        for (int tries = 0; tries < 8; ++tries) {
            text = NewMessageBoxText(d, home_.path(), passed, box);
            if (box.id.empty() || text.find("cannotberead") != std::string::npos)
                break;
            if (tries % 3 == 2)
                passed.push_back(box.id);
            std::this_thread::sleep_for(700ms);
        }
        ASSERT_FALSE(box.id.empty()) << "nothing told\n" << VisibleWindowNames(d, home_.path()) << Output();
        const std::string& file = files.at(kind);
        EXPECT_NE(text.find("the" + std::string(kind) + "filecannotberead"), std::string::npos) << text;
        EXPECT_NE(text.find(file + ".damaged"), std::string::npos) << text;
        seen.push_back(box.id);
        ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", box.id}) && XDoTool(d, {"key", "Return"}));
        std::this_thread::sleep_for(500ms);
    }
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(ReadFile(config / "Marks.gpx.damaged"), marks);
    EXPECT_EQ(ReadFile(config / "Route.gpx.damaged"), route);
    EXPECT_EQ(ReadFile(config / "Objects.xml.damaged"), objects);
    EXPECT_NE(ReadFile(log_).find("Damaged file: " + (config / "Marks.gpx").string() + " kept as "), std::string::npos);
}

} // namespace
