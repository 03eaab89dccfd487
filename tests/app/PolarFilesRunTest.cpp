// Polar files in the running program, driven by xdotool on a virtual
// display: a file that is no polar is refused with a box naming it and its
// line, at the start (the polar file box follows) and on the Boat page
// (the boat keeps its polar); a polar the spline cannot take says so; a
// polar saved from the editor becomes the boat's, after a restart too; the
// editor speaks the interface language and its curve list chooses the
// curves drawn.
#include "FileBoxRun.h"
#include "PolarTables.h"
#include "ProgramRunFixture.h"
#include "ScreenText.h"
#include "support/ShellCommand.h"

#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace programrun;

constexpr int Left = 100, Top = 60;
const std::filesystem::path Shipped = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data/Polars/First 31.7.pol";

class PolarFilesRun : public ProgramRun {
protected:
    const std::string& D() const { return display_.Name(); }
    std::string Saved(const char* section, const char* key)
    {
        return IniValue(ReadFile(data_ / "Config" / "Config.ini"), section, key);
    }
    void KeyOnMap(const std::string& key)
    {
        const WindowBox main = FindWindow(D(), "Corvane", home_.path());
        ASSERT_FALSE(main.id.empty());
        ASSERT_TRUE(XDoTool(D(), {"mousemove", std::to_string(Left + 600), std::to_string(Top + 650)}));
        ASSERT_TRUE(XDoTool(D(), {"windowfocus", "--sync", main.id}));
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(XDoTool(D(), {"key", key}));
    }
    void Keys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args = {"key", "--delay", "80"};
        args.insert(args.end(), keys.begin(), keys.end());
        ASSERT_TRUE(XDoTool(D(), args));
        std::this_thread::sleep_for(300ms);
    }
    void Type(const std::string& text)
    {
        ASSERT_TRUE(XDoTool(D(), {"type", "--delay", "40", text}));
        std::this_thread::sleep_for(200ms);
    }
    // The message box showing now (a "Corvane" window smaller than the
    // main one): its text as tesseract reads it, then Return on it. Empty
    // when none shows within some seconds.
    std::string AnswerMessage()
    {
        for (int k = 0; k < 50; ++k) {
            for (const std::string& id : WindowIds(D(), "^Corvane$", home_.path())) {
                const WindowBox w = WindowGeometry(D(), id, home_.path());
                if (w.height <= 0 || w.height > 400)
                    continue;
                std::this_thread::sleep_for(500ms);
                const Picture shot = SettledScreenshot(D(), home_.path() / "message.ppm");
                const std::string text = OneLine(ReadScreenText(shot, w.x, w.y, w.width, w.height, home_.path()));
                XDoTool(D(), {"windowfocus", "--sync", id});
                std::this_thread::sleep_for(200ms);
                XDoTool(D(), {"key", "Return"});
                std::this_thread::sleep_for(700ms);
                return text;
            }
            std::this_thread::sleep_for(200ms);
        }
        return {};
    }
    // P on the map: the editor (titled `title`) with the keyboard, its
    // factor slider focused.
    WindowBox OpenEditor(const std::string& title = "Polar Edit")
    {
        KeyOnMap("p");
        const WindowBox editor = FindWindow(D(), title, home_.path());
        if (editor.id.empty())
            return editor;
        std::this_thread::sleep_for(500ms);
        XDoTool(D(), {"windowfocus", "--sync", editor.id});
        std::this_thread::sleep_for(200ms);
        return editor;
    }
    // From the slider: the name field is the twelfth control, its Save
    // button the next; the polar saved under `name`, then OK.
    void SaveFromEditor(const std::string& name)
    {
        Keys(std::vector<std::string>(12, "Tab"));
        Keys({"ctrl+a"});
        Type(name);
        Keys({"Tab", "space"});
        ASSERT_TRUE(FileHolds(data_ / "Polars" / (name + ".pol"), "TWS/TWA")) << "no " << name << ".pol\n" << Output();
        Keys({"shift+Tab", "Return"});
        ASSERT_TRUE(WaitUntilGone(D(), "^Polar Edit$", home_.path())) << Output();
    }
    // Whether the Boat page's polar list shows `name` (the text read
    // begins with it; the list's arrow follows).
    bool PolarListed(const WindowBox& options, const std::string& name)
    {
        const std::string text = PolarListText(options);
        if (text.rfind(name, 0) == 0)
            return true;
        ADD_FAILURE() << "the polar list reads \"" << text << "\", not " << name;
        return false;
    }
    // The start's polar file box, titled in the interface language, and
    // `file` chosen in it.
    void ChooseAtStart(const std::string& file)
    {
        const WindowBox box = FindWindow(D(), "Open a file", home_.path());
        ASSERT_FALSE(box.id.empty()) << "no polar file box\n" << VisibleWindowNames(D(), home_.path()) << Output();
        std::this_thread::sleep_for(1000ms);
        XDoTool(D(), {"windowfocus", "--sync", box.id});
        Type(file);
        ASSERT_TRUE(ConfirmBox(D(), "Open a file", home_.path()));
    }
    std::string PolarListText(const WindowBox& options)
    {
        XDoTool(D(), {"windowraise", options.id});
        std::this_thread::sleep_for(400ms);
        const Picture shot = SettledScreenshot(D(), home_.path() / "page.ppm");
        const int x = options.x + options.width * 140 / 567, y = options.y + options.height * 30 / 306;
        return OneLine(ReadScreenText(shot, x, y, options.width * 80 / 567, options.height * 20 / 306, home_.path(),
                                      "--psm 7", 3));
    }
};

TEST_F(PolarFilesRun, AFileThatIsNoPolarAtTheStartIsNamedAndThePolarFileBoxFollows)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    std::string noise;
    std::mt19937 random(83);
    for (int i = 0; i < 1024; ++i)
        noise += char(random());
    const struct {
        const char* name;
        std::string bytes;
        const char* said;  // a part of the box's last line
    } cases[] = {
        {"Orc", "{\n  \"name\": \"First 31.7\",\n  \"tws\": [6, 8, 10],\n  \"twa\": [52, 60]\n}\n",
         "Line 1: the first line names no wind speed"},
        {"Empty", "", "The file holds no table."},
        {"Noise", noise, "cannot be used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_);
        ProvideLaterRun(WindowKeys() + "[Routing]\nPolar=" + c.name + "\n");
        std::ofstream(data_ / "Polars" / (std::string(c.name) + ".pol"), std::ios::binary) << c.bytes;
        const pid_t pid = Start();
        ASSERT_GT(pid, 0);
        const std::string said = AnswerMessage();
        EXPECT_NE(said.find(std::string(c.name) + ".pol"), std::string::npos) << said;
        EXPECT_NE(said.find("cannot be used"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The file box of a missing polar, then the shipped one chosen:
        // its name is the setting at once.
        ChooseAtStart("First 31.7.pol");
        ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
        EXPECT_EQ(Saved("Routing", "Polar"), "First 31.7");
        std::this_thread::sleep_for(1000ms);
        ASSERT_EQ(Terminate(pid), 0) << Output();
        EXPECT_NE(Output().find("Polar file refused: " + (data_ / "Polars" / c.name).string() + ".pol"),
                  std::string::npos);
    }
}

TEST_F(PolarFilesRun, APolarThatCannotTakeTheSplineSaysSoAndTheBoatFileKeepsTheSplineOff)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    // A row at 0 degrees repeats the spline's knot at 0: the spline gives
    // no number and is switched off, on the Boat page and at the start.
    ProvideLaterRun(WindowKeys("Borderless=1\n") + "[Routing]\nPolar=First 31.7\n");
    std::ofstream(data_ / "Polars" / "Zero.pol") << "TWS/TWA\t6\t12\n0\t0\t0\n45\t4\t5.5\n90\t5.5\t7\n180\t3\t5\n";
    const std::filesystem::path boat = data_ / "Boats" / "Boat1.ini";
    std::filesystem::create_directories(boat.parent_path());
    const std::string refused = "The interpolation by spline cannot be applied on this polar.";

    std::ofstream(boat) << "[Boat]\nSplineInterpolation=1\n";
    pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const WindowBox options = OnBoatPage(D(), 700, 460, 0, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(D(), OptionsDialogPoint(options, 193, 40)));
    ASSERT_TRUE(XDoTool(D(), {"click", "1"}));
    std::this_thread::sleep_for(800ms);
    Keys({"Down", "Return"});
    std::string said = AnswerMessage();
    EXPECT_NE(said.find(refused), std::string::npos) << said;
    EXPECT_TRUE(PolarListed(options, "Zero"));
    EXPECT_TRUE(FileHolds(boat, "SplineInterpolation=0")) << "on the Boat page\n" << ReadFile(boat);
    ASSERT_TRUE(CloseOptionsDialog(D(), options));
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(Saved("Routing", "Polar"), "Zero");

    std::ofstream(boat) << "[Boat]\nSplineInterpolation=1\n";
    pid = Start();
    ASSERT_GT(pid, 0);
    said = AnswerMessage();
    EXPECT_NE(said.find(refused), std::string::npos) << said;
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
    EXPECT_TRUE(FileHolds(boat, "SplineInterpolation=0")) << "at the start\n" << ReadFile(boat);
    ASSERT_EQ(Terminate(pid), 0) << Output();

    // Chosen in the start's box when the boat's polar is missing.
    std::filesystem::remove(data_ / "Polars" / "Zero.pol");
    std::ofstream(data_ / "Polars" / "Zero 2.pol") << "TWS/TWA\t6\t12\n0\t0\t0\n45\t4\t5.5\n90\t5.5\t7\n180\t3\t5\n";
    std::ofstream(boat) << "[Boat]\nSplineInterpolation=1\n";
    pid = Start();
    ASSERT_GT(pid, 0);
    ChooseAtStart("Zero 2.pol");
    said = AnswerMessage();
    EXPECT_NE(said.find(refused), std::string::npos) << said;
    EXPECT_TRUE(FileHolds(boat, "SplineInterpolation=0")) << "after the box\n" << ReadFile(boat);
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
    EXPECT_EQ(Saved("Routing", "Polar"), "Zero 2");
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

TEST_F(PolarFilesRun, AFileThatIsNoPolarOnTheBoatPageIsRefusedAndTheBoatKeepsItsPolar)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("Borderless=1\n") + "[Routing]\nPolar=First 31.7\n");
    // The shipped polar cut in half, in the middle of a row.
    const std::string whole = ReadFile(Shipped);
    std::size_t cut = whole.size() / 2;
    while (whole[cut - 1] == '\n' || whole[cut - 1] == '\r')
        --cut;
    std::ofstream(data_ / "Polars" / "Broken.pol", std::ios::binary) << whole.substr(0, cut);
    const int line = int(std::count(whole.begin(), whole.begin() + std::ptrdiff_t(cut), '\n')) + 1;

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const WindowBox options = OnBoatPage(D(), 700, 460, 0, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(PolarListed(options, "First 31.7"));
    // The list's popup: Broken above First 31.7.
    ASSERT_TRUE(XDoTool(D(), OptionsDialogPoint(options, 193, 40)));
    ASSERT_TRUE(XDoTool(D(), {"click", "1"}));
    std::this_thread::sleep_for(800ms);
    Keys({"Up", "Return"});
    const std::string said = AnswerMessage();
    EXPECT_NE(said.find("Broken.pol"), std::string::npos) << said;
    EXPECT_NE(said.find("Line " + std::to_string(line) + ":"), std::string::npos) << said;
    EXPECT_NE(said.find("The boat keeps the polar First 31.7."), std::string::npos) << said;
    EXPECT_TRUE(PolarListed(options, "First 31.7"));
    ASSERT_TRUE(CloseOptionsDialog(D(), options));
    ASSERT_TRUE(WaitUntilGone(D(), "^Options$", home_.path()));

    // The boat's polar, saved from the editor, is the shipped one whole.
    const WindowBox editor = OpenEditor();
    ASSERT_FALSE(editor.id.empty()) << Output();
    SaveFromEditor("Kept");
    const auto [same, worst] = PolarDifference(Shipped, data_ / "Polars" / "Kept.pol", 1.0);
    EXPECT_EQ(same, "True");
    EXPECT_LE(worst, 0.0051);
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

TEST_F(PolarFilesRun, APolarSavedFromTheEditorIsTheBoatsOnTheBoatPageAndAfterARestart)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("Borderless=1\n") + "[Routing]\nPolar=First 31.7\n");
    pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    // Every speed x 1.10, saved as Tuned, OK.
    ASSERT_FALSE(OpenEditor().id.empty()) << Output();
    Keys(std::vector<std::string>(10, "Right"));
    SaveFromEditor("Tuned");
    EXPECT_EQ(Saved("Routing", "Polar"), "Tuned") << "not written when saved";
    WindowBox options = OnBoatPage(D(), 700, 460, 0, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    EXPECT_TRUE(PolarListed(options, "Tuned"));
    ASSERT_TRUE(CloseOptionsDialog(D(), options));
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(Saved("Routing", "Polar"), "Tuned");

    pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    options = OnBoatPage(D(), 700, 460, 0, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    EXPECT_TRUE(PolarListed(options, "Tuned"));
    ASSERT_TRUE(CloseOptionsDialog(D(), options));
    ASSERT_TRUE(WaitUntilGone(D(), "^Options$", home_.path()));
    // The boat sails on the tuned table: saved again, 1.1 times the shipped one.
    ASSERT_FALSE(OpenEditor().id.empty()) << Output();
    SaveFromEditor("Again");
    const auto [same, worst] = PolarDifference(Shipped, data_ / "Polars" / "Again.pol", 1.1);
    EXPECT_EQ(same, "True");
    EXPECT_LE(worst, 0.0101);
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

TEST_F(PolarFilesRun, TheEditorInFrenchAndItsCurveList)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("Borderless=1\nLanguage=French\n") + "[Routing]\nPolar=First 31.7\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const WindowBox editor = OpenEditor("Modifier la polaire");
    ASSERT_FALSE(editor.id.empty()) << "no editor titled in French\n" << VisibleWindowNames(D(), home_.path());
    const Picture all = SettledScreenshot(D(), home_.path() / "all.ppm");
    ASSERT_TRUE(all.Valid());
    const std::string top = OneLine(ReadScreenText(all, editor.x, editor.y, editor.width, 60, home_.path()));
    EXPECT_NE(top.find("Toutes les vitesses"), std::string::npos) << top;

    // Curve pixels of the diagram left of the editor, by the four colours.
    const auto curves = [&](const Picture& shot, int colour) {
        return Count(shot, Left, Top, editor.x - 4, Top + 800, [colour](std::uint32_t c) {
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            switch (colour) {
            case 0: return r > 200 && g < 90 && b < 90;                           // red
            case 1: return b > 200 && r < 90 && g < 90;                           // blue
            case 2: return r > 200 && g > 120 && g < 200 && b < 70;               // orange
            default: return g > 90 && g < 170 && r < 70 && b < 70;               // green
            }
        });
    };
    for (int colour = 0; colour < 4; ++colour)
        ASSERT_GT(curves(all, colour), 20) << "colour " << colour << " not drawn at first";

    // The list above OK and Cancel: "Aucun" clicked, then the second wind
    // speed, which alone is drawn, in blue.
    const auto click = [&](int fromBottom) {
        ASSERT_TRUE(XDoTool(D(), {"mousemove", std::to_string(editor.x + 24),
                                  std::to_string(editor.y + editor.height - fromBottom)}));
        ASSERT_TRUE(XDoTool(D(), {"click", "1"}));
        std::this_thread::sleep_for(500ms);
    };
    click(157);
    const Picture none = SettledScreenshot(D(), home_.path() / "none.ppm");
    for (int colour = 0; colour < 4; ++colour)
        EXPECT_EQ(curves(none, colour), 0) << "colour " << colour << " drawn after Aucun";
    click(111);
    const Picture second = SettledScreenshot(D(), home_.path() / "second.ppm");
    EXPECT_GT(curves(second, 1), 20) << "the second curve is not drawn";
    EXPECT_EQ(curves(second, 2), 0);
    EXPECT_EQ(curves(second, 3), 0);
    EXPECT_LT(curves(second, 0), curves(all, 0) / 4) << "the red curves stay";
    Keys({"Escape"});
    ASSERT_TRUE(WaitUntilGone(D(), "^Modifier la polaire$", home_.path()));
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
