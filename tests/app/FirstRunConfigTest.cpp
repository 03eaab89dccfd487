// The first run's data folder: its Config.ini holds the program's version
// keys, which the configuration loader reads and the help page shows as a
// numbered version.
#include "app/FirstRun.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "options/HelpPage.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace {

TEST(FirstRunConfig, TheVersionKeysAreWrittenReadAndShown)
{
    TempHome home;
    const std::filesystem::path source(CORVANE_SOURCE_DIR);
    const std::filesystem::path data = PrepareDataFolder(source);
    ASSERT_EQ(data, home.path() / "Documents" / "Corvane");
    std::ifstream in(data / "Config" / "Config.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(std::regex_search(text.str(), std::regex("^\\[Version\\]\r\nName=Corvane\r\nVersion=[0-9]+\\.[0-9]+\r\n"
                                                         "Build=[0-9]+\r\nBeta=\r\n$")))
        << text.str();

    ASSERT_TRUE(LoadConfiguration(source, data));
    const std::wstring shown = VersionText(ProgramVersion, ProgramBuild, ProgramBeta);
    EXPECT_TRUE(std::regex_match(std::string(shown.begin(), shown.end()), std::regex("Version [0-9]+\\.[0-9]+\\.[0-9]{3,}")))
        << std::string(shown.begin(), shown.end());
    EXPECT_TRUE(FirstOpening) << "the keys leave the first opening as it is";
    ProgramLog::Close();

    // The settings files are the user's alone from the start.
    for (const char* name : {"Config.ini", "Define.ini"}) {
        struct stat st {};
        ASSERT_EQ(::stat((data / "Config" / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

// A Config.ini emptied by hand: the version shown is the one the first run
// writes, not the word alone.
TEST(FirstRunConfig, AnEmptyConfigShowsTheProgramsVersion)
{
    TempHome home;
    const std::filesystem::path source(CORVANE_SOURCE_DIR);
    const std::filesystem::path data = PrepareDataFolder(source);
    ASSERT_TRUE(LoadConfiguration(source, data));
    const std::wstring first = VersionText(ProgramVersion, ProgramBuild, ProgramBeta);
    ProgramLog::Close();
    std::ofstream(data / "Config" / "Config.ini", std::ios::binary | std::ios::trunc).flush();
    ASSERT_TRUE(LoadConfiguration(source, data));
    EXPECT_EQ(VersionText(ProgramVersion, ProgramBuild, ProgramBeta), first);
    EXPECT_NE(first, L"Version");
    ProgramLog::Close();
}

// A data folder made by hand before the first run (GRIB files put in its
// Gribs folder) is completed, its files kept; a folder the program has run
// in is left as it is.
TEST(FirstRunConfig, AFolderMadeBeforeTheFirstRunIsCompletedAndItsFilesKept)
{
    TempHome home;
    const std::filesystem::path source(CORVANE_SOURCE_DIR);
    const std::filesystem::path data = home.path() / "Documents" / "Corvane";
    std::filesystem::create_directories(data / "Gribs");
    std::ofstream(data / "Gribs" / "passage.grb2", std::ios::binary) << "GRIB";
    ASSERT_EQ(PrepareDataFolder(source), data);
    EXPECT_TRUE(std::filesystem::exists(data / "Config" / "Config.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "Routings"));
    EXPECT_EQ(std::filesystem::file_size(data / "Gribs" / "passage.grb2"), 4u);
    ASSERT_TRUE(LoadConfiguration(source, data));
    ProgramLog::Close();

    // Once it has run there, a shipped polar the user deleted stays deleted.
    std::filesystem::path polar;
    for (const auto& entry : std::filesystem::directory_iterator(data / "Polars"))
        polar = entry.path();
    ASSERT_FALSE(polar.empty()) << "no shipped polar copied";
    std::filesystem::remove(polar);
    ASSERT_EQ(PrepareDataFolder(source), data);
    EXPECT_FALSE(std::filesystem::exists(polar));
}

} // namespace
