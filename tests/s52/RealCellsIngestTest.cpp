// Real producers' cells with their updates: the objects a chart ingests
// through the shipped library, class by class, are the ones with a
// geometry that ogrinfo reads with the updates applied (deleted objects
// gone, added ones there).
#include "s52/S52plib.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "vector/S57ChartDriver.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/SencCacheFolder.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Counts = std::map<std::string, int>;

// Features with a geometry, per class: one without (a collection, or an
// object whose spatial records an update took away) has nothing to draw.
Counts OgrCounts(const std::filesystem::path& cell)
{
    int status = -1;
    const std::string out = CommandOutput(
        "ogrinfo -ro -al -geom=SUMMARY -oo UPDATES=APPLY '" + cell.string() + "' 2>/dev/null", &status);
    Counts counts;
    std::istringstream in(out);
    std::string feature;
    const std::regex geometry("^  [A-Z][A-Z ]* : ");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("OGRFeature(", 0) == 0)
            feature = line.substr(11, line.find(')') - 11);
        else if (!feature.empty() && std::regex_search(line, geometry)) {
            if (feature != "DSID") ++counts[feature];
            feature.clear();
        }
    }
    return counts;
}

Counts ChartCounts(const s57chart& chart)
{
    std::set<const S57Obj*> seen;
    Counts counts;
    for (const auto& lists : chart.rule_lists)
        for (ObjRazRules* head : lists)
            for (ObjRazRules* r = head; r; r = r->next)
                if (r->obj && seen.insert(r->obj).second)
                    ++counts[r->obj->class_acronym];
    return counts;
}

std::string Differences(const Counts& ours, const Counts& ogr)
{
    std::string text;
    std::set<std::string> classes;
    for (const auto& [c, n] : ours) classes.insert(c);
    for (const auto& [c, n] : ogr) classes.insert(c);
    for (const std::string& c : classes) {
        const int a = ours.count(c) ? ours.at(c) : 0, b = ogr.count(c) ? ogr.at(c) : 0;
        if (a != b) text += c + ": " + std::to_string(a) + " here, " + std::to_string(b) + " by ogrinfo\n";
    }
    return text;
}

TEST(RealCellsIngest, EveryClassCountMatchesOgrinfoWithTheUpdatesApplied)
{
    SKIP_WITHOUT_REAL_DATA("s57");
    if (!ToolExists("ogrinfo")) GTEST_SKIP() << "ogrinfo missing";
    const std::filesystem::path catalogue = CORVANE_SOURCE_DIR "/Data/Enc";
    if (!S57CatalogueLoads(catalogue)) GTEST_SKIP() << "no S-57 tables in Data/Enc (scripts/setup)";
    InitS57ClassRegistrar(catalogue);
    S52plib lib(catalogue / "S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    lib.SetColourScheme(L"DAY");

    std::vector<std::filesystem::path> cells = {RealDataFile("s57/US4MD81M/US4MD81M.000"),
                                                RealDataFile("s57/AA500006/ENC_ROOT/AA500006.000")};
    for (const auto& e : std::filesystem::directory_iterator(RealDataFile("s57/ECDIS_Chart_1")))
        if (e.path().extension() == ".000") cells.push_back(e.path());
    std::sort(cells.begin() + 2, cells.end());
    ASSERT_EQ(cells.size(), 6u);

    TempFolder senc("realsenc");
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.filename().string());
        const Counts ogr = OgrCounts(cell);
        ASSERT_FALSE(ogr.empty());
        SencFolder = senc.path();
        S57ChartDriver driver(&lib.Lookups());
        std::unique_ptr<ChartBase> chart = driver.NewChart();
        ASSERT_EQ(driver.Init(*chart, cell.wstring(), 1), 0);
        ASSERT_EQ(driver.Init(*chart, cell.wstring(), 0), 0);
        SencFolder.clear();
        EXPECT_EQ(Differences(ChartCounts(static_cast<s57chart&>(*chart)), ogr), "");
    }
}

}  // namespace
