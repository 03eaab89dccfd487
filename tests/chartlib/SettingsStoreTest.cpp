/*
 * Parameters are written, read, listed, copied, moved and deleted through the store's functions,
 * while the files underneath are checked directly where their form matters. Every test gets its
 * own user and machine folders through the XDG variables, which the fixture sets before the first
 * access. The backslash path of a parameter becomes a section below [Params] and a name in it, and
 * names are compared without regard to case. Reads can fall back from the user's file to the
 * machine's, which stays read only; deletions can leave copies under Trash.
 */
#include "chartlib/SettingsFile.h"
#include "chartlib/SettingsStore.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

// User and machine stores in test XDG folders.
struct Store : ::testing::Test {
    // Declared first because the two paths below are built from it.
    TempFolder folder{"plexa-store"};
    std::string user = (folder / "user").string();
    std::string machineDir = (folder / "machine").string();
    // Two machine folders are listed and the first does not exist, so the search must go on to the
    // second.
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
    // Replaces the whole machine file. The stream is a temporary, closed at the end of the
    // statement, so the text is on disk before the next read.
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
    // Without an existing file there is no machine path to name, unlike the user's path, which is
    // given before its file exists.
    EXPECT_EQ(MachineParamsFile(), "");
    EXPECT_FALSE(ReadParam("a\\b\\c"));
    Machine("[Params]\nInstDir=/opt/Charts Lib\n[Params\\A\\B]\nC=from machine\n");
    EXPECT_EQ(ReadMachineParam("instdir").value_or(""), "/opt/Charts Lib");
    // The second argument allows the machine's value and the third its copy into the user store;
    // with false nothing is written, as the next check shows.
    EXPECT_EQ(ReadParam("InstDir", true, false).value_or(""), "/opt/Charts Lib");
    EXPECT_FALSE(std::filesystem::exists(UserParamsFile()));
    EXPECT_EQ(ReadParam("a\\b\\c").value_or(""), "from machine");
    // With the machine store left out the value is still found, because the read before copied it.
    EXPECT_EQ(ReadParam("a\\b\\c", false).value_or(""), "from machine") << "now the user's value";
    Machine("[Params\\A\\B]\nC=changed\n");
    // The copy wins from now on, so later changes in the machine file do not reach this user.
    EXPECT_EQ(ReadParam("A\\B\\C").value_or(""), "from machine");
}

TEST_F(Store, TypedValuesAndTexts)
{
    struct Case {
        const char* stored;
        // Numbers are read as strtol does with base 0: 0x means hexadecimal, a leading 0 octal,
        // leading spaces are skipped and trailing letters ignored. Without digits the default is
        // returned.
        int value;
    } cases[] = {{"0x1F", 31}, {"017", 15}, {"12abc", 12}, {"-7", -7}, {" 42", 42}, {"abc", 99}, {"", 99}};
    for (const Case& c : cases) {
        ASSERT_EQ(WriteParam("n", c.stored), 1);
        EXPECT_EQ(GetParamInt("n", 99, false), c.value) << c.stored;
    }
    // The last argument stores the default when the value is missing.
    EXPECT_EQ(GetParamInt("missing", 5, true), 5);
    EXPECT_EQ(ReadParam("missing").value_or(""), "5");
    ASSERT_EQ(WriteParam("t", ""), 1);
    // A stored empty text counts as missing here, so the default is returned and written over it.
    EXPECT_EQ(GetParamText("t", "def", true), "def");
    EXPECT_EQ(ReadParam("t").value_or(""), "def");
    ASSERT_EQ(SetParamInt("MyMessageBox_POSTPONED_maxlines", 10000), 1);
    EXPECT_EQ(GetParamInt("mymessagebox_postponed_MAXLINES", 0, false), 10000);
}

TEST_F(Store, EscapedTextsSurviveAndConfigparserReadsTheFile)
{
    // The NUL is added as a character, since a string literal converted to std::string would end
    // there.
    const std::string odd = std::string("a\\b\r\nc") + '\0' + "d=e [x]";
    const std::string longText(100000, 'x');
    ASSERT_EQ(WriteParam("sub\\key\\odd", odd), 1);
    ASSERT_EQ(WriteParam("sub\\key\\long", longText), 1);
    // A bracket or an equals sign in a name must not be taken for a section header or the end of
    // the name.
    ASSERT_EQ(WriteParam("sub\\[odd=name", "v=w"), 1);
    EXPECT_EQ(ReadParam("sub\\[odd=name").value_or(""), "v=w");
    // A line end in a key would break the file into other lines, so the write is refused.
    EXPECT_EQ(WriteParam("bad\nkey\\x", "v"), 0);
    ASSERT_EQ(WriteParam("plain", "1 2 3 4"), 1);
    // configparser refuses a section or a name that occurs twice, so the check below also proves
    // that this replaced the first value.
    ASSERT_EQ(WriteParam("Plain", "4 3 2 1"), 1) << "the same name";
    EXPECT_EQ(ReadParam("SUB\\Key\\odd").value_or(""), odd);
    EXPECT_EQ(ReadParam("sub\\key\\long").value_or("").size(), 100000u);
    // Backslash, CR, LF and NUL are escaped; equals signs, spaces and brackets in a value stay as
    // they are.
    EXPECT_EQ(EscapeParamText(odd), "a\\\\b\\r\\nc\\0d=e [x]");

    int status = -1;
    const std::string out = CommandOutput(
        "/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
        "c.read(sys.argv[1]); print(sorted(c.sections())); print(c['Params']['plain']); "
        "print(c['Params\\\\sub\\\\key']['odd'])\" '" + UserParamsFile() + "'",
        &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "['Params', 'Params\\\\sub', 'Params\\\\sub\\\\key']\n4 3 2 1\na\\\\b\\r\\nc\\0d=e [x]\n");
    // Writing must leave nothing but the settings file and its lock behind, no temporary files.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(UserParamsFile()).parent_path()))
        EXPECT_TRUE(entry.path().filename() == "Params.conf" || entry.path().filename() == "Params.conf.lock")
            << entry.path();
}

TEST_F(Store, RewritesKeepTheLinesTheyDoNotChange)
{
    // A CR LF file, a comment ending in CRs and a bracketed line that only
    // its last CR keeps from being a section header.
    const std::string kept = "# note\r\r\n[not a key]\r\r\n";
    std::filesystem::create_directories(std::filesystem::path(UserParamsFile()).parent_path());
    // Opened in binary so that the CRs are written exactly as given.
    std::ofstream(UserParamsFile(), std::ios::binary) << "[Params\\a]\r\nold=1\r\n" << kept;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(WriteParam("a\\n" + std::to_string(i), "v"), 1);
    EXPECT_EQ(ReadParam("a\\old").value_or(""), "1");
    // Had the bracketed line been read as a header, the new values would have ended up in another
    // section.
    EXPECT_EQ(ReadParam("a\\n3").value_or(""), "v") << "still in its section";
    std::ifstream in(UserParamsFile(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The header and the known value are written again with a plain LF, while the lines that are
    // not understood keep every CR. New values follow at the end of the section.
    EXPECT_EQ(text, "[Params\\a]\nold=1\n" + kept + "n0=v\nn1=v\nn2=v\nn3=v\n");
}

TEST_F(Store, TypedAccessorsWriteTheirTextForms)
{
    EXPECT_EQ(GetParamHex("hex", 255, true), 255u);
    // Written in capitals and without a prefix, yet 0x is accepted when reading.
    EXPECT_EQ(ReadParam("hex").value_or(""), "FF");
    ASSERT_EQ(WriteParam("hex", "0x1f"), 1);
    EXPECT_EQ(GetParamHex("hex", 0, false), 31u);
    ASSERT_EQ(SetParamDouble("d", 3.14159265), 1);
    // Doubles are stored with six significant digits, so reading one back gives the shortened
    // value. Floats, further down, get six decimals instead.
    EXPECT_EQ(ReadParam("d").value_or(""), "3.14159");
    EXPECT_EQ(GetParamDouble("d", 0, false), 3.14159);
    ASSERT_EQ(SetParamDouble("d", 1e-7), 1);
    EXPECT_EQ(ReadParam("d").value_or(""), "1e-07");
    ASSERT_EQ(SetParamFloat("f", 2.5f), 1);
    EXPECT_EQ(ReadParam("f").value_or(""), "2.500000");
    EXPECT_EQ(GetParamFloat("f", 0, false), 2.5f);
    ASSERT_EQ(SetParamInt64("big", -9000000000000000000LL), 1);
    EXPECT_EQ(GetParamInt64("big", 0, false), -9000000000000000000LL);
    ASSERT_EQ(WriteParam("d", "x1"), 1);
    // Text that does not start with a number gives the default, which then replaces it.
    EXPECT_EQ(GetParamDouble("d", 7.5, true), 7.5);
    EXPECT_EQ(ReadParam("d").value_or(""), "7.5");

    int colour = 0x123456, width = 5, hatch = 3;
    std::string brush = "given";
    // Nothing is stored yet: colour and hatch serve as their own defaults and stay, but the brush
    // is emptied and the width becomes 2.
    ReadStyleParams("coast", &colour, &brush, &width, &hatch);
    EXPECT_EQ(colour, 0x123456);
    EXPECT_EQ(brush, "");
    EXPECT_EQ(width, 2) << "the width passed in is no default";
    EXPECT_EQ(hatch, 3);
    const int newWidth = 4;
    const std::string newBrush = "solid";
    // A null pointer skips its value. The colour is passed to neither the file nor the read, and
    // the check below finds no entry for it.
    WriteStyleParams("coast", nullptr, &newBrush, &newWidth, nullptr);
    ReadStyleParams("coast", nullptr, &brush, &width, nullptr);
    EXPECT_EQ(brush, "solid");
    EXPECT_EQ(width, 4);
    EXPECT_FALSE(ReadParam("color_coast"));
}

TEST_F(Store, DeletionsKeepTrashCopies)
{
    ASSERT_EQ(WriteParam("a\\b", "1"), 1);
    ASSERT_EQ(WriteParam("a\\keep", "2"), 1);
    // The value is copied to the same path below Trash before it goes.
    EXPECT_EQ(DeleteParam("A\\B"), 1);
    EXPECT_FALSE(ReadParam("a\\b"));
    EXPECT_EQ(ReadParam("Trash\\a\\b").value_or(""), "1");
    EXPECT_EQ(ReadParam("a\\keep").value_or(""), "2");
    EXPECT_EQ(DeleteParam("a\\missing"), 0);
    EXPECT_FALSE(ReadParam("Trash\\a\\missing"));

    ASSERT_EQ(WriteParam("a\\k\\x", "3"), 1);
    ASSERT_EQ(WriteParam("a\\k\\deep\\y", "4"), 1);
    // Takes the values of the key and of the keys below it, each with its copy in Trash.
    EXPECT_EQ(DeleteParamKey("a\\k", true), 1);
    EXPECT_FALSE(ReadParam("a\\k\\x"));
    EXPECT_FALSE(ReadParam("a\\k\\deep\\y"));
    EXPECT_EQ(ReadParam("Trash\\a\\k\\x").value_or(""), "3");
    EXPECT_EQ(ReadParam("Trash\\a\\k\\deep\\y").value_or(""), "4");
    EXPECT_EQ(DeleteParamKey("a\\k", true), 0) << "already gone";

    ASSERT_EQ(WriteParam("p\\MyMessageBox_a", "1"), 1);
    ASSERT_EQ(WriteParam("p\\mymessagebox_b", "2"), 1);
    ASSERT_EQ(WriteParam("p\\other", "3"), 1);
    std::vector<std::string> names{"kept"};
    // Returns the number found and appends the names in their stored spelling, keeping what the
    // list already held.
    EXPECT_EQ(ListParamsByPrefix("p\\MYMESSAGEBOX_", names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "MyMessageBox_a", "mymessagebox_b"}));
    EXPECT_EQ(DeleteParamsByPrefix("p\\MyMessageBox_", true, false), 1);
    EXPECT_EQ(ReadParam("Trash\\p\\mymessagebox_b").value_or(""), "2");
    EXPECT_EQ(ReadParam("p\\other").value_or(""), "3");
    EXPECT_FALSE(ReadParam("p\\MyMessageBox_a"));
    // The last argument chooses the machine store.
    EXPECT_EQ(DeleteParamsByPrefix("p\\o", true, true), 0) << "the machine store is read only";
    EXPECT_EQ(DeleteParamsByPrefix("nokey\\x", true, false), 0);

    EmptyParamTrash();
    std::vector<std::string> keys;
    // The empty path lists the top keys. Trash is gone, while "a" and "p" remain because each
    // still holds a value.
    EXPECT_EQ(ListParamSubkeys("", keys), 2);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "p"}));
}

TEST_F(Store, KeysAreCopiedMovedAndListed)
{
    ASSERT_EQ(WriteParam("src\\v", "source"), 1);
    ASSERT_EQ(WriteParam("src\\sub\\w", "below"), 1);
    ASSERT_EQ(WriteParam("dst\\v", "old"), 1);
    ASSERT_EQ(WriteParam("dst\\own", "stays"), 1);
    // The third argument refuses a target that already exists, and nothing in it is changed.
    EXPECT_EQ(CopyParamKey("src", "dst", true, false), 0);
    EXPECT_EQ(ReadParam("dst\\v").value_or(""), "old");
    EXPECT_EQ(CopyParamKey("src", "dst", false, false), 1);
    EXPECT_EQ(ReadParam("dst\\v").value_or(""), "source");
    EXPECT_EQ(ReadParam("dst\\own").value_or(""), "stays") << "merged";
    EXPECT_EQ(ReadParam("dst\\sub\\w").value_or(""), "below");
    // The fourth argument replaces the target instead of merging, so values it alone had go to
    // Trash.
    EXPECT_EQ(CopyParamKey("src", "dst", false, true), 1);
    EXPECT_FALSE(ReadParam("dst\\own"));
    EXPECT_EQ(ReadParam("Trash\\dst\\own").value_or(""), "stays");
    EXPECT_EQ(CopyParamKey("missing", "dst", false, false), 0);

    // The target would lie inside the tree being moved away.
    EXPECT_EQ(MoveParamKey("src", "src\\sub\\inner", false, false), 0) << "into its own tree";
    // Clears what the replacing copy left, so that the check after the move counts just the move's
    // own traces.
    EmptyParamTrash();
    EXPECT_EQ(MoveParamKey("src", "moved", false, false), 1);
    EXPECT_FALSE(ReadParam("src\\v"));
    EXPECT_EQ(ReadParam("moved\\sub\\w").value_or(""), "below");
    std::vector<std::string> none;
    EXPECT_EQ(ListParamSubkeys("Trash", none), 0) << "a move leaves no Trash copy";

    std::vector<std::string> list{"x"};
    EXPECT_EQ(ListParamSubkeys("nothing\\here", list), 0);
    EXPECT_EQ(ListParamTextValues("nothing", list), 0);
    // Keys that do not exist leave the caller's list as it was.
    EXPECT_EQ(list, std::vector<std::string>{"x"});
    EXPECT_EQ(ListParamSubkeys("MOVED", list), 1);
    EXPECT_EQ(ListParamTextValues("moved", list), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"x", "sub", "v"}));
    std::map<std::string, std::string> pairs;
    // Takes the values directly in the key; "w" in the key below is not counted.
    EXPECT_EQ(ReadParamPairs("dst", pairs), 1);
    EXPECT_EQ(pairs["v"], "source");

    // K1 is a section without values and K2 exists just as part of a longer path; both must be
    // listed as subkeys.
    Machine("[Params\\M]\nm1=a\nm2=b\n[Params\\M\\K1]\n[Params\\M\\K2\\deeper]\nz=1\n");
    std::vector<std::string> machine;
    EXPECT_EQ(ListMachineParamSubkeys("m", machine), 2);
    EXPECT_EQ(ListMachineParamTextValues("M", machine), 2);
    EXPECT_EQ(ListMachineParamsByPrefix("M\\m2", machine), 1);
    // The three calls append to one list, so m2 appears twice: once among the values and once for
    // the prefix.
    EXPECT_EQ(machine, (std::vector<std::string>{"K1", "K2", "m1", "m2", "m2"}));
    std::map<std::string, std::string> machinePairs;
    EXPECT_EQ(ReadMachineParamPairs("M\\K2\\deeper", machinePairs), 1);
    // The machine store cannot be changed from here: the result is 0 and the value is still there.
    EXPECT_EQ(DeleteMachineParam("M\\m1"), 0);
    EXPECT_EQ(ReadMachineParam("M\\m1").value_or(""), "a");
}
