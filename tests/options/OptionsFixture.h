/*
 * Puts the program's global settings, files and dialog state into a known condition before each
 * test and lets go of them afterwards. SetUp points the folder and ini globals at a temporary
 * folder, then reads settings and boats through them, so the files must be opened before the
 * reads. A derived fixture calls this SetUp before its own work and this TearDown after it. Hooks
 * set by a test last until TearDown.
 */
#pragma once
// A data folder of its own with a Config.ini of defaults, the English
// language and the shipped pictures, and the options dialog's run state as
// at program start.
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "core/SettingsFile.h"
#include "navobjects/Route.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "platform/gfx/ImageResources.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "render/DpiScale.h"
#include "render/ImageFolder.h"
#include "shellstate/ShellState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

class OptionsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        for (const char* sub : {"Config", "Param", "Boats", "Races"})
            fs::create_directories(data.path() / sub);
        DataFolder = data.path();
        ParamFolder = data.path() / "Param";
        ConfigFolder = data.path() / "Config";
        ConfigIni.Open(data.path() / "Config" / "Config.ini");
        // Index 0 to 3 maps to Boat1.ini to Boat4.ini.
        for (int k = 0; k < 4; ++k)
            BoatIni[k].Open(data.path() / "Boats" / ("Boat" + std::to_string(k + 1) + ".ini"));
        ReopenOptionsHook = {};
        ReadSettings(ConfigIni, true, false);
        ReadBoatSettings();
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        LanguageName = "English";
        // A function-local static, so the pictures are registered once per process and later tests
        // check the same count.
        static const int pictures = RegisterImageFolder(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Images");
        ASSERT_GT(pictures, 90);

        OptionsCategory = 0;
        OptionsTabSelection = {};
        OptionsCategoryButtons = {};
        ReopenOptions = ReopenOptionsAfterSails = false;
        ToActiveWaypoint = false;
        DepartureChosen = false;
        LiveMode = false;
        OptionsShell = {};
        UserRoute.Points.clear();
        DpiScale = {1.0f, 1.0f};
    }
    void TearDown() override
    {
        // Hooks often capture locals of the test body by reference, so they must not outlive it.
        ReopenOptionsHook = {};
        OptionsShell = {};
        ui::SetFileChooserHandler({});
        ui::SetMessageBoxHandler({});
        // Replaced here because the temporary folder is a member and goes only after TearDown.
        ConfigIni = IniFile();
        for (auto& b : BoatIni)
            b = IniFile();
        UserRoute.Points.clear();
    }

    TempFolder data{"options"};
};
