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
}

} // namespace
