#include "chartlib/SettingsStore.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// User and machine stores in test XDG folders.
struct Store : ::testing::Test {
    TempFolder folder{"plexa-store"};
    std::string user = (folder / "user").string();
    std::string machineDir = (folder / "machine").string();
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", user.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", ((folder / "none").string() + ":" + machineDir).c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CONFIG_DIRS");
    }
    void Machine(const std::string& text)
    {
        std::filesystem::create_directories(machineDir + "/Quenhart/PlexaCV");
        std::ofstream(machineDir + "/Quenhart/PlexaCV/Params.conf") << text;
    }
};

} // namespace

TEST_F(Store, MachineValuesAreCopiedIntoTheUserStore)
{
    EXPECT_EQ(UserParamsFile(), user + "/Quenhart/PlexaCV/Params.conf");
    EXPECT_EQ(MachineParamsFile(), "");
    EXPECT_FALSE(ReadParam("a\\b\\c"));
    Machine("[Params]\nInstDir=/opt/Charts Lib\n[Params\\A\\B]\nC=from machine\n");
    EXPECT_EQ(ReadMachineParam("instdir").value_or(""), "/opt/Charts Lib");
    EXPECT_EQ(ReadParam("InstDir", true, false).value_or(""), "/opt/Charts Lib");
    EXPECT_FALSE(std::filesystem::exists(UserParamsFile()));
    EXPECT_EQ(ReadParam("a\\b\\c").value_or(""), "from machine");
    EXPECT_EQ(ReadParam("a\\b\\c", false).value_or(""), "from machine") << "now the user's value";
    Machine("[Params\\A\\B]\nC=changed\n");
    EXPECT_EQ(ReadParam("A\\B\\C").value_or(""), "from machine");
}

TEST_F(Store, TypedValuesAndTexts)
{
    struct Case {
        const char* stored;
        int value;
    } cases[] = {{"0x1F", 31}, {"017", 15}, {"12abc", 12}, {"-7", -7}, {" 42", 42}, {"abc", 99}, {"", 99}};
    for (const Case& c : cases) {
        ASSERT_EQ(WriteParam("n", c.stored), 1);
        EXPECT_EQ(GetParamInt("n", 99, false), c.value) << c.stored;
    }
    EXPECT_EQ(GetParamInt("missing", 5, true), 5);
    EXPECT_EQ(ReadParam("missing").value_or(""), "5");
    ASSERT_EQ(WriteParam("t", ""), 1);
    EXPECT_EQ(GetParamText("t", "def", true), "def");
    EXPECT_EQ(ReadParam("t").value_or(""), "def");
    ASSERT_EQ(SetParamInt("MyMessageBox_POSTPONED_maxlines", 10000), 1);
    EXPECT_EQ(GetParamInt("mymessagebox_postponed_MAXLINES", 0, false), 10000);
}

TEST_F(Store, EscapedTextsSurviveAndConfigparserReadsTheFile)
{
    const std::string odd = std::string("a\\b\r\nc") + '\0' + "d=e [x]";
    const std::string longText(100000, 'x');
    ASSERT_EQ(WriteParam("sub\\key\\odd", odd), 1);
    ASSERT_EQ(WriteParam("sub\\key\\long", longText), 1);
    ASSERT_EQ(WriteParam("plain", "1 2 3 4"), 1);
    ASSERT_EQ(WriteParam("Plain", "4 3 2 1"), 1) << "the same name";
    EXPECT_EQ(ReadParam("SUB\\Key\\odd").value_or(""), odd);
    EXPECT_EQ(ReadParam("sub\\key\\long").value_or("").size(), 100000u);
    EXPECT_EQ(EscapeParamText(odd), "a\\\\b\\r\\nc\\0d=e [x]");

    int status = -1;
    const std::string out = CommandOutput(
        "/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
        "c.read(sys.argv[1]); print(sorted(c.sections())); print(c['Params']['plain']); "
        "print(c['Params\\\\sub\\\\key']['odd'])\" '" + UserParamsFile() + "'",
        &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "['Params', 'Params\\\\sub\\\\key']\n4 3 2 1\na\\\\b\\r\\nc\\0d=e [x]\n");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(UserParamsFile()).parent_path()))
        EXPECT_TRUE(entry.path().filename() == "Params.conf" || entry.path().filename() == "Params.conf.lock")
            << entry.path();
}
