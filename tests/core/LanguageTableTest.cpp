/*
 * Writes small language files into temporary folders and checks how their lines come back as
 * numbered entries, as bytes, as wide text and as a length-limited buffer. The first tests read
 * through a local LanguageStrings; the later ones go through LoadLanguage, which fills the global
 * LanguageTable and the UnitSuffix strings. Those globals outlive a test, so each test that reads
 * them first loads a language of its own.
 */
#include "core/LanguageTable.h"

#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A language file of `count` lines "<prefix> N", with the unit words at 333-335.
std::string LanguageFile(const std::string& prefix, int count)
{
    std::string text;
    for (int n = 0; n < count; ++n) {
        // Entries count from 0, so a count of 336 is the smallest that holds all three unit words.
        if (n == 333)
            text += prefix + " h\n";
        else if (n == 334)
            text += prefix + " min\n";
        else if (n == 335)
            text += prefix + " s\n";
        else
            text += prefix + " " + std::to_string(n) + "\n";
    }
    return text;
}

} // namespace

TEST(LanguageTable, LinesBecomeEntries)
{
    TempHome scratch;
    const fs::path file = scratch.path() / "lines.txt";
    // CR-LF and LF line ends, an empty line, UTF-8, a stray Windows-1252
    // byte, and a last line without a line end.
    WriteText(file, "zero\nun\r\n\nd\xc3\xa9j\xc3\xa0\ncaf\xe9\r\nlast");
    LanguageStrings table;
    ASSERT_TRUE(table.Load(file));
    struct Case {
        int n;
        const char* text;
        const wchar_t* wide;
    };
    // The lone byte 0xE9 in entry 4 is not valid UTF-8 and is expected as Windows-1252, while
    // entry 3 of the same file decodes as UTF-8. One bad line must not change how the others are
    // read.
    const Case cases[] = {
        {0, "zero", L"zero"},          {1, "un", L"un"},
        {2, "", L""},                  {3, "d\xc3\xa9j\xc3\xa0", L"d\u00e9j\u00e0"},
        {4, "caf\xe9", L"caf\u00e9"},  {5, "last", L"last"},
    };
    ASSERT_EQ(table.Size(), std::size(cases));
    for (const auto& c : cases) {
        // Text keeps the bytes of the file, so it still holds the raw 0xE9 that Wide turns into a
        // character.
        EXPECT_EQ(table.Text(c.n), c.text) << c.n;
        EXPECT_EQ(table.Wide(c.n), c.wide) << c.n;
        EXPECT_EQ(table.Buffer(c.n), c.wide) << c.n;
        // The length counts wide characters, not bytes: entry 3 has 6 bytes but a length of 4.
        EXPECT_EQ(table.Entry(c.n).length, static_cast<int>(std::wcslen(c.wide))) << c.n;
    }
}

TEST(LanguageTable, MissingLinesAreEmpty)
{
    TempHome scratch;
    WriteText(scratch.path() / "two.txt", "one\ntwo\n");
    LanguageStrings table;
    ASSERT_TRUE(table.Load(scratch.path() / "two.txt"));
    // The line end after "two" closes entry 1 and does not open an empty entry 2.
    EXPECT_EQ(table.Size(), 2u);
    // Index 2 is the first one past the end; -1 and 1 << 30 lie far from any valid entry, and must
    // give empty text too.
    for (int n : {-1, 2, 335, 1 << 30}) {
        EXPECT_EQ(table.Text(n), "") << n;
        EXPECT_EQ(table.Wide(n), L"") << n;
        EXPECT_EQ(table.Buffer(n), L"") << n;
        EXPECT_EQ(table.Entry(n).length, 0) << n;
    }
    EXPECT_EQ(LanguageStrings().Text(0), "");
}

TEST(LanguageTable, LongLineAndByteOrderMark)
{
    TempHome scratch;
    const std::string longLine(300, 'x');
    WriteText(scratch.path() / "long.txt", "\xef\xbb\xbfhead\n" + longLine + "\n");
    LanguageStrings table;
    ASSERT_TRUE(table.Load(scratch.path() / "long.txt"));
    EXPECT_EQ(table.Wide(0), L"\ufeffhead"); // a byte-order mark stays in entry 0
    EXPECT_EQ(table.Wide(1).size(), 300u);
    // Buffer and Entry stop at 259 characters, while Wide still returns the full 300.
    EXPECT_EQ(table.Buffer(1), std::wstring(259, L'x'));
    EXPECT_EQ(table.Entry(1).length, 259);
}

TEST(LanguageTable, LoadLanguageReplacesTableAndSuffixes)
{
    TempHome program;
    const fs::path languages = program.path() / "Data" / "Languages";
    WriteText(languages / "English.txt", LanguageFile("en", 400));
    // This file is shorter than the English one, so an entry left over from the first load would
    // show at index 399.
    WriteText(languages / "Francais.txt", LanguageFile("fr", 336));

    ASSERT_TRUE(LoadLanguage(program.path(), "English"));
    EXPECT_EQ(LanguageTable.Size(), 400u);
    EXPECT_EQ(LanguageTable.Text(7), "en 7");
    // The suffixes run against the file order: UnitSuffix1 comes from entry 335, UnitSuffix2 from
    // 334 and UnitSuffix3 from 333, each with a space put in front.
    EXPECT_EQ(UnitSuffix1, L" en s");
    EXPECT_EQ(UnitSuffix2, L" en min");
    EXPECT_EQ(UnitSuffix3, L" en h");

    ASSERT_TRUE(LoadLanguage(program.path(), "Francais"));
    EXPECT_EQ(LanguageTable.Size(), 336u);
    EXPECT_EQ(LanguageTable.Text(7), "fr 7");
    EXPECT_EQ(LanguageTable.Text(399), ""); // nothing of English remains
    EXPECT_EQ(UnitSuffix1, L" fr s");

    // A missing file leaves everything as it was.
    EXPECT_FALSE(LoadLanguage(program.path(), "Spanish"));
    EXPECT_EQ(LanguageTable.Text(7), "fr 7");
    EXPECT_EQ(UnitSuffix3, L" fr h");
}

TEST(LanguageTable, LanguageNameMustBeABareFileName)
{
    TempHome program;
    const fs::path data = program.path() / "Data";
    WriteText(data / "Languages" / "English.txt", LanguageFile("en", 336));
    // The targets of the "../" names really exist, so a refusal cannot come from a missing file,
    // and their "bad" prefix would show in entry 0 if one were loaded.
    WriteText(data / "Escaped.txt", LanguageFile("bad", 336));
    WriteText(program.path() / "Other" / "Escaped.txt", LanguageFile("bad", 336));
    fs::create_directories(data / "Languages" / "Folder.txt");
    ASSERT_TRUE(LoadLanguage(program.path(), "English"));

    // The explicit length 9 keeps the null and the "x" after it; cut at the null, the name would
    // be "English" and would load.
    const std::string refused[] = {"../Escaped", "..\\Escaped", "../../Other/Escaped",
                                   (program.path() / "Other" / "Escaped").string(),
                                   "", ".", "..", std::string("English\0x", 9), "Folder"};
    for (const auto& name : refused) {
        EXPECT_FALSE(LoadLanguage(program.path(), name)) << name;
        EXPECT_EQ(LanguageTable.Text(0), "en 0") << name;
    }
}

TEST(LanguageTable, ShortFileGivesEmptyUnitWords)
{
    TempHome program;
    WriteText(program.path() / "Data" / "Languages" / "Short.txt", "only\n");
    ASSERT_TRUE(LoadLanguage(program.path(), "Short"));
    // Entry 335 does not exist here, so its empty text leaves just the leading space, and the load
    // still succeeds.
    EXPECT_EQ(UnitSuffix1, L" ");
    EXPECT_EQ(UnitSuffix3, L" ");
    EXPECT_EQ(LanguageTable.Wide(333), L"");
}
