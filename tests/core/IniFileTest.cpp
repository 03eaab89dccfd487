/*
 * Tests the settings file from both sides: the exact bytes the writers store, and what the readers
 * make of texts that may be hand-edited, blank or in an older encoding. Each test works on a
 * Config.ini in its own temporary folder. Round trips then join the two sides, so a stored number
 * must read back as the identical value. The last tests cover missing and read-only files.
 */
#include "core/IniFile.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <climits>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

TEST(IniFile, WritesTheStoredForms)
{
    // Each case holds its own write call, so all value types share one loop and one comparison.
    struct Case {
        std::function<bool(const IniFile&)> write;
        const char* stored;
    };
    // The doubles carry a leading blank, the floats do not. Their digits match the %g form with
    // six digits, or more where six do not read back: 1000000 is exact as 1e+06, while 1234567
    // needs seven digits and is written out. A null text is stored as an empty value.
    const Case cases[] = {
        {[](const IniFile& f) { return f.WriteBool(L"S", L"k", true); }, "1"},
        {[](const IniFile& f) { return f.WriteBool(L"S", L"k", false); }, "0"},
        {[](const IniFile& f) { return f.WriteInt(L"S", L"k", -120); }, "-120"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", 12.5); }, " 12.5"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", 1234567); }, " 1234567"},
        // A harbour chart's view offset keeps its pixels and their fraction.
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", -12345678.25); }, " -12345678.25"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", 1.0 / 3.0); }, " 0.3333333333333333"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", 0.00001); }, " 1e-05"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", 0.1); }, " 0.1"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", 1e-7); }, " 1e-07"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", 100000); }, " 100000"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", 1000000); }, " 1e+06"},
        {[](const IniFile& f) { return f.WriteDouble(L"S", L"k", -2.5); }, " -2.5"},
        {[](const IniFile& f) { return f.WriteFloat(L"S", L"k", 0.75f); }, "0.75"},
        {[](const IniFile& f) { return f.WriteFloat(L"S", L"k", 0.1f); }, "0.1"}, // the float's error hidden
        {[](const IniFile& f) { return f.WriteFloat(L"S", L"k", 1234567.0f); }, "1234567"},
        {[](const IniFile& f) { return f.WriteFloat(L"S", L"k", 59.99f); }, "59.99"},
        {[](const IniFile& f) { return f.WriteFloat(L"S", L"k", 2.3728135f); }, "2.3728135"},
        {[](const IniFile& f) { return f.WriteText(L"S", L"k", L"Caf\u00e9"); }, "Caf\xC3\xA9"},
        {[](const IniFile& f) { return f.WriteText(L"S", L"k", nullptr); }, ""},
        {[](const IniFile& f) { return f.WriteString(L"S", L"k", L"a b"); }, "a b"},
    };
    TempHome home;
    const IniFile file(home.path() / "Config.ini");
    for (const auto& c : cases) {
        ASSERT_TRUE(c.write(file)) << c.stored;
        // The whole file is compared. Each write must therefore replace the value of the previous
        // case, not add a second line, and lines must end in CR LF.
        EXPECT_EQ(ReadText(file.Path()), std::string("[S]\r\nk=") + c.stored + "\r\n");
    }
}

TEST(IniFile, ReadsStoredTexts)
{
    TempHome home;
    const fs::path path = home.path() / "Config.ini";
    IniFile file(path);
    struct Case {
        const char* stored; // nullptr: no key
        bool asBool;        // with the defaults false and true alike unless empty
        int asInt;
        double asDouble;
    };
    constexpr bool kDefault = false;
    constexpr int kIntDefault = 77;
    constexpr double kDoubleDefault = -9.5;
    // A bool goes by the first character after blanks and an opening quote: 1, T or Y in either
    // case is true, so "12abc" is true and "2" is false. Numbers use as much of the start as fits:
    // "1e3x" is 1 as an int and 1000 as a double, and "12,5" stops at the comma. Ints beyond the
    // range are held at its end. A text with no number reads as 0, not as the default.
    const Case cases[] = {
        {"Yes", true, 0, 0},    {"yes", true, 0, 0},    {"TRUE", true, 0, 0},      {"true", true, 0, 0},
        {"1", true, 1, 1},      {"1.5", true, 1, 1.5},  {"No", false, 0, 0},       {"0", false, 0, 0},
        {"false", false, 0, 0}, {"2", false, 2, 2},     {"x", false, 0, 0},        {"\"T\"", true, 0, 0},
        {"12,5", true, 12, 12}, {"abc", false, 0, 0},  {" 12.5", true, 12, 12.5}, {"-120", false, -120, -120},
        {"12abc", true, 12, 12}, {"1e3x", true, 1, 1000}, {"2147483647", false, INT_MAX, 2147483647.0},
        {"-2147483648", false, INT_MIN, -2147483648.0}, {"99999999999", false, INT_MAX, 99999999999.0},
        {"", kDefault, kIntDefault, kDoubleDefault},    // empty reads as the default
        {"   ", kDefault, kIntDefault, kDoubleDefault},
        {nullptr, kDefault, kIntDefault, kDoubleDefault},
    };
    for (const auto& c : cases) {
        // A null entry writes the section without the key, which must read just like a blank
        // value.
        WriteText(path, c.stored ? std::string("[S]\r\nk=") + c.stored + "\r\n" : "[S]\r\n");
        const std::string label = c.stored ? c.stored : "(missing)";
        // The file has S and k; asking for s and K shows that names are matched without case.
        EXPECT_EQ(file.ReadBool(L"s", L"K", kDefault), c.asBool) << label;
        if (!c.stored || std::string(c.stored).find_first_not_of(' ') == std::string::npos) {
            // Asking again with true as the default proves that the default is handed back, not a
            // fixed false.
            EXPECT_TRUE(file.ReadBool(L"S", L"k", true)) << label;
            EXPECT_EQ(file.ReadString(L"S", L"k", L"dflt"), L"dflt") << label;
            EXPECT_EQ(file.ReadFloat(L"S", L"k", 2.5f), 2.5f) << label;
        }
        EXPECT_EQ(file.ReadInt(L"S", L"k", kIntDefault), c.asInt) << label;
        EXPECT_DOUBLE_EQ(file.ReadDouble(L"S", L"k", kDoubleDefault), c.asDouble) << label;
    }
}

TEST(IniFile, TypedValuesRoundTrip)
{
    TempHome home;
    const IniFile file(home.path() / "Config.ini");
    // The list includes the smallest and largest doubles and 0.1 + 0.2, which needs all 17 digits
    // to read back exactly.
    for (const double value : {0.0, -0.0, 1.0 / 3.0, 47.123456, -122.4194155, 6378137.0, 1e-9, -1e300,
                               -45678901.234567, 0.1 + 0.2, 5e-324, 1.7976931348623157e308}) {
        ASSERT_TRUE(file.WriteDouble(L"D", L"v", value));
        // The default 42 is not among the written values, so a failed read cannot pass as a match.
        // The bool loop uses the opposite value for the same reason.
        EXPECT_EQ(file.ReadDouble(L"D", L"v", 42.0), value) << file.ReadString(L"D", L"v", L"");
    }
    for (const float value : {0.1f, 0.75f, -3.25f, 59.99f, 16777215.0f, 1.0f / 3.0f, 51.04293f}) {
        ASSERT_TRUE(file.WriteFloat(L"F", L"v", value));
        EXPECT_EQ(file.ReadFloat(L"F", L"v", 42.0f), value) << file.ReadString(L"F", L"v", L"");
    }
    for (const int value : {0, -1, 1400, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(file.WriteInt(L"I", L"v", value));
        EXPECT_EQ(file.ReadInt(L"I", L"v", 42), value);
    }
    for (const bool value : {true, false}) {
        ASSERT_TRUE(file.WriteBool(L"B", L"v", value));
        EXPECT_EQ(file.ReadBool(L"B", L"v", !value), value);
    }
    // These need a character outside the 16-bit range, backslashes kept as they are, and a split
    // at the first equals sign only.
    const std::wstring texts[] = {L"Caf\u00e9 \u5317 \U0001F30A", L"C:\\Charts\\S57", L"x=y"};
    for (const auto& text : texts) {
        ASSERT_TRUE(file.WriteString(L"T", L"v", text));
        EXPECT_EQ(file.ReadString(L"T", L"v", L""), text);
    }
    // Kept whole in the file, read back cut to 255 characters.
    const std::wstring longText = std::wstring(250, L'a') + std::wstring(50, L'\u00e9');
    ASSERT_TRUE(file.WriteString(L"T", L"long", longText));
    // The limit counts characters, not bytes: 250 a's and five accented letters come back. Each
    // accented letter takes two bytes in the file, so a limit of 255 bytes would have kept only
    // two of them.
    EXPECT_EQ(file.ReadString(L"T", L"long", L""), longText.substr(0, 255));
    std::string stored = "long=" + std::string(250, 'a');
    for (int i = 0; i < 50; ++i)
        stored += "\xC3\xA9";
    EXPECT_NE(ReadText(file.Path()).find(stored + "\r\n"), std::string::npos);
}

TEST(IniFile, ReadsWindowsAnsiTexts)
{
    TempHome home;
    const fs::path path = home.path() / "Config.ini";
    // The bytes E9, 80 and B0 do not form valid UTF-8 here, so the text is read as Windows-1252.
    // There 80 is the euro sign, where Latin-1 has a control character.
    WriteText(path, "[S]\r\nk=Caf\xE9 \x80 5\xB0\r\n");
    EXPECT_EQ(IniFile(path).ReadString(L"S", L"k", L""), L"Caf\u00e9 \u20ac 5\u00b0");
}

TEST(IniFile, OpenKeepsThePathOfAMissingFile)
{
    TempHome home;
    const fs::path path = home.path() / "Config.ini";
    IniFile file;
    // Open reports the missing file but remembers the path, so reads give the default and the
    // first write creates the file.
    EXPECT_FALSE(file.Open(path));
    EXPECT_EQ(file.Path(), path);
    EXPECT_EQ(file.ReadInt(L"S", L"k", 5), 5);
    ASSERT_TRUE(file.WriteInt(L"S", L"k", 6));
    EXPECT_TRUE(file.Open(path));
    EXPECT_EQ(file.ReadInt(L"S", L"k", 5), 6);
    // The path exists but is a folder, which does not count as a file to open.
    EXPECT_FALSE(file.Open(home.path()));
}

TEST(IniFile, WritersReportAReadOnlyFile)
{
    TempHome home;
    const fs::path path = home.path() / "Config.ini";
    WriteText(path, "[S]\r\nk=1\r\n");
    fs::permissions(path, fs::perms::owner_read);
    const IniFile file(path);
    EXPECT_FALSE(file.WriteInt(L"S", L"k", 2));
    EXPECT_FALSE(file.WriteString(L"S", L"new", L"x"));
    // The refused write must leave the old value readable; read-only stops the writers, not the
    // readers.
    EXPECT_EQ(file.ReadInt(L"S", L"k", 0), 1);
    EXPECT_FALSE(file.WriteString(L"S", L"bad", L"two\nlines"));
}
