// Start-up steps that end the program before any window exists: what they
// show and that they end it.
#include "app/ProgramEntry.h"
#include "core/Settings.h"
#include "platform/ui/MessageBox.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// One way for the start-up to fail. Each row leaves out exactly one of the two things, so the
// message shown can only come from that step.
struct Case {
    const char* name;
    bool defineIni;       // Config/Define.ini in the data folder
    bool languageFiles;   // Data/Languages in the program folder
    const char* language; // Windows/Language
    const wchar_t* message;
};

TEST(StartupFailure, MissingFilesShowTheirMessageAndEndTheStartUp)
{
    const Case cases[] = {
        {"no Define.ini", false, true, "English", L"The configuration cannot be loaded."},
        {"no language file at all", true, false, "Dutch", L"The language cannot be loaded."},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    for (const Case& c : cases) {
        TempHome home;
        const auto data = home.path() / "Documents" / "Corvane";
        std::filesystem::create_directories(data / "Config");
        // FirstOpening=0 makes this a later run rather than a first one, and the language is
        // already chosen.
        std::ofstream(data / "Config" / "Config.ini") << "[Version]\nFirstOpening=0\n[Windows]\nLanguage=" << c.language << "\n";
        if (c.defineIni)
            std::ofstream(data / "Config" / "Define.ini").flush();
        const auto program = home.path() / "program";
        std::filesystem::create_directories(program / "Data");
        if (c.languageFiles)
            std::filesystem::copy(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Languages", program / "Data" / "Languages");
        // The program folder is the current folder here, so the files under its Data are the ones
        // the start-up finds.
        std::filesystem::current_path(program);

        std::vector<std::wstring> shown;
        ui::SetMessageBoxHandler([&](const std::wstring& caption, const std::wstring& text, ui::BoxKind kind) {
            EXPECT_EQ(caption, L"Corvane");
            EXPECT_EQ(kind, ui::BoxKind::Error);
            shown.push_back(text);
            return int(ui::BoxOk);
        });
        // The false result says that the start-up ended, and the single recorded box says that it
        // stopped at the first failure without a second message.
        EXPECT_FALSE(StartCorvane()) << c.name;
        ui::SetMessageBoxHandler({});
        // The handler and the current folder are put back before the ASSERT, since a failed ASSERT
        // leaves the test at once and would skip them.
        std::filesystem::current_path(before);
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0], c.message) << c.name;
    }
}

TEST(StartupFailure, AMissingLanguageFallsBackToEnglish)
{
    TempHome home;
    const auto data = home.path() / "Documents" / "Corvane";
    std::filesystem::create_directories(data / "Config");
    // No language file has this name, and only English.txt is copied below, so English is the one
    // language that can be loaded.
    std::ofstream(data / "Config" / "Config.ini") << "[Version]\nFirstOpening=0\n[Windows]\nLanguage=Klingon\n";
    const auto program = home.path() / "program";
    std::filesystem::create_directories(program / "Data" / "Languages");
    std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Languages" / "English.txt",
                               program / "Data" / "Languages" / "English.txt");
    // The program folder has no fonts: the run stops at the render context,
    // the step after the language, with the language's text for it.
    std::ofstream(data / "Config" / "Define.ini").flush();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(program);
    std::vector<std::wstring> shown;
    ui::SetMessageBoxHandler([&](const std::wstring&, const std::wstring& text, ui::BoxKind) {
        shown.push_back(text);
        return int(ui::BoxOk);
    });
    // The start-up still fails, but at a later step than the language.
    EXPECT_FALSE(StartCorvane());
    ui::SetMessageBoxHandler({});
    std::filesystem::current_path(before);
    EXPECT_EQ(LanguageName, "English");
    // Exactly one box is expected: the fallback to English is silent, and the text shown is that
    // of the graphics step.
    EXPECT_EQ(shown, std::vector<std::wstring>{L"The graphics cannot be initialised."});
}

} // namespace
