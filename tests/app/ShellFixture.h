/*
 * Lets tests drive the shell's code through its globals and look at the results in memory and on
 * disk. Before each test the fixture writes the configuration files, loads them, and points
 * MainWindow and MapWindow at its own fake window. Calls made through those pointers end up as
 * plain fields, counters and recorded menus that a test can preset or check. Teardown drains
 * timers and posted tasks while the pointers still hold, then clears them.
 */
#pragma once
// A shell without a display: a fresh HOME with a data folder, the
// configuration loaded from it, and a main window whose frame surface is
// an offscreen bitmap.
#include "app/AppShutdown.h"
#include "app/ShellHooks.h"
#include "shellstate/ShellState.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "mapview/RenderFrame.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PostToUi.h"
#include "platform/ui/UiTimers.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

class FakeShellWindow : public ShellWindow {
public:
    gfx::OffscreenWindow surface{{800, 600}};
    int x = 0, y = 0, width = 816, height = 639;
    int screenWidth = 1920, screenHeight = 1080;
    int presented = 0, closes = 0, minimised = 0, captures = 0, releases = 0;
    bool iconic = false, fullScreen = false;
    wxWindow* owner = nullptr;  // a toolkit frame, in the tests that start the toolkit
    wxWindow* mapPane = nullptr;  // the map's window in it, where a test makes one

    const gfx::Window& Surface() const override { return surface; }
    wxWindow* Owner() const override { return owner; }
    // Falls back to the owner, so a test that sets only the owner gets the same window for both.
    wxWindow* MapPane() const override { return mapPane ? mapPane : owner; }
    void Place(int px, int py, int w, int h) override { x = px; y = py; width = w; height = h; }
    void Move(int px, int py) override { x = px; y = py; }
    void OuterSize(int& w, int& h) const override { w = width; h = height; }
    void ScreenSize(int& w, int& h) const override { w = screenWidth; h = screenHeight; }
    void Show() override {}
    bool IsIconic() const override { return iconic; }
    void Present() override { ++presented; }
    void Invalidate() override {}
    void Close() override { ++closes; }
    void Minimise() override { ++minimised; }
    void SetFullScreen(bool on) override { fullScreen = on; }
    bool IsFullScreen() const override { return fullScreen; }
    void CaptureMouse() override { ++captures; }
    void ReleaseMouse() override { ++releases; }
    // The system menu's items by id.
    std::map<int, std::wstring> systemMenu;
    void AddAboutItem(const std::wstring& text) override { systemMenu[422] = text; }
    void SetSystemMenuText(int id, const std::wstring& text) override
    {
        // Without this check, operator[] would add an entry for an unknown id; as it stands, only
        // items already present are renamed.
        if (systemMenu.count(id))
            systemMenu[id] = text;
    }
    // Menus are recorded; the choice is menuChoice (0: dismissed).
    std::vector<ui::MenuModel> menus;
    int menuChoice = 0;
    int ShowMenu(const ui::MenuModel& menu, int, int) override
    {
        // Stored as a copy, so a test can inspect the menu after the caller's model is gone.
        menus.push_back(menu);
        return menuChoice;
    }
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::MarkUiThread();
        data_ = home_.path() / "Documents" / "Corvane";
        std::filesystem::create_directories(data_ / "Config");
        WriteConfig("[Version]\nFirstOpening=0\n");
        // Opening the stream is enough to create the file, empty.
        std::ofstream(data_ / "Config" / "Define.ini").flush();
        ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
        // One render context serves all tests of the process. The flag is set only after success,
        // so a failed start is tried again by the next test.
        static bool initialised = false;
        if (!initialised) {
            ASSERT_TRUE(gfx::Succeeded(MainRenderContext.Initialize(CORVANE_SOURCE_DIR)));
            initialised = true;
        }
        DpiScale = {1.0f, 1.0f};
        // These globals point into the fixture object, which googletest makes anew for each test,
        // so TearDown has to clear them.
        MainWindow = &window_;
        MapWindow = &window_.surface;
        Hooks = ShellHooks();
        ShutdownDone = false;
        ProgressLockout = false;
        LiveMode = Minimised = LiveBeforeMinimise = SimulationRunning = false;
        NmeaReceiving[0] = NmeaReceiving[1] = false;
        NmeaSocket = -1;
        TickTimerId = 0;
    }
    void TearDown() override
    {
        // Timers go first, so none can fire while the posted tasks run, and the tasks still find
        // MainWindow set.
        for (int id = ui::FirstTimerId; id <= ui::LastTimerId; ++id)
            ui::KillTimer(id);
        ui::RunPostedTasks();
        MainRenderContext.ReleaseDeviceResources();
        MainWindow = nullptr;
        MapWindow = nullptr;
        ProgramLog::Close();
    }
    // Replaces the whole file; the temporary stream closes at the end of the statement, so the
    // text can be read back at once.
    void WriteConfig(const std::string& text) { std::ofstream(data_ / "Config" / "Config.ini", std::ios::binary) << text; }
    std::filesystem::path ConfigPath() const { return data_ / "Config" / "Config.ini"; }
    int ConfigInt(const wchar_t* section, const wchar_t* key)
    {
        // Read afresh from disk, so it shows what was saved, not the settings in memory.
        IniFile file;
        file.Open(ConfigPath());
        return file.ReadInt(section, key, -12345);
    }

    TempHome home_;
    std::filesystem::path data_;
    FakeShellWindow window_;
};
