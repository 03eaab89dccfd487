// What the options dialog writes and reads, checked with Python's
// configparser: a change writes its one key, Save... writes a parameter
// file without secrets, Load... brings a file's values.
#include "options/PageRows.h"
#include "options/ParameterFiles.h"

#include "OptionsFixture.h"
#include "core/RoutingConfig.h"
#include "support/ConfigParser.h"

#include <gtest/gtest.h>

namespace {

// Adds to the shared options fixture a comparison of two configparser reads, so a test can assert
// which keys a change touched instead of looking only at the key it expects.
class SettingFiles : public OptionsFixture {
protected:
    // The keys whose values differ between two reads, and those only one has.
    static std::map<std::string, std::pair<std::string, std::string>> Changes(const IniEntries& before,
                                                                              const IniEntries& after)
    {
        std::map<std::string, std::pair<std::string, std::string>> changes;
        // This pass finds changed and vanished keys; keys that only the later read has need the
        // second pass below.
        for (const auto& [name, value] : before) {
            const auto it = after.find(name);
            const std::string now = it == after.end() ? "(gone)" : it->second;
            if (now != value)
                changes[name.first + "/" + name.second] = {value, now};
        }
        for (const auto& [name, value] : after)
            if (!before.count(name))
                changes[name.first + "/" + name.second] = {"(new)", value};
        return changes;
    }
};

TEST_F(SettingFiles, AChangeWritesItsOneKey)
{
    // A full write comes first so that the baseline holds the settings' keys already; otherwise
    // the change below could show up as a new key.
    ASSERT_TRUE(WriteSettings(ConfigIni, true));
    const auto before = ReadWithConfigParser(ConfigIni.Path());
    ASSERT_TRUE(before) << "configparser refuses Config.ini";
    ASSERT_GT(before->size(), 300u);

    const Setting* up = FindSetting(L"Routing", L"SeaStateUp");
    ASSERT_NE(up, nullptr);
    ApplySettingChange(*up, 85, {}, WriteKey);
    EXPECT_EQ(CurrentRoutingConfig.SeaStateUp, 85);
    const auto after = ReadWithConfigParser(ConfigIni.Path());
    ASSERT_TRUE(after);
    const auto changes = Changes(*before, *after);
    // This has to be an ASSERT, because the next lines dereference begin(), which an empty map
    // does not allow.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.begin()->first, "Routing/SeaStateUp");
    EXPECT_EQ(changes.begin()->second.second, "85");

    // A float with the float form, a boat value into the boat file alone.
    const Setting* length = FindSetting(L"BoatData", L"Length");
    ASSERT_NE(length, nullptr);
    ApplySettingChange(*length, 10.5, {}, WriteKey);
    const Setting* power = FindSetting(L"Boat", L"Power", SettingGroup::Boat);
    ASSERT_NE(power, nullptr);
    ApplySettingChange(*power, 95, {}, WriteKey);
    const auto last = ReadWithConfigParser(ConfigIni.Path());
    ASSERT_TRUE(last);
    // The last read was taken after both changes, so a boat value that had also gone into
    // Config.ini would make this two changes instead of one.
    const auto more = Changes(*after, *last);
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(more.begin()->first, "BoatData/Length");
    EXPECT_EQ(more.begin()->second.second, "10.5");
    const auto boat = ReadWithConfigParser(BoatIni[0].Path());
    ASSERT_TRUE(boat);
    EXPECT_EQ(boat->at({"Boat", "Power"}), "95");
}

TEST_F(SettingFiles, AChangeWithoutTheWriteFlagStaysInMemory)
{
    ASSERT_TRUE(WriteSettings(ConfigIni, true));
    const auto before = ReadWithConfigParser(ConfigIni.Path());
    ASSERT_TRUE(before);
    int redraws = 0;
    OptionsShell.redrawMainWindow = [&] { ++redraws; };
    // Cleared first, so that a true value afterwards can only come from the call below.
    MainViewport.ViewChanged = false;
    // The flags leave out WriteKey: the value, the view flag and the redraw hook must react while
    // the file stays as it was.
    ApplySettingChange(*FindSetting(L"Routing", L"SeaStateDown"), 120, {}, MarkChartsChanged | RedrawMap);
    EXPECT_EQ(CurrentRoutingConfig.SeaStateDown, 120);
    EXPECT_TRUE(MainViewport.ViewChanged);
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(Changes(*before, *ReadWithConfigParser(ConfigIni.Path())).empty());
}

TEST_F(SettingFiles, SaveWritesEverySettingAndNoSecret)
{
    SecretCodec.encrypt = [](std::string_view plain) { return "sealed:" + std::string(plain.size(), 'x'); };
    SecretCodec.decrypt = [](std::string_view) { return std::string(); };
    // Each password contains the word "secret", which the loop over the saved values searches for.
    Settings.Race.Password = "race-secret";
    Settings.Race.PasswordIds = "ids-secret";
    Settings.GreatCircle.Username = "captain";
    Settings.GreatCircle.Password = "grib-secret";
    CurrentRoutingConfig.SeaStateUp = 65;
    Settings.Windows.X = 123;

    const std::filesystem::path file = ParamFolder / "Passage.ini";
    ASSERT_TRUE(SaveParameterFile(file));
    const auto saved = ReadWithConfigParser(file);
    ASSERT_TRUE(saved) << "configparser refuses the parameter file";
    EXPECT_EQ(saved->at({"Routing", "SeaStateUp"}), "65");
    EXPECT_EQ(saved->at({"Windows", "X"}), "123");  // the window keys too
    for (const auto& [name, value] : *saved) {
        // A find result of 0 means the name begins with "Password", so this rejects both Password
        // and PasswordIds.
        EXPECT_NE(name.second.find("Password"), 0u) << name.first << "/" << name.second;
        EXPECT_EQ(value.find("secret"), std::string::npos) << name.first << "/" << name.second;
        EXPECT_EQ(value.find("sealed:"), std::string::npos) << name.first << "/" << name.second;
    }
    // The user name matches none of the patterns in the loop and needs a check of its own.
    EXPECT_FALSE(saved->count({"GreatCircle", "Username"}));
    // The codec outlives this test, so the replaced functions are taken out again for the tests
    // that follow.
    SecretCodec = {};
}

TEST_F(SettingFiles, LoadBringsTheFilesValuesAndTheDefaultsOfWhatItLacks)
{
    // A value other than the default of 115, so the check after loading can tell a reset from a
    // setting left alone.
    CurrentRoutingConfig.SeaStateDown = 140;  // the file has no SeaStateDown
    CurrentRoutingConfig.Polar = "First 31.7";
    const std::filesystem::path file = ParamFolder / "Other.ini";
    // The file names a different polar on purpose: loading must take the other four values and
    // pass over this one.
    ASSERT_TRUE(WriteWithConfigParser(file, {{{"Routing", "SeaStateUp"}, "70"},
                                             {{"Windows", "ControlX"}, "123"},
                                             {{"Windows", "WindowsCentered"}, "0"},
                                             {{"Routing", "Polar"}, "Elsewhere"},
                                             {{"BoatData", "Length"}, "12.25"}}));
    int reopened = 0;
    // Loading has to reopen the dialog, through this hook, exactly once.
    ReopenOptionsHook = [&] { ++reopened; };
    LoadParameterFile(file);
    EXPECT_EQ(CurrentRoutingConfig.SeaStateUp, 70);
    EXPECT_EQ(Settings.Windows.ControlX, 123);
    EXPECT_FALSE(Settings.Windows.WindowsCentered);  // a window key: read too
    EXPECT_FLOAT_EQ(MainViewport.Boat.Length, 12.25f);
    EXPECT_EQ(CurrentRoutingConfig.SeaStateDown, 115);
    EXPECT_EQ(CurrentRoutingConfig.Polar, "First 31.7");  // always from Config.ini
    EXPECT_EQ(reopened, 1);
}

TEST_F(SettingFiles, TheBoxesOfLoadAndSave)
{
    const ui::FileChoice load = ParameterFileChoice(false), save = ParameterFileChoice(true);
    EXPECT_FALSE(load.save);
    EXPECT_TRUE(save.save);
    // Only the direction and the title differ between the two boxes; the loop checks that filter,
    // extension and folder are the same for both.
    EXPECT_EQ(load.title, LanguageTable.Wide(637));
    EXPECT_EQ(save.title, LanguageTable.Wide(638));
    for (const ui::FileChoice* c : {&load, &save}) {
        EXPECT_EQ(c->filterName, L"Parameters (*.ini)");
        EXPECT_EQ(c->pattern, L"*.ini");
        EXPECT_EQ(c->defaultExtension, L"ini");
        EXPECT_EQ(c->folder, ParamFolder);
    }
}

} // namespace
