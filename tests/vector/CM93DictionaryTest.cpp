/*
 * Checks the dictionary loader and the folder searches that lead to it, using small text files
 * written below a temporary folder. The first two tests call Load on a folder and compare the
 * stored names, geometry numbers and type letters; the third goes from a chart path through the
 * searches to a loaded dictionary. Files written by a test stay in place for its later steps, so
 * the order of writes and loads matters.
 */
#include "fixtures/CM93TreeWriter.h"
#include "vector/CM93Dictionary.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using cm93test::WriteText;

namespace {

class CM93DictionaryTest : public ::testing::Test {
protected:
    // Must stay before root: members are initialised in declaration order, and root reads
    // temp.path().
    TempFolder temp{"dict"};
    fs::path root = temp.path();
};

}  // namespace

TEST_F(CM93DictionaryTest, FilesAndLinesAsTheLoaderReadsThem)
{
    WriteText(root / "CM93OBJ.DIC", "DEPARE|3|A|x\r\nCOALNE|1|L\nLIGHTS|4|P\nBOYLAT|4|P\nEMPTY0|5|\n"
                                    "NEGATV|-2|A\nHUGE00|70000|A\n");
    // A decoy: had this file been read, index 9 would raise max_class_index above the 5 expected
    // below.
    WriteText(root / "cm93obj.dic", "OTHER0|9|A\n");
    WriteText(root / "ATTRLUT.DIC", ";comment|99|\nDRVAL1|7|a|b|c|aFLOAT  \nOBJNAM|2|a|b|c|aSTRING\n"
                                    "lower0|3|a|b|c|afloat\nCOLMAR|4|a|b|c|aBYTE\nLISTED|5|a|b|c|aLIST\n");
    WriteText(root / "CM93ATTR.DIC", "NOTUSE|40|aLONG\n");
    CM93Dictionary d;
    ASSERT_TRUE(d.Load(root));
    EXPECT_EQ(d.ok, 1);
    EXPECT_EQ(d.path, root.string() + "/");

    // Upper-case class file; the index beyond 65535 and the negative one are skipped.
    EXPECT_EQ(d.max_class_index, 5);
    // Indexes 0 and 2 have no line and keep the filler name; index 4 appears twice and ends as
    // BOYLAT.
    const std::vector<std::string> names = {"NULLNM", "COALNE", "NULLNM", "DEPARE", "BOYLAT", "EMPTY0"};
    EXPECT_EQ(d.class_names, names);
    EXPECT_EQ(d.class_geom, (std::vector<int>{-1, 2, -1, 3, 1, -1}));  // later line wins; empty letter -1

    // ATTRLUT read, CM93ATTR not; the comment's index does not count.
    EXPECT_EQ(d.max_attr_index, 7);
    EXPECT_EQ(d.AttrName(7), "DRVAL1");
    // Read by index: aSTRING at 2 gives S, aBYTE at 4 B, aLIST at 5 L, and aFLOAT at 7 R despite
    // its trailing blanks. Lower-case afloat at 3 is not recognised and stays ? like the gaps at
    // 0, 1 and 6.
    EXPECT_EQ(std::string(d.attr_types.begin(), d.attr_types.end()), "??S?BL?R");
    EXPECT_EQ(d.AttrName(6), "NULLNM");
}

TEST_F(CM93DictionaryTest, TheOtherLayoutAndMissingFiles)
{
    CM93Dictionary none;
    EXPECT_FALSE(none.Load(root));
    WriteText(root / "cm93obj.dic", "DEPARE|1|A\n");
    CM93Dictionary noAttributes;
    EXPECT_FALSE(noAttributes.Load(root));

    WriteText(root / "cm93attr.dic", "; comment\nDRVAL1|7|aFLOAT\nTWOFLD|9\nVALSOU|3|aWORD10\r\n");
    CM93Dictionary d;
    ASSERT_TRUE(d.Load(root));
    EXPECT_EQ(d.ClassName(1), "DEPARE");
    EXPECT_EQ(d.max_attr_index, 9);  // the two-field line counts but stores nothing
    EXPECT_EQ(d.AttrName(9), "NULLNM");
    EXPECT_EQ(d.AttrType(7), 'R');
    EXPECT_EQ(d.AttrType(3), 'W');

    WriteText(root / "empty" / "CM93OBJ.DIC", "");
    WriteText(root / "empty" / "ATTRLUT.DIC", "A|1|||a|aBYTE\n");
    CM93Dictionary empty;
    EXPECT_FALSE(empty.Load(root / "empty"));
}

TEST_F(CM93DictionaryTest, SearchesAlongTheChartPathAndThroughTheTree)
{
    EXPECT_EQ(CM93CandidateFolders("/a/b/c"), (std::vector<std::string>{"/", "/a/", "/a/b/", "/a/b/c/"}));

    const fs::path tree = root / "Charts" / "CM93";
    const fs::path chart = tree / "00300000" / "A" / "00300000.A";
    cm93test::WriteBytes(chart, {1});
    cm93manager manager;
    EXPECT_FALSE(manager.Loadcm93Dictionary(chart));
    EXPECT_FALSE(manager.dict);

    // In the subfolder CM93ATTR of the block folder, and a nearer one in the root.
    cm93test::WriteDictionary(tree / "00300000" / "CM93ATTR", {{"ATTACH", 1, "A"}}, {{"SORDAT", 1, "aSTRING"}});
    EXPECT_EQ(cm93manager::FindDictAlongPath(chart)->ClassName(1), "ATTACH");
    cm93test::WriteDictionary(tree, {{"TREE00", 1, "A"}}, {{"SORDAT", 1, "aSTRING"}});
    // Both dictionaries now exist. The one further up the path wins over the one in the block
    // folder, in line with the candidate folders running from the root downwards.
    ASSERT_TRUE(manager.Loadcm93Dictionary(chart));
    EXPECT_EQ(manager.dict->ClassName(1), "TREE00");
    const CM93Dictionary* kept = manager.dict.get();
    EXPECT_TRUE(manager.Loadcm93Dictionary(chart));
    EXPECT_EQ(manager.dict.get(), kept);

    // The deep search finds a dictionary below a folder named CM93 ...
    const fs::path deep = root / "Data" / "cm93" / "tree";
    cm93test::WriteDictionary(root / "Data" / "cm93" / "dict" / "x", {{"DEEP00", 2, "P"}}, {{"SORDAT", 1, "aSTRING"}});
    fs::create_directories(deep);
    // The dictionary lies in a sibling branch, off the path to deep, so a walk along the path
    // alone would miss it.
    const auto found = FindAndLoadDictFromDir(deep / "");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ClassName(2), "DEEP00");
    // ... and gives up at once where the path does not name CM93.
    const fs::path plain = root / "Data" / "plain";
    fs::create_directories(plain);
    cm93test::WriteDictionary(plain / "below", {{"NEVER0", 1, "A"}}, {{"SORDAT", 1, "aSTRING"}});
    EXPECT_FALSE(FindAndLoadDictFromDir(plain / ""));
}
