/*
 * Pins down the text rules for file names, paths and small string edits. Tables of names go
 * through the narrow functions and then, widened, through their wide twins, so both widths must
 * give the same answer. Path tests cover the change from backslash text to native paths and the
 * encodings on the way. The last test covers replacing, escaping and splitting of plain strings.
 */
#include "core/FileNames.h"
#include "core/StringEditing.h"

#include <gtest/gtest.h>

TEST(FileNames, PartsOfNames)
{
    // The extension is whatever follows the last dot, even a dot in a folder name, and the whole
    // text when there is no dot. FileTitle cuts the folders off first: "C:\\x.y\\name" has the
    // extension "y\\name" but the title "name".
    struct Case { const char* name; const char* extension; const char* stripped;
                  const char* fileName; const char* title; };
    const Case cases[] = {
        { "track.gpx",        "gpx",       "track",        "track.gpx", "track" },
        { "README",           "README",    "README",       "README",    "README" },
        { "C:\\dir.old\\file", "old\\file", "C:\\dir",     "file",      "file" }, // last dot wins
        { "a.b.grb",          "grb",       "a.b",          "a.b.grb",   "a.b" },
        { "C:\\x\\name.ext",  "ext",       "C:\\x\\name",  "name.ext",  "name" },
        { "C:\\x.y\\name",    "y\\name",   "C:\\x",        "name",      "name" },
        { "C:\\dir\\",        "C:\\dir\\", "C:\\dir\\",    "",          "" },
        { "C:\\a\\b.txt",     "txt",       "C:\\a\\b",     "b.txt",     "b" },
        { "/home/u/gfs.grb2.bz2", "bz2",   "/home/u/gfs.grb2", "gfs.grb2.bz2", "gfs.grb2" },
        { "Data/Languages\\En.txt", "txt", "Data/Languages\\En", "En.txt", "En" }, // mixed
        { "dir/",             "dir/",      "dir/",         "",          "" },
        { ".hidden",          "hidden",    "",             ".hidden",   "" },
        { "name.",            "",          "name",         "name.",     "name" },
        { "",                 "",          "",             "",          "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetExtension(c.name), c.extension) << c.name;
        EXPECT_EQ(StripExtension(c.name), c.stripped) << c.name;
        EXPECT_EQ(FileNameOf(c.name), c.fileName) << c.name;
        EXPECT_EQ(FileTitle(c.name), c.title) << c.name;
        // The wide twins follow the same rules.
        const std::wstring wide(c.name, c.name + std::char_traits<char>::length(c.name));
        // Widening char by char is enough because the table is plain ASCII; the accented title
        // after the loop covers the rest.
        const auto widen = [](const char* s) {
            return std::wstring(s, s + std::char_traits<char>::length(s));
        };
        EXPECT_EQ(GetExtensionW(wide), widen(c.extension)) << c.name;
        EXPECT_EQ(StripExtensionW(wide), widen(c.stripped)) << c.name;
        EXPECT_EQ(FileNameOfW(wide), widen(c.fileName)) << c.name;
        EXPECT_EQ(FileTitleW(wide), widen(c.title)) << c.name;
    }
    EXPECT_EQ(FileTitleW(L"C:\\Cartes\\\u00C9t\u00E9.kap"), L"\u00C9t\u00E9");
}

TEST(FileNames, PathsFromText)
{
    const std::filesystem::path data = "/tmp/data";
    // A leading backslash becomes the root here, whereas JoinPath drops it. Appending a rooted
    // path with the / operator would discard the data folder altogether.
    EXPECT_EQ(ToPath("\\Config\\Config.ini"), std::filesystem::path("/Config/Config.ini"));
    EXPECT_EQ(ToPath(L"Data\\Languages/\u00C9.txt"),
              std::filesystem::path("Data/Languages/\xC3\x89.txt"));
    EXPECT_EQ(JoinPath(data, "\\Config\\Config.ini"), data / "Config" / "Config.ini");
    EXPECT_EQ(JoinPath(data, L"Config/Log.txt"), data / "Config" / "Log.txt");
    // An empty name must give the folder itself. Plain data / "" would add a trailing slash and
    // compare unequal.
    EXPECT_EQ(JoinPath(data, ""), data);
    EXPECT_EQ(PathToText(data / "\xC3\x89t\xC3\xA9"), "/tmp/data/\xC3\x89t\xC3\xA9");
    EXPECT_EQ(PathToWide(data / "\xC3\x89t\xC3\xA9"), L"/tmp/data/\u00C9t\u00E9");
    // A lone E9 byte is not valid UTF-8, so the name is read as one byte per character instead of
    // failing.
    EXPECT_EQ(PathToWide("caf\xE9"), L"caf\u00E9"); // a Latin-1 name still reads
}

TEST(FileNames, BareNamesInBothWidths)
{
    struct Case { std::string name; bool bare; };
    // The last name is built with an explicit length of 6 to keep its embedded zero; a plain
    // literal would end at "Name" and count as bare. Backslashes are refused as well as slashes,
    // although Linux allows them in names.
    const Case cases[] = {
        { "First 31.7", true },
        { "...", true },             // only "." and ".." name folders
        { ".hidden", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../Escaped", false },
        { "..\\Escaped", false },
        { "Folder/", false },
        { std::string("Name\0x", 6), false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBareFileName(std::string_view(c.name)), c.bare) << c.name;
        const std::wstring wide(c.name.begin(), c.name.end());
        EXPECT_EQ(IsBareFileName(std::wstring_view(wide)), c.bare) << c.name;
    }
}

TEST(StringEditing, ReplaceEscapeAndSplit)
{
    EXPECT_EQ(EscapeAmpersands("a&b&&c"), "a%26b%26%26c");
    EXPECT_EQ(EscapeAmpersands(""), "");

    struct Replace { const char* text; const char* from; const char* to; const char* result; };
    // Matches are taken left to right without overlap, and the result is not scanned again: "aaaa"
    // with aa to a gives "aa", not "a". An empty search text would match everywhere, so it leaves
    // the text alone.
    const Replace replaces[] = {
        { "aaa", "a", "aa", "aaaaaa" },   // inserted text is never searched again
        { "aaa", "", "x", "aaa" },        // empty search text
        { "abcabc", "bc", "", "aa" },
        { "aaaa", "aa", "a", "aa" },
        { "", "a", "b", "" },
        { "x", "xyz", "q", "x" },
    };
    for (const auto& r : replaces) {
        EXPECT_EQ(ReplaceAll(r.text, r.from, r.to), r.result) << r.text << " " << r.from;
        std::string inPlace = r.text;
        ReplaceAllInPlace(inPlace, r.from, r.to);
        EXPECT_EQ(inPlace, r.result);
    }

    using V = std::vector<std::string>;
    struct Split { const char* text; V pieces; };
    // The separator ends a piece rather than standing between two, so nothing follows a final
    // comma: "a,b," gives two pieces and "," gives one empty piece. Empty pieces before a comma
    // are kept.
    const Split splits[] = {
        { "a,b,,c", V{ "a", "b", "", "c" } },
        { "a,b,", V{ "a", "b" } },
        { "", V{} },
        { ",", V{ "" } },
        { ",,", V{ "", "" } },
        { ",a", V{ "", "a" } },
        { "abc", V{ "abc" } },
    };
    for (const auto& s : splits)
        EXPECT_EQ(SplitString(s.text, ','), s.pieces) << s.text;
}
