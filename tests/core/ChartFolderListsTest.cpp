/*
 * Writes lists of chart folders as XML and reads them back, both through the per-format functions,
 * which work on global lists and on files under DataFolder/Config, and through the functions that
 * take a path. DataFolder has to be set and its Config folder created before the per-format
 * functions are called. The tests pin the exact layout, what the reader ignores, and that a
 * refused write leaves the old list readable. The last test has xmllint and Python's ElementTree
 * read the file too.
 */
#include "core/ChartFolderLists.h"
#include "core/Configuration.h"
#include "support/FileBytes.h"
#include "support/ShellCommand.h"
#include "support/TempHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

TEST(ChartFolderLists, WrittenLayout)
{
    TempHome home;
    DataFolder = home.path();
    fs::create_directories(home.path() / "Config");
    S57Folders = {"/charts/a & b/", "/charts/\"quoted\"/", "/charts/caf\xC3\xA9/"};
    ASSERT_TRUE(WriteS57FolderList());
    EXPECT_EQ(ReadText(home.path() / "Config" / "DirS57.xml"),
              std::string("<?xml version=\"1.0\"?>\n<Charts creator=\"Corvane\" xmlns:corvane=\"") +
                  CorvaneXmlNamespace +
                  "\">\n\t<dir path=\"/charts/a &amp; b/\" />\n\t<dir path=\"/charts/&quot;quoted&quot;/\" />\n"
                  "\t<dir path=\"/charts/caf\xC3\xA9/\" />\n</Charts>\n");
    // The global list is emptied after the copy is taken, so a reader that did nothing would fail
    // the comparison.
    const auto saved = S57Folders;
    S57Folders.clear();
    ReadS57FolderList();
    EXPECT_EQ(S57Folders, saved);
    EXPECT_FALSE(fs::exists(home.path() / "Config" / "DirCM93.xml"));  // lists never share a file

    // An empty list still produces a file, whose root element closes itself.
    Cm93Folders.clear();
    ASSERT_TRUE(WriteCm93FolderList());
    ReadCm93FolderList();
    EXPECT_TRUE(Cm93Folders.empty());
    EXPECT_NE(ReadText(home.path() / "Config" / "DirCM93.xml").find("/>"), std::string::npos);
}

TEST(ChartFolderLists, ReaderTakesOnlyChartsDirPath)
{
    TempHome home;
    struct Case {
        const char* text;
        std::vector<std::string> folders;
    };
    // The root must be Charts, and entries come from its direct dir children with a non-empty
    // path; the nested "/in/" is skipped. Text that does not parse gives no folders, even if a
    // complete entry came before the break.
    const Case cases[] = {
        {"<Charts><dir path=\"/a/\"/><dir/><dir path=\"\"/><dir path=\"/c/\"/></Charts>", {"/a/", "/c/"}},
        {"<Other><dir path=\"/a/\"/></Other>", {}},
        {"<Charts><dir path=\"/a/\"/>", {}},  // does not parse
        {"<Charts x=\"1\"><folder path=\"/z/\"/><dir path=\"/b/\" extra=\"2\"><dir path=\"/in/\"/></dir></Charts>",
         {"/b/"}},
    };
    const fs::path file = home.path() / "list.xml";
    for (const auto& c : cases) {
        WriteText(file, c.text);
        EXPECT_EQ(ReadFolderList(file), c.folders) << c.text;
    }
    EXPECT_TRUE(ReadFolderList(home.path() / "missing.xml").empty());
}

TEST(ChartFolderLists, FailedWriteKeepsTheList)
{
    TempHome home;
    const fs::path file = home.path() / "DirBsb.xml";
    ASSERT_TRUE(WriteFolderList(file, {"/one/"}));
    // The read-only mode has to make the second write fail, and "/one/" must still be there
    // afterwards.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(WriteFolderList(file, {"/two/"}));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFolderList(file), std::vector<std::string>{"/one/"});
    EXPECT_FALSE(WriteFolderList(home.path() / "no" / "such" / "DirBsb.xml", {"/x/"}));
}

// Independent readers take the written list back entry for entry.
TEST(ChartFolderLists, XmllintAndElementTreeReadTheWrittenList)
{
    if (!ToolExists("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    TempHome home;
    DataFolder = home.path();
    fs::create_directories(home.path() / "Config");
    PlexaFolders = {"/charts/a & b/", "/charts/it's \"here\"/", "/charts/\xC3\xA9t\xC3\xA9 <1>/"};
    ASSERT_TRUE(WritePlexaFolderList());
    const fs::path file = home.path() / "Config" / "DirPlexa.xml";
    // Starting at -1 makes the check fail if the command leaves the status unset.
    int status = -1;
    CommandOutput("xmllint --noout '" + file.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    // With "-" Python takes its program from standard input, so the file path becomes argv[1].
    // Writing to stdout.buffer keeps the UTF-8 bytes independent of the locale.
    const auto input = CommandOutputWithInput(
        "/usr/bin/python3 - '" + file.string() + "'",
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "sys.stdout.buffer.write(b''.join(d.get('path').encode() + b'\\n' for d in root.iter('dir')))\n");
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(SplitLines(*input), PlexaFolders);
}
