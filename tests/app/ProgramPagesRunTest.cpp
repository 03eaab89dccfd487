// The Options category in the running program, driven by xdotool on a
// virtual display: the button size of the windows and toolbars page moves
// the toolbar at once and reaches Config.ini, the night display of the time
// page tints the map; the help page's manual button hands the program
// folder's manual to the desktop's opener; the weather display page holds
// all its controls inside the page area and shows the atlas message on
// every click of an atlas button; the folders page stores each
// folder it sets with its trailing separator and reads the GRIB libraries
// from a new GRIB folder as the start does.
#include "ProgramRunFixture.h"
#include "ScreenText.h"
#include "ToolbarLayout.h"
#include "app/FirstRun.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"
#include "support/ConfigParser.h"

#include <fstream>

namespace {

using namespace programrun;

struct Rgb {
    int r, g, b;
};
Rgb Channels(uint32_t p) { return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}; }

void Click(const std::string& display, const WindowBox& dialog, int dluX, int dluY)
{
    ASSERT_TRUE(XDoTool(display, OptionsDialogPoint(dialog, dluX, dluY)));
    ASSERT_TRUE(XDoTool(display, {"click", "1"}));
    std::this_thread::sleep_for(250ms);
}

TEST_F(ProgramRun, TheOptionsPagesChangeTheToolbarAndTheNightDisplayAtOnce)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys());

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());

    const WindowBox dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << ReadFile(home_.path() / "output.txt");
    std::this_thread::sleep_for(500ms);
    Click(d, dialog, 39, 259);  // the Options category: its first page, windows and toolbars

    // Four clicks on the up arrow of the button size: 36.
    for (int i = 0; i < 4; ++i)
        Click(d, dialog, 430, 66);
    std::this_thread::sleep_for(500ms);
    const Picture larger = SettledScreenshot(d, scratch / "larger.ppm");
    ASSERT_TRUE(larger.Valid());
    // The toolbar band above the dialog: its buttons grew and moved.
    EXPECT_GT(Differing(before, larger, 100, 60, 1300, 100), 2000);

    // The night display on the time page tints the map above the dialog.
    Click(d, dialog, 222, 16);
    Click(d, dialog, 230, 112);
    std::this_thread::sleep_for(500ms);
    const Picture night = SettledScreenshot(d, scratch / "night.ppm");
    ASSERT_TRUE(night.Valid());
    const int x = 100 + 600, y = 60 + 140;
    const Rgb day = Channels(larger.At(x, y)), dark = Channels(night.At(x, y));
    EXPECT_LT(dark.g, day.g / 2 + 1) << std::hex << larger.At(x, y) << " " << night.At(x, y);
    EXPECT_LT(dark.b, day.b / 2 + 1) << std::hex << larger.At(x, y) << " " << night.At(x, y);
    EXPECT_GT(dark.r, dark.g);

    Click(d, dialog, 534, 294);  // Close
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << ReadFile(home_.path() / "output.txt");
    const auto config = ReadWithConfigParser(data_ / "Config" / "Config.ini");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->at({"Toolbars", "SizeButtons"}), "36");
    EXPECT_EQ(config->count({"Windows", "NightDisplay"}), 0u);
}

// A Config.ini without the version keys (emptied or written by hand): the
// help page of the Options category shows the program's own version, the
// one a first run writes.
TEST_F(ProgramRun, TheHelpPageShowsTheVersionWithoutTheVersionKeys)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys());
    const std::string first = FirstRunVersionKeys();
    const std::string version = IniValue(first, "Version", "Version"), build = IniValue(first, "Version", "Build");
    ASSERT_FALSE(version.empty());

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << Output();
    std::this_thread::sleep_for(500ms);
    Click(d, dialog, 39, 259);  // the Options category
    Click(d, dialog, 527, 16);  // its help page, the last tab shown
    std::this_thread::sleep_for(500ms);
    const Picture page = SettledScreenshot(d, scratch / "help.ppm");
    ASSERT_TRUE(page.Valid());
    // The version label, 30, 20 dialog units into the page.
    const std::string text = ReadScreenText(page, dialog.x, dialog.y, dialog.width, dialog.height / 3, scratch);
    std::string padded = build;
    padded.insert(0, padded.size() < 3 ? 3 - padded.size() : 0, '0');
    EXPECT_NE(text.find("Version " + version + "." + padded), std::string::npos) << text;
    Click(d, dialog, 534, 294);  // Close
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// The manual button of the help page with a stand-in opener on PATH that
// notes what it is given: the program folder's manual of the language; with
// no opener at all, a box names the file.
TEST_F(ProgramRun, TheManualButtonHandsTheManualToTheDesktopsOpener)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    struct Case {
        const char* language;
        bool opener;
        const char* file;
    };
    ProvideRunFolder();
    for (const Case c : {Case{"English", true, "Manual.pdf"}, Case{"French", true, "Manuel.pdf"},
                         Case{"English", false, "Manual.pdf"}}) {
        SCOPED_TRACE(std::string(c.language) + (c.opener ? " with an opener" : " without an opener"));
        const std::filesystem::path& scratch = home_.path();
        const std::filesystem::path bin = scratch / "bin", opener = bin / "xdg-open";
        std::filesystem::create_directories(bin);
        std::filesystem::remove(opener);
        std::filesystem::remove(scratch / "opened.txt");
        if (c.opener) {
            std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$HOME/opened.txt\"\n";
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        WriteRunConfig(WindowKeys(std::string("Language=") + c.language + "\n"));
        // Without the stand-in nothing on PATH opens files (the real xdg-open
        // is in /usr/bin).
        const std::string path = c.opener ? bin.string() + ":/usr/bin:/bin" : bin.string();
        const pid_t pid = StartToLoop(std::vector<std::string>{"PATH=" + path});
        ASSERT_GT(pid, 0) << Output();
        const std::string& d = display_.Name();
        const WindowBox dialog = OptionsFromMap(d, scratch);
        ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << Output();
        std::this_thread::sleep_for(500ms);
        Click(d, dialog, 39, 259);  // the Options category
        Click(d, dialog, 527, 16);  // its help page
        std::this_thread::sleep_for(500ms);
        const std::vector<std::string> before = WindowIds(d, "^Corvane$", scratch);
        Click(d, dialog, 319, 107);  // Manual
        WindowBox box;
        if (c.opener) {
            for (int i = 0; i < 50 && !std::filesystem::exists(scratch / "opened.txt"); ++i)
                std::this_thread::sleep_for(100ms);
            EXPECT_EQ(ReadFile(scratch / "opened.txt"), (std::filesystem::path(CORVANE_SOURCE_DIR) / c.file).string());
        } else {
            const std::string text = NewMessageBoxText(d, scratch, before, box);
            EXPECT_NE(text.find("couldopenthefile"), std::string::npos) << text;
            // The program folder's own name may be letters chosen at random (a
            // clean clone's temporary folder) that tesseract misreads: the
            // path is checked from its last separator.
            const std::string file = FlatText("/" + std::string(c.file));
            EXPECT_NE(StrokesFolded(text).find(StrokesFolded(file)), std::string::npos) << file << " not in " << text;
            EXPECT_FALSE(std::filesystem::exists(scratch / "opened.txt"));
            if (!box.id.empty()) {
                XDoTool(d, {"windowfocus", "--sync", box.id});
                XDoTool(d, {"key", "Return"});
            }
        }
        Click(d, dialog, 534, 294);  // Close
        ASSERT_EQ(Terminate(pid), 0) << Output();
        std::filesystem::remove(log_);
    }
}

// Whether the button's picture is drawn in dark ink (an enabled button;
// a disabled one is grey).
bool InkedButton(const Picture& shot, const WidgetRect& button)
{
    return DarkTextExtent(shot, button.left, button.right, button.top, button.bottom).second >= 0;
}

TEST_F(ProgramRun, TheWeatherDisplayPageShowsItsAccountButtonWithoutScrolling)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys());
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto config = data_ / "Config" / "Config.ini";

    const WindowBox options = OnOptionsPage(d, scratch, 259, 5);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    const std::vector<ScreenWord> words = OptionsPageWords(d, options, scratch);
    for (const char* word : {"Wind", "Delete"})
        EXPECT_NE(FindWord(words, word), nullptr) << "no \"" << word << "\" on the page";
    // The button's frame can come out as a bracket before its caption.
    const ScreenWord* account = nullptr;
    std::string read;
    for (const ScreenWord& w : words) {
        if (!account && w.text.find("Great-Circle") != std::string::npos)
            account = &w;
        read += " " + w.text;
    }
    ASSERT_NE(account, nullptr) << "the account button is not inside the page; read:" << read;

    // Its click opens the account dialog; closed without an account, the
    // provider becomes the e-mail service.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(account->x), std::to_string(account->y)}) &&
                XDoTool(d, {"click", "1"}));
    const WindowBox dialog = FindWindow(d, "Great-Circle account", scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no account dialog\n" << Output();
    ASSERT_TRUE(XDoTool(d, {"key", "Escape"}));
    EXPECT_TRUE(WaitUntilGone(d, "^Great-Circle account$", scratch));
    EXPECT_EQ(KeyOnceNot(config, "GreatCircle", "Provider", ""), "0");

    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

TEST_F(ProgramRun, TheAtlasButtonThatIsSetShowsItsMessageWhenClickedAgain)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("[Currents]\nAtlasType=0\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    const WindowBox options = OnOptionsPage(d, scratch, 259, 5);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    const std::vector<ScreenWord> words = OptionsPageWords(d, options, scratch);
    const ScreenWord* full = FindWord(words, "Full");
    ASSERT_NE(full, nullptr) << "no \"Atlas Full definition\" on the page";

    // The message box adds windows of the program's title.
    const std::size_t windows = WindowIds(d, "^Corvane$", scratch).size();
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(full->x), std::to_string(full->y)}) &&
                XDoTool(d, {"click", "1"}));
    std::size_t now = windows;
    for (int i = 0; i < 20 && now == windows; ++i) {
        std::this_thread::sleep_for(100ms);
        now = WindowIds(d, "^Corvane$", scratch).size();
    }
    EXPECT_GT(now, windows) << "no message on a click of the atlas button that is set";
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

TEST_F(ProgramRun, AChosenGribFolderIsStoredWithItsSeparatorAndItsWavesTakeTheButton)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("grib/gfswave.t18z.atlocn.0p16.f001.grib2");
    const std::filesystem::path weather = home_.path() / "Weather";
    std::filesystem::create_directories(weather);
    std::filesystem::copy_file(RealDataFile("grib/gfswave.t18z.atlocn.0p16.f001.grib2"), weather / "gfswave.grib2");
    const std::string keys = ToolbarRunKeys(1000, 600, 400);
    ProvideLaterRun(keys);
    const WidgetRect waves = MainToolbarOnScreen(keys)[MainBtnWaves];
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto config = data_ / "Config" / "Config.ini";
    // No wave file in the data folder's Gribs folder: the waves button is grey.
    ASSERT_FALSE(InkedButton(SettledScreenshot(d, scratch / "start.ppm"), waves));

    // The folders page (tab 4), Gribs..., and the folder in the browser.
    const WindowBox options = OnOptionsPage(d, scratch, 259, 4);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 116, 45)) && XDoTool(d, {"click", "1"}));
    const std::string stored = weather.string() + "/";
    EXPECT_TRUE(ChooseInFolderBrowser(d, "~/Weather/", [&] {
        return !IniValue(ReadFile(config), "Folders", "Gribs").empty();
    })) << "the browser did not take the folder";
    EXPECT_EQ(IniValue(ReadFile(config), "Folders", "Gribs"), stored);

    // Its wave file is in the catalogue: the waves button is enabled.
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_TRUE(InkedButton(SettledScreenshot(d, scratch / "after.ppm"), waves)) << "the waves button stays disabled";

    // The shut-down writes the folder as the page wrote it.
    EXPECT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(IniValue(ReadFile(config), "Folders", "Gribs"), stored);
}

} // namespace

// The windows and toolbars page in English: its third column (language,
// panels, format) stays inside the page, the panels' swatch whole.
TEST_F(ProgramRun, TheWindowsPageKeepsItsThirdColumnInsideThePage)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys() + "[Toolbars]\nColorPanels=255\n");  // red

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << Output();
    std::this_thread::sleep_for(500ms);
    Click(d, dialog, 39, 259);  // the Options category: its first page
    std::this_thread::sleep_for(500ms);
    const Picture page = SettledScreenshot(d, scratch / "windows.ppm");
    ASSERT_TRUE(page.Valid());

    int left = page.width, right = -1, rows = 0;
    for (int y = dialog.y; y < dialog.y + dialog.height; ++y) {
        bool row = false;
        for (int x = dialog.x; x < dialog.x + dialog.width; ++x) {
            const Rgb c = Channels(page.At(x, y));
            if (c.r > 200 && c.g < 40 && c.b < 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                row = true;
            }
        }
        rows += row;
    }
    ASSERT_GE(right, 0) << "no red swatch on the page";
    EXPECT_GE(rows, 8);
    // The bar, its button, the group box and the page's own frame lie
    // left of the dialog's edge: the bar ends well inside it.
    EXPECT_LT(right, dialog.x + dialog.width - 20 * dialog.width / 567) << "bar " << left << ".." << right << " in dialog "
                                                         << dialog.x << "+" << dialog.width;
    EXPECT_GE(right - left + 1, 25 * dialog.width / 567);
    Click(d, dialog, 534, 294);  // Close
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// The window-frame button asks with the question icon; No leaves the
// dialog open and the frame key unwritten.
TEST_F(ProgramRun, TheWindowFrameQuestionShowsItsIconAndNoChangesNothing)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("Borderless=1\n"));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << Output();
    std::this_thread::sleep_for(500ms);
    Click(d, dialog, 39, 259);  // the Options category: its first page
    const std::vector<std::string> before = WindowIds(d, "^Corvane$", scratch);
    Click(d, dialog, 283, 257);  // "With title"
    WindowBox box;
    const std::string text = NewMessageBoxText(d, scratch, before, box);
    ASSERT_FALSE(box.id.empty()) << "no question box";
    EXPECT_NE(text.find("nextstart"), std::string::npos) << text;

    const Picture shot = SettledScreenshot(d, scratch / "question.ppm");
    ASSERT_TRUE(shot.Valid());
    int blue = 0;  // the theme's question mark is drawn on blue
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width / 4; ++x) {
            const Rgb c = Channels(shot.At(x, y));
            blue += c.b > c.r + 60 && c.b > 120;
        }
    EXPECT_GT(blue, 100);

    // No: the left button of the box's bottom row.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(box.x + box.width / 4), std::to_string(box.y + box.height - 12)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(800ms);
    EXPECT_FALSE(WindowIds(d, "^Options$", scratch).empty()) << "the options dialog closed on No";
    Click(d, dialog, 534, 294);  // Close
    EXPECT_EQ(Terminate(pid), 0) << Output();
    const auto config = ReadWithConfigParser(data_ / "Config" / "Config.ini");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->at({"Windows", "Borderless"}), "1");
}
