/*
 * Feeds hand-built SENC bytes to s57chart and checks what the load leaves in the rule lists, the
 * edge and node tables, the header fields and the return value. SmallCell assembles the main input
 * with SencTestWriter, and the tests hand such bytes over in a SencStream or, in one case, through
 * a real file. Look-ups have to be attached to a chart before its features are read, because a
 * class without one leaves no object. Listed flattens the rule lists so that the surviving objects
 * can be counted. The damage test cuts or overwrites the SmallCell bytes and counts again.
 */
#include "vector/SencStream.h"
#include "vector/SencTestWriter.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// The order is that of the lists, not of the file: display priority first, then table kind, then
// each chain from head to tail. An object inserted into two lists appears twice.
std::vector<S57Obj*> Listed(const s57chart& chart)
{
    std::vector<S57Obj*> objects;
    for (const auto& lists : chart.rule_lists)
        for (ObjRazRules* head : lists)
            for (ObjRazRules* r = head; r; r = r->next) objects.push_back(r->obj);
    return objects;
}

// A small cell: a light, a buoy, a beacon, an unknown class, a line with
// references to missing ids, an area without tessellation, the tables.
SencTestWriter SmallCell()
{
    SencTestWriter w;
    w.Header().Line("NAME=Test cell").Line("DATE000=20190305").Line("EDTN000=3").Line("SCALE=22000");
    w.Line("DATEUPD=20210714");
    w.Feature("LIGHTS", 1, 1, {}, "POINT").PointBlob(1, 1);
    w.Feature("BOYLAT", 2, 1, {}, "POINT").PointBlob(2, 2);
    w.Feature("BCNCAR", 3, 1, {}, "POINT").PointBlob(3, 3);
    w.Feature("BOYSPP", 4, 1, {}, "POINT").PointBlob(4, 4);  // no look-up: dropped
    // Six ids make two triples of node, edge, node: (1, 10, 99) and (77, 88, 2). The tables that
    // define these ids come later in the bytes, so they can be resolved only once the whole cell
    // has been read.
    w.Feature("COALNE", 5, 2, {}, "LINESTRING").LineBlob({}, -1000, 1000, -1000, 1000).References({1, 10, 99, 77, 88, 2});
    w.Feature("DEPARE", 6, 3, {}, "POLYGON");
    w.EdgeTable({{10, {0, 0, 100, 0}}, {11, {5, 5}}, {10, {0, 0, 50, 50, 100, 0}}});
    w.NodeTable({{1, -10, 0}, {2, 110, 0}});
    return w;
}

TEST(SencIngest, SmallCellLoadsIntoListsAndTables)
{
    TestLookups lookups;
    for (const char* c : {"LIGHTS", "BOYLAT", "BCNCAR", "COALNE", "DEPARE"}) lookups.Add(c);
    // The cell holds no OBSTRN feature, so this look-up must leave the object and compile counts
    // below unchanged.
    lookups.Add("OBSTRN", 'x');
    s57chart chart;
    chart.lookups = &lookups;
    chart.edtn000 = "3";
    const std::string bytes = SmallCell().bytes;
    SencStream in(bytes);
    EXPECT_EQ(chart.IngestSENC(in, L"GB5X01SW"), 0);

    const auto objects = Listed(chart);
    ASSERT_EQ(objects.size(), 4u);  // BOYSPP without look-up, DEPARE without box
    EXPECT_EQ(objects[0]->class_acronym, "LIGHTS");
    EXPECT_EQ(objects[0]->is_aton, 1);
    ASSERT_EQ(chart.floating_aids.size(), 1u);
    EXPECT_EQ(chart.floating_aids[0]->class_acronym, "BOYLAT");
    ASSERT_EQ(chart.beacons.size(), 1u);
    EXPECT_EQ(chart.beacons[0]->class_acronym, "BCNCAR");
    // BOYLAT and BCNCAR also sit in floating_aids and beacons, yet their count stays 1: only
    // membership of a rule list is counted.
    for (S57Obj* obj : objects) {
        EXPECT_EQ(obj->ref_count, 1);
        EXPECT_EQ(obj->display_prio, 5);
        EXPECT_EQ(obj->chart_ctx, chart.chart_ctx.get());
    }
    // Six look-ups were added but four objects kept; the count follows the objects.
    EXPECT_EQ(lookups.compiled, 4);
    EXPECT_EQ(chart.rule_lists[5][1]->obj->class_acronym, "LIGHTS");  // 'R' points
    EXPECT_EQ(chart.rule_lists[5][2]->obj->class_acronym, "COALNE");  // 'S' lines

    // The later edge 10 replaces the earlier; missing ids become 0.
    ASSERT_EQ(chart.edge_table.size(), 2u);
    // The first edge 10 has two points, the second six coordinates and so three points; 3 proves
    // that the second one won.
    EXPECT_EQ(chart.edge_table.at(10)->nCount, 3u);
    EXPECT_EQ(chart.node_table.size(), 2u);
    // Nodes 1 and 2 and edge 10 exist; nodes 99 and 77 and edge 88 do not. Each missing id turns
    // to 0 in its own slot, so the triples keep their alignment.
    EXPECT_EQ(objects[3]->lsindex, (std::vector<int32_t>{1, 10, 0, 0, 0, 2}));

    EXPECT_EQ(chart.name, L"Test cell");
    EXPECT_EQ(chart.nativeScale, 22000);
    EXPECT_EQ(chart.publicationYear, L"2021");
    EXPECT_EQ(chart.editionDate.year, 2021);
    EXPECT_EQ(chart.editionDate.month, 7);
    EXPECT_EQ(chart.editionDate.day, 14);
    EXPECT_EQ(chart.edition, L"3");
    // SmallCell writes no datum line, so this and the sounding datum are what a chart gets when
    // the header is silent.
    EXPECT_EQ(chart.datum, L"WGS84");
    EXPECT_EQ(chart.soundingDatum, L"MEAN LOWER LOW WATER");
    EXPECT_EQ(chart.identifier, L"GB5X01SW");
    EXPECT_FALSE(chart.line_vertices.empty());
}

TEST(SencIngest, HeaderDatesAndVersion)
{
    struct Case {
        int version;
        const char* base;
        const char* update;
        int result;
        const wchar_t* year;
        int editionYear;
    };
    // The publication year comes from the later date: an update of 2018 under a base of 2019 gives
    // 2019, though the edition date still follows the update. An unreadable update leaves the base
    // year and an edition year of 2000. Version 122 is refused with 1, and neither a year nor an
    // object is stored.
    const Case cases[] = {
        {123, "20190305", "20210714", 0, L"2021", 2021},
        {123, "20190305", "20180101", 0, L"2019", 2018},  // edition date from the update in both cases
        {123, "20190305", "garbage", 0, L"2019", 2000},
        {122, "20190305", "20210714", 1, L"", 0},
    };
    for (const auto& c : cases) {
        SencTestWriter w;
        w.Header(c.version).Line(std::string("DATE000=") + c.base).Line(std::string("DATEUPD=") + c.update);
        w.Feature("LIGHTS", 1, 1, {}, "POINT").PointBlob(1, 1);
        // Declared ahead of the chart, so that it outlives the chart holding a pointer to it.
        TestLookups lookups;
        lookups.Add("LIGHTS");
        s57chart chart;
        chart.lookups = &lookups;
        SencStream in(w.bytes);
        EXPECT_EQ(chart.IngestSENC(in, L"X"), c.result);
        EXPECT_EQ(chart.publicationYear, c.year) << c.update;
        // Zero in the table means that the edition date is not checked for that case.
        if (c.editionYear) {
            EXPECT_EQ(chart.editionDate.year, c.editionYear) << c.update;
        }
        EXPECT_EQ(Listed(chart).size(), c.result == 0 ? 1u : 0u);
    }
}

TEST(SencIngest, MissingFileAndFileStemAsId)
{
    s57chart chart;
    EXPECT_EQ(chart.IngestSENC(std::filesystem::path("/nonexistent/cell.S57")), 1);
    chart.senc_file_name = "/nonexistent/cell.S57";
    // The call returns true here as well as for the readable file below, so it takes the extent
    // and name checks to show that a header was read.
    EXPECT_TRUE(chart.ReadSENCHeader());

    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("senc-ingest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "US5MA12M.S57";
    {
        SencTestWriter w;
        w.Header().Line("Chart Extents: -70.5 -71 42.5 42").Line("NAME=Harbour");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the charts open it.
        std::ofstream(path, std::ios::binary) << w.bytes;
    }
    s57chart reader;
    reader.senc_file_name = path;
    EXPECT_TRUE(reader.ReadSENCHeader());
    ChartExtent extent;
    ASSERT_TRUE(reader.GetChartExtent(extent));
    EXPECT_DOUBLE_EQ(extent.northLat, 42.5);
    EXPECT_DOUBLE_EQ(extent.westLon, -71);
    ASSERT_EQ(reader.coverage.size(), 1u);
    // The extents line runs east, west, north, south, while a coverage point is latitude first:
    // the first corner is the north-east one.
    EXPECT_EQ(reader.coverage[0][0], (CoveragePoint{42.5f, -70.5f}));
    EXPECT_EQ(reader.name, L"Harbour");
    // No look-ups are set: the file has a header and no features, which still counts as a
    // successful load.
    s57chart chart2;
    EXPECT_EQ(chart2.IngestSENC(path), 0);
    EXPECT_EQ(chart2.identifier, L"US5MA12M");
    std::filesystem::remove_all(folder);
}

TEST(_insertRules, AppendsAtTheTailAndCountsReferences)
{
    TestLookups lookups;
    s57chart chart;
    chart.lookups = &lookups;
    S57Obj* a = new S57Obj;
    S57Obj* b = new S57Obj;
    LUPrec lup;
    lup.displayPriority = 'x';  // not a digit: list 0 after the message
    lup.tableKind = 'O';
    // Without a look-up nothing is inserted and no reference is counted, which is why a ends at 2
    // and not 3.
    EXPECT_EQ(_insertRules(&chart, a, nullptr), 0);
    EXPECT_EQ(_insertRules(&chart, a, &lup), 1);
    EXPECT_EQ(_insertRules(&chart, b, &lup), 1);
    // A second table kind puts the same object into a second list, here index 0 instead of 4, and
    // adds one reference.
    lup.tableKind = 'Q';
    EXPECT_EQ(_insertRules(&chart, a, &lup), 1);
    ASSERT_TRUE(chart.rule_lists[0][4]);
    EXPECT_EQ(chart.rule_lists[0][4]->obj, a);
    EXPECT_EQ(chart.rule_lists[0][4]->next->obj, b);
    EXPECT_EQ(chart.rule_lists[0][0]->obj, a);
    EXPECT_EQ(a->ref_count, 2);
    EXPECT_EQ(b->ref_count, 1);
}

// Every cut of a good file, and counts set huge or negative: no crash, and
// the complete records before the damage are kept.
TEST(SencIngest, DamagedFilesKeepTheRecordsBeforeTheDamage)
{
    TestLookups lookups;
    for (const char* c : {"LIGHTS", "BOYLAT", "BCNCAR", "COALNE"}) lookups.Add(c);
    const std::string good = SmallCell().bytes;
    // From this length on, the prefix contains the whole LIGHTS record. Shorter cuts only have to
    // return without crashing.
    const std::size_t afterFirst = good.find("OGRFeature(BOYLAT)");
    for (std::size_t cut = 0; cut <= good.size(); ++cut) {
        s57chart chart;
        chart.lookups = &lookups;
        SencStream in(std::string_view(good).substr(0, cut));
        chart.IngestSENC(in, L"X");
        if (cut >= afterFirst) {
            ASSERT_GE(Listed(chart).size(), 1u) << cut;
        }
    }
    struct Field {
        const char* search;
        const char* prefix;
    };
    for (const Field f : {Field{"HDRLEN=", "HDRLEN="}, Field{"\n  13\n", "\n  "}, Field{"LSINDEXLIST ", "LSINDEXLIST "}}) {
        for (const char* value : {"2147483647", "-2147483648", "999999999999"}) {
            std::string bad = good;
            // rfind picks the last match, so the intact LIGHTS record always precedes the damage.
            // The prefix length then skips to the first digit, and the number is replaced up to
            // its line end.
            const std::size_t at = bad.rfind(f.search) + std::strlen(f.prefix);
            bad.replace(at, bad.find('\n', at) - at, value);
            s57chart chart;
            chart.lookups = &lookups;
            SencStream in(bad);
            chart.IngestSENC(in, L"X");
            EXPECT_GE(Listed(chart).size(), 1u) << f.search << value;
        }
    }
    // Edge count huge or negative.
    for (int32_t n : {0x7fffffff, -7}) {
        std::string bad = good;
        // 13 is the length of the marker with its newline, 4 that of the first edge's id; the
        // count follows.
        const std::size_t at = bad.find("VETableStart\n") + 13 + 4;
        std::memcpy(bad.data() + at, &n, 4);
        s57chart chart;
        chart.lookups = &lookups;
        SencStream in(bad);
        chart.IngestSENC(in, L"X");
        EXPECT_TRUE(chart.edge_table.empty());
        // The features stand before the edge table, so all four with a look-up survive its loss.
        EXPECT_EQ(Listed(chart).size(), 4u);
    }
}

}  // namespace
