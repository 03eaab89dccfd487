/*
 * Exercises three services around chart cells: loading the S-57 class catalogue, turning GDAL
 * errors into reports or an exception, and purging a cache folder down to its .S57 files. The
 * folders to be refused or purged are temporary, so the real catalogue is only read from. The
 * catalogue location sits in the process-wide GDAL option S57_CSV, which outlives the test that
 * sets it.
 */
#include "S57CellFixtures.h"
#include "support/TempFolder.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/SencCacheFolder.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(S57ClassRegistrar, LoadsOnlyCompleteCataloguesAndKeepsTheFirst)
{
    TempFolder broken("registrar");
    EXPECT_FALSE(S57CatalogueLoads(broken.path()));  // no tables
    EXPECT_EQ(MissingS57Tables(broken.path()), "s57objectclasses.csv, s57attributes.csv");
    fs::copy_file(kCatalogue / "s57objectclasses.csv", broken / "s57objectclasses.csv");
    EXPECT_FALSE(S57CatalogueLoads(broken.path()));  // no attribute table
    EXPECT_EQ(MissingS57Tables(broken.path()), "s57attributes.csv");
    broken.Write("s57attributes.csv", "not a catalogue\n");
    EXPECT_FALSE(S57CatalogueLoads(broken.path()));
    EXPECT_TRUE(S57CatalogueLoads(kCatalogue));
    EXPECT_EQ(MissingS57Tables(kCatalogue), "");

    // A return of 0 means success, and it is also what a later call gets, so the return value
    // cannot show which folder is in use.
    EXPECT_EQ(InitS57ClassRegistrar(kCatalogue), 0);
    ASSERT_TRUE(S57ClassRegistrarLoaded());
    TempFolder second("registrar2");
    for (const char* table : {"s57objectclasses.csv", "s57attributes.csv"})
        fs::copy_file(kCatalogue / table, second / table);
    EXPECT_EQ(InitS57ClassRegistrar(second.path()), 0);
    // The second folder is just as complete, so only the rule that the first load wins keeps
    // S57_CSV unchanged.
    EXPECT_EQ(fs::path(CPLGetConfigOption("S57_CSV", "")), kCatalogue);
}

TEST(S57ErrorHandler, FormatsReportsAndUnwindsAfterAFatalOne)
{
    struct Case { CPLErr errorClass; const char* report; };
    const Case cases[] = {
        {CE_Debug, " text"},
        {CE_Warning, "   Warning 7: text\n"},
        {CE_Failure, "   ERROR 7: text\n"},
        {CE_Fatal, "   ERROR 7: text\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatS57ErrorReport(c.errorClass, 7, "text"), c.report) << c.errorClass;

    // GDAL aborts after a fatal report unless the handler leaves it.
    S57ErrorHandlerScope scope;
    EXPECT_NO_THROW(CPLError(CE_Failure, CPLE_AppDefined, "not fatal"));
    EXPECT_THROW(CPLError(CE_Fatal, CPLE_AppDefined, "fatal"), S57ReaderFatalError);
}

TEST(PurgeSencCache, KeepsOnlySencFilesAndFollowsNoLinkOut)
{
    TempFolder senc("senc"), outside("outside");
    for (const char* name : {"CELL01.S57", "CELL01.000", "CELL01.001", "cell02.s57", ".hidden", "sub/CELL03.000",
                             "sub/CELL03.S57"}) {
        fs::create_directories((senc / name).parent_path());
        senc.Write(name, "x");
    }
    // A file without write permission must go as well.
    fs::permissions(senc / "CELL01.000", fs::perms::owner_read);
    outside.Write("keep.000", "kept");
    fs::create_directory_symlink(outside.path(), senc / "linked");
    // Removing alias.000 has to remove the link itself, while the file it points to stays.
    fs::create_symlink(outside / "keep.000", senc / "alias.000");

    PurgeSencCache(senc.path());

    std::vector<std::string> left;
    // The iterator does not descend into directory links, and is_directory() follows them, so
    // "linked" is not listed whether or not it survives.
    for (auto it = fs::recursive_directory_iterator(senc.path()); it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_directory()) left.push_back(fs::relative(it->path(), senc.path()).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"CELL01.S57", "sub/CELL03.S57"}));
    EXPECT_EQ(outside.Read("keep.000"), "kept");
    PurgeSencCache(senc / "missing");  // nothing to do
}
