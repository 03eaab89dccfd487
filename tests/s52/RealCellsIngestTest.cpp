// Real producers' cells with their updates: the objects a chart ingests
// through the shipped library, class by class, are the ones with a
// geometry that ogrinfo reads with the updates applied (deleted objects
// gone, added ones there).
#include "charts/ChartViewPort.h"
#include "core/Projections.h"
#include "RenderFixture.h"
#include "s52/S52plib.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "vector/S57ChartDriver.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/SencCacheFolder.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using render_test::OpenCellChart;
using Counts = std::map<std::string, int>;

// Features with a geometry, per class: one without (a collection, or an
// object whose spatial records an update took away) has nothing to draw.
Counts OgrCounts(const std::filesystem::path& cell)
{
    int status = -1;
    // Asks ogrinfo for all layers, with a one-line summary per geometry and the update files
    // applied. The path stands in single quotes, so it must not contain one.
    const std::string out = CommandOutput(
        "ogrinfo -ro -al -geom=SUMMARY -oo UPDATES=APPLY '" + cell.string() + "' 2>/dev/null", &status);
    Counts counts;
    std::istringstream in(out);
    std::string feature;
    // Matches a geometry summary such as two spaces, POINT and a colon. Attribute lines have a
    // type in parentheses before their value, so they do not match.
    const std::regex geometry("^  [A-Z][A-Z ]* : ");
    for (std::string line; std::getline(in, line);) {
        // The prefix is 11 characters long, so a line starting OGRFeature(DEPARE) yields DEPARE. A
        // new feature line overwrites a name still pending, and thus an object without geometry is
        // not counted.
        if (line.rfind("OGRFeature(", 0) == 0)
            feature = line.substr(11, line.find(')') - 11);
        else if (!feature.empty() && std::regex_search(line, geometry)) {
            // DSID describes the data set and is no chart object. Clearing the name keeps a
            // feature from being counted twice.
            if (feature != "DSID") ++counts[feature];
            feature.clear();
        }
    }
    return counts;
}

// Walks each linked list of rules in the chart. The same object can hang in more than one list, so
// the set of pointers lets it count once.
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

// Goes over the union of both class sets, so a class found on one side only is reported with 0 for
// the other. An empty text means that the counts agree.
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

// Pixels of a 400 x 400 picture of the chart's extent in one of the five
// depth-band colours.
int DepthPixels(S52plib& lib, s57chart& chart, const ChartExtent& e)
{
    constexpr int W = 400, H = 400;
    ChartViewPort vp;
    vp.centreLat = (e.southLat + e.northLat) / 2;
    vp.centreLon = (e.westLon + e.eastLon) / 2;
    double east = 0, north = 0;
    // Projects the north-east corner relative to the centre, which gives half the extent in
    // metres.
    LatLonToSimpleMercator(e.northLat, e.eastLon, vp.centreLat, vp.centreLon, east, north);
    // The smaller scale wins so that the whole extent fits: halves of 2000 m and 1000 m give 0.1
    // and 0.2 pixels per metre, and 0.1 is taken. The floor of 1 m avoids a division by zero for
    // an extent without width or height.
    vp.viewScalePpm = std::min(W / 2 / std::max(east, 1.0), H / 2 / std::max(north, 1.0));
    vp.pixWidth = W;
    vp.pixHeight = H;
    vp.rect = {0, 0, W, H};
    vp.box.Set(e.southLat, e.westLon, e.northLat, e.eastLon);
    vp.valid = vp.valid2 = true;
    vp.chartScale = 20000;
    gfx::Canvas target(gfx::Bitmap::Create({W, H}));
    target.BeginDraw();
    target.Clear({1, 1, 1, 1});
    EXPECT_TRUE(RenderS57ChartRegion(chart, target, vp, VOSKRegion(0, 0, W, H)));
    target.EndDraw();
    // A set, because bands may share a colour and a pixel must still count once.
    std::set<uint32_t> depths;
    for (const char* token : {"DEPIT", "DEPVS", "DEPMS", "DEPMD", "DEPDW"}) {
        const S52RgbColour& c = lib.store.GetRgbColour(token, lib.ColourTableIndex);
        depths.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
    int n = 0;
    // The mask drops the alpha byte, leaving red, green and blue packed as in the set.
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            n += depths.count(target.TargetBitmap().PixelAt(x, y) & 0xffffff) > 0;
    return n;
}

TEST(RealCellsIngest, EveryClassCountMatchesOgrinfoWithTheUpdatesApplied)
{
    SKIP_WITHOUT_REAL_DATA("s57");
    if (!ToolExists("ogrinfo")) GTEST_SKIP() << "ogrinfo missing";
    const std::filesystem::path catalogue = CORVANE_SOURCE_DIR "/Data/Enc";
    // Checked before the registrar is set up, so a checkout without the tables skips instead of
    // failing.
    if (!S57CatalogueLoads(catalogue)) GTEST_SKIP() << "no S-57 tables in Data/Enc (scripts/setup)";
    InitS57ClassRegistrar(catalogue);
    S52plib lib(catalogue / "S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    // DepthPixels looks up its colours in the current table, so the scheme is chosen before any
    // cell is drawn.
    lib.SetColourScheme(L"DAY");

    std::vector<std::filesystem::path> cells = {RealDataFile("s57/US4MD81M/US4MD81M.000"),
                                                RealDataFile("s57/AA500006/ENC_ROOT/AA500006.000")};
    for (const auto& e : std::filesystem::directory_iterator(RealDataFile("s57/ECDIS_Chart_1")))
        if (e.path().extension() == ".000") cells.push_back(e.path());
    // Directory order is unspecified. Sorting from the third entry on makes the run repeatable and
    // leaves the two named cells first.
    std::sort(cells.begin() + 2, cells.end());
    ASSERT_EQ(cells.size(), 6u);

    // The SENC files made on opening go here and not beside the cells.
    TempFolder senc("realsenc");
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.filename().string());
        const Counts ogr = OgrCounts(cell);
        ASSERT_FALSE(ogr.empty());
        std::unique_ptr<ChartBase> chart = OpenCellChart(lib, cell, senc.path());
        ASSERT_TRUE(chart);
        EXPECT_EQ(Differences(ChartCounts(static_cast<s57chart&>(*chart)), ogr), "");

        // Drawn over its extent: the depth areas show in their colours.
        ChartExtent extent;
        ASSERT_TRUE(chart->GetChartExtent(extent));
        // A cell without depth areas has no such colours to look for. The bound of 2000 is 1.25 %
        // of the 160000 pixels.
        if (ogr.count("DEPARE")) {
            EXPECT_GT(DepthPixels(lib, static_cast<s57chart&>(*chart), extent), 2000);
        }
    }
}

}  // namespace
