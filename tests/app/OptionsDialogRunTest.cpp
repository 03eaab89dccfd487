// The options dialog in the running program, driven by xdotool on a
// virtual display: Tab on the map opens it, Save... writes a parameter file
// into Param through the toolkit's file box, Load... reads one back and the
// dialog opens once more; the loaded value reaches Config.ini at shut-down.
// The saved file carries the repeater grid after the Repeaters keys.
#include "FileBoxRun.h"
#include "ScreenText.h"
#include "support/ConfigParser.h"
#include "support/ShellCommand.h"

#include <sstream>

namespace {

using namespace programrun;

bool WaitForFile(const std::filesystem::path& file)
{
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(20ms);
    return std::filesystem::exists(file);
}

TEST_F(ProgramRun, TabOpensTheOptionsDialogAndItsParameterFilesGoThroughParam)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("[Routing]\nSeaStateUp=80\n[Race]\nPassword=\n[Repeaters]\nNbCol=2\nNbRow=3\n"
                               "ColorBkgd=8421504\n[RepeaterR2C1]\nColor=255\nType=SOG\n"));
    std::filesystem::create_directories(data_ / "Param");
    const std::filesystem::path passage = data_ / "Param" / "Passage.ini";
    ASSERT_TRUE(WriteWithConfigParser(passage, {{{"Routing", "SeaStateUp"}, "70"},
                                                {{"Windows", "X"}, "100"},
                                                {{"Windows", "Y"}, "60"},
                                                {{"Windows", "Width"}, "1200"},
                                                {{"Windows", "Height"}, "800"}}));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    // Tab on the map.
    const WindowBox first = OptionsFromMap(d, scratch);
    ASSERT_FALSE(first.id.empty()) << "no options dialog\n" << ReadFile(home_.path() / "output.txt");
    ASSERT_GT(first.width, 500);

    // Save... into Param.
    const std::filesystem::path saved = data_ / "Param" / "Saved.ini";
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(first, 162, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_FALSE(FindWindow(d, "Save a file", scratch).id.empty()) << "no save box";
    std::this_thread::sleep_for(1000ms);  // the box takes the keys once it is drawn
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", "Saved.ini"}));  // the box opens in Param
    ASSERT_TRUE(ConfirmBox(d, "Save a file", scratch));
    ASSERT_TRUE(WaitForFile(saved));
    std::this_thread::sleep_for(300ms);

    // Load... from Param: the dialog is ended and opened again.
    const WindowBox back = FindWindow(d, "Options", scratch);
    ASSERT_FALSE(back.id.empty());
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(back, 217, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_FALSE(FindWindow(d, "Load a file", scratch).id.empty()) << "no open box";
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", "Passage.ini"}));
    ASSERT_TRUE(ConfirmBox(d, "Load a file", scratch));
    std::this_thread::sleep_for(700ms);
    const WindowBox reopened = FindWindow(d, "Options", scratch);
    ASSERT_FALSE(reopened.id.empty()) << "the dialog did not open again";
    EXPECT_NE(reopened.id, first.id);

    // Close, then the session ends.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(reopened, 534, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << ReadFile(home_.path() / "output.txt");

    const auto written = ReadWithConfigParser(saved);
    ASSERT_TRUE(written) << ReadFile(saved);
    EXPECT_EQ(written->at({"Routing", "SeaStateUp"}), "80");
    EXPECT_EQ(written->at({"Windows", "Width"}), "1200");
    for (const auto& [name, value] : *written)
        EXPECT_EQ(name.second.find("Password"), std::string::npos) << name.first << "/" << name.second;
    const std::pair<std::pair<std::string, std::string>, std::string> grid[] = {
        {{"Repeaters", "NbCol"}, "2"},     {{"Repeaters", "NbRow"}, "3"},    {{"Repeaters", "ColorBkgd"}, "8421504"},
        {{"RepeaterR2C1", "Color"}, "255"}, {{"RepeaterR2C1", "Type"}, "SOG"}, {{"RepeaterR0C0", "Type"}, ""},
    };
    for (const auto& [key, value] : grid) {
        const auto found = written->find(key);
        ASSERT_NE(found, written->end()) << key.first << "/" << key.second << "\n" << ReadFile(saved);
        EXPECT_EQ(found->second, value) << key.first << "/" << key.second;
    }
    // The cells follow the Repeaters section, before Map.
    const std::string savedText = ReadFile(saved);
    const std::size_t repeaters = savedText.find("[Repeaters]"), cell = savedText.find("[RepeaterR0C0]"),
                      map = savedText.find("[Map]");
    EXPECT_LT(repeaters, cell);
    EXPECT_LT(cell, map);
    const auto config = ReadWithConfigParser(data_ / "Config" / "Config.ini");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->at({"Routing", "SeaStateUp"}), "70");  // loaded, then written at shut-down
}

// The pointer comes onto the Routing picture straight from a page, as a
// quick hand puts it there: the picture shows its hover face at once, the
// face a further move inside shows.
TEST_F(ProgramRun, ACategoryPictureReachedFromAPageShowsItsHoverFace)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys());
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << ReadFile(home_.path() / "output.txt");

    // Routing's picture: x 5, y 51, 68 x 46 dialog units; its inside.
    const int left = options.x + options.width * 10 / 567, right = options.x + options.width * 68 / 567;
    const int top = options.y + options.height * 55 / 306, bottom = options.y + options.height * 93 / 306;
    const int area = (right - left) * (bottom - top);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 300, 150)));  // on the page
    const Picture normal = SettledScreenshot(d, scratch / "normal.ppm");
    ASSERT_TRUE(normal.Valid());

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 39, 74)));
    const Picture entered = SettledScreenshotWhen(
        d, scratch / "entered.ppm", [&](const Picture& p) { return Differing(normal, p, left, top, right, bottom) > 0; },
        10);
    ASSERT_TRUE(entered.Valid());
    EXPECT_GT(Differing(normal, entered, left, top, right, bottom), area / 2) << "no hover face after coming in";

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 40, 76)));
    const Picture moved = SettledScreenshot(d, scratch / "moved.ppm");
    ASSERT_TRUE(moved.Valid());
    EXPECT_GT(Differing(normal, moved, left, top, right, bottom), area / 2);
    EXPECT_EQ(Differing(entered, moved, left, top, right, bottom), 0);

    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << ReadFile(home_.path() / "output.txt");
}

// Save... into a place that cannot be written says so with the path, and
// the dialog stays open. The box opens in Param, here a link to /proc,
// where no one writes.
TEST_F(ProgramRun, AParameterFileThatCannotBeWrittenIsToldWithItsPath)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys());
    std::filesystem::create_directory_symlink("/proc", data_ / "Param");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 162, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_FALSE(FindWindow(d, "Save a file", scratch).id.empty()) << "no save box";
    std::this_thread::sleep_for(1000ms);
    const std::vector<std::string> before = WindowIds(d, "^Corvane$", scratch);
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", "Saved.ini"}));
    // Return until the file box takes the name, never once the message shows.
    const auto boxCame = [&] {
        for (const std::string& id : WindowIds(d, "^Corvane$", scratch))
            if (std::find(before.begin(), before.end(), id) == before.end())
                return true;
        return false;
    };
    for (int i = 0; i < 40 && !boxCame(); ++i) {
        if (WindowShown(d, "Save a file", scratch))
            ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
        std::this_thread::sleep_for(500ms);
    }
    WindowBox box;
    const std::string said = NewMessageBoxText(d, scratch, before, box);
    EXPECT_NE(said.find("theparameterfilecannotbewritten"), std::string::npos) << said;
    EXPECT_NE(said.find("/param/"), std::string::npos) << said;
    ASSERT_FALSE(box.id.empty());
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
    const auto shown = [&] {
        const std::vector<std::string> ids = WindowIds(d, "^Corvane$", scratch);
        return std::find(ids.begin(), ids.end(), box.id) != ids.end();
    };
    for (int i = 0; i < 50 && shown(); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(shown()) << "Return left the box";

    EXPECT_FALSE(FindWindow(d, "Options", scratch).id.empty()) << "the dialog ended";
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
