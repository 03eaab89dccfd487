/*
 * Checks a single-scale CM93 chart against small cell trees generated on disk. The fixture writes
 * a dictionary into a temporary folder and installs a byte table; tests that need cells encode
 * them with that same table, open a chart with Init and set a view, which loads the cells under
 * it. The results are read back from the chart's own tables: rule lists, edges, aids and coverage.
 * Look-ups come from TestLookups, so a class left out there gives no drawn object. The byte table
 * and MainViewport are global and are put back after use.
 */
#include "fixtures/CM93TreeWriter.h"
#include "vector/CM93Geometry.h"
#include "vector/TestLookups.h"
#include "vector/cm93chart.h"

#include "core/Projections.h"
#include "core/Viewport.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace fs = std::filesystem;
using namespace cm93test;

namespace {

// These numbers are the tests' own. The dictionary entries below tie them to the names, so an
// object's type and its dictionary entry must use the same enumerator.
enum Classes : std::uint8_t { ITDARE = 1, BOYLAT, LIGHTS, MSOR, AREAS, SOUNDG, NOLOOK, COALNE, BOYCAR };
enum Attrs : std::uint8_t { INFORM = 1, OBJNAM, RECDAT, WGSOX, WGSOY, SCODE, COLMAR, CATLIT, VALSOU, ODDTYP };

const std::vector<DictEntry> ClassEntries = {
    {"ITDARE", ITDARE, "A"}, {"BOYLAT", BOYLAT, "P"}, {"LIGHTS", LIGHTS, "P"}, {"_m_sor", MSOR, "A"},
    {"$AREAS", AREAS, "A"},  {"SOUNDG", SOUNDG, "P"}, {"NOLOOK", NOLOOK, "P"}, {"COALNE", COALNE, "L"},
    {"BOYCAR", BOYCAR, "P"},
};
const std::vector<DictEntry> AttrEntries = {
    {"INFORM", INFORM, "aSTRING"}, {"OBJNAM", OBJNAM, "aSTRING"}, {"RECDAT", RECDAT, "aSTRING"},
    {"_wgsox", WGSOX, "aFLOAT"},   {"_wgsoy", WGSOY, "aFLOAT"},   {"$SCODE", SCODE, "aSTRING"},
    {"COLMAR", COLMAR, "aBYTE"},   {"CATLIT", CATLIT, "aLIST"},   {"VALSOU", VALSOU, "aWORD10"},
    {"ODDTYP", ODDTYP, "aDOUBLE"},
};

Object Make(std::uint8_t otype, std::uint8_t geotype, std::uint16_t point = 0, std::vector<std::uint16_t> edges = {})
{
    Object o;
    o.otype = otype;
    o.geotype = geotype;
    o.point = point;
    o.edges = std::move(edges);
    return o;
}

// A square of two edges, two points, a line, soundings and every class.
Cell TreeCell()
{
    Cell c;
    // Edges 0 and 1 run round the square and meet at (65535, 65535) and (0, 0), so an area built
    // from {0, 1} closes. Edge 2 stands apart and serves the line object.
    c.vectors = {{{0, 0}, {65535, 0}, {65535, 65535}}, {{65535, 65535}, {0, 65535}, {0, 0}}, {{5, 5}, {9, 9}}};
    // The third number is the raw depth. The two soundings cover both forms: 125 is expected back
    // as 12.5, and 12035 as 35.
    c.records3d = {{{100, 200, 125}, {300, 400, 12035}}};
    c.points2d = {{1000, 2000}, {3000, 4000}, {5000, 6000}};
    c.objects = {
        Make(MSOR, 4, 0, {0, 1}).Text(RECDAT, "19951231").Real(WGSOX, 0.5f).Real(WGSOY, 40.0f),
        Make(ITDARE, 4, 0, {0, 1}),
        Make(BOYLAT, 1, 0).Text(INFORM, "Buoy text").Byte(ODDTYP, 3),
        Make(LIGHTS, 1, 1).Text(OBJNAM, "Light").Text(INFORM, "Info").List(CATLIT, {1, 3, 4}).List(CATLIT, {}),
        Make(AREAS, 4, 0, {0, 1}).Text(SCODE, "II25"),
        Make(SOUNDG, 8, 0),
        Make(NOLOOK, 1, 2),
        Make(COALNE, 2, 0, {2}).Byte(COLMAR, 8).Word(VALSOU, 125),
        Make(BOYCAR, 1, 2),
    };
    return c;
}

class Cm93ChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteDictionary(root, ClassEntries, AttrEntries);
        // Must be the table that WriteCell encodes with, or the chart could not read the cells
        // back.
        SetCM93ByteTable(TestByteTable());
        // The chart asks for look-ups under translated names, so ITDARE is registered as DEPARE
        // and _m_sor as M_COVR. NOLOOK and BOYCAR are left out on purpose: their objects must be
        // dropped.
        for (const auto& e : ClassEntries)
            if (e.name != "NOLOOK" && e.name != "BOYCAR") lookups.Add(e.name == "ITDARE" ? "DEPARE" : e.name == "_m_sor" ? "M_COVR" : e.name);
    }
    void TearDown() override
    {
        // The table outlives the test, so the one that maps each byte to itself is put back for
        // whatever runs next in the process.
        std::array<std::uint8_t, 256> identity{};
        for (int i = 0; i < 256; ++i) identity[i] = std::uint8_t(i);
        SetCM93ByteTable(identity);
    }
    void WriteCell(int cellIndex, char letter, char key, const Cell& cell)
    {
        // Appending an empty name gives the root a trailing separator; the expected paths in the
        // tests are built in the same way.
        WriteBytes(CM93CellPath(root / "", cellIndex, letter, key), Encode(cell.Plain(), TestByteTable()));
    }
    // The box and the scale are independent: 800 pixels at 0.01 pixels a metre span 80 km whatever
    // box is given. Tests that load cells rely on the box, those that convert pixels on the centre
    // and scale.
    static ChartViewPort View(double latMin, double lonMin, double latMax, double lonMax)
    {
        ChartViewPort vp;
        vp.box.Set(latMin, lonMin, latMax, lonMax);
        vp.centreLat = (latMin + latMax) / 2;
        vp.centreLon = (lonMin + lonMax) / 2;
        vp.viewScalePpm = 0.01;
        vp.pixWidth = 800;
        vp.pixHeight = 600;
        return vp;
    }
    // Groups the chart's objects by class by walking each chain in the rule lists. An object filed
    // under two look-up kinds would appear twice, so counts taken from here assume one style for
    // points and areas.
    static std::map<std::string, std::vector<S57Obj*>> Objects(const s57chart& chart)
    {
        std::map<std::string, std::vector<S57Obj*>> found;
        for (const auto& lists : chart.rule_lists)
            for (std::size_t k = 0; k < lists.size(); ++k)
                for (const ObjRazRules* r = lists[k]; r; r = r->next) found[r->obj->class_acronym].push_back(r->obj);
        return found;
    }
    TempFolder temp{"tree"};
    // Initialised from temp, so it has to be declared after it.
    fs::path root = temp.path();
    // Charts keep a plain pointer to this; as a fixture member it outlives the charts local to a
    // test body.
    TestLookups lookups;
};

}  // namespace

TEST_F(Cm93ChartTest, InitNamesTheScaleAndFindsTheDictionary)
{
    struct Case {
        const char* ext;
        int scale;
        double cellSize, minUsable;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"D", 100000, 3, 20000, L"CM93Chart D  1/100000"},
        {"Z", 20000000, 120, 3000000, L"CM93Chart Z  1/20000000"},
        {"A", 3000000, 60, 1000000, L"CM93Chart A  1/3000000"},
        {"G", 7500, 1, 3500, L"CM93Chart G  1/7500"},
    };
    for (const Case& c : cases) {
        cm93chart chart;
        EXPECT_EQ(chart.Init(root / (std::string("CM93.") + c.ext), 0), 0) << c.ext;
        EXPECT_EQ(chart.GetNativeScale(), c.scale);
        EXPECT_EQ(chart.cell_size, c.cellSize);
        EXPECT_EQ(chart.name, c.name);
        EXPECT_EQ(chart.GetMinUsableScale(1, false), c.minUsable);
        EXPECT_TRUE(chart.IsReadyToRender());
        EXPECT_EQ(chart.dict->ClassName(BOYLAT), "BOYLAT");
    }
    // A native scale that belongs to no scale letter gets 1 as its smallest usable scale.
    cm93chart odd;
    odd.nativeScale = 12345;
    EXPECT_EQ(odd.GetMinUsableScale(1, false), 1);

    // Declared before the charts that point to it, so it is destroyed after them. It is set before
    // Init, which would otherwise run without the shared manager.
    cm93manager shared;
    cm93chart c1, c2;
    c1.manager = c2.manager = &shared;
    EXPECT_EQ(c1.Init(root / "CM93.C", 1), 0);
    ChartExtent e;
    ASSERT_TRUE(c1.GetChartExtent(e));
    EXPECT_EQ(e.northLat, 80);
    EXPECT_EQ(e.westLon, -179);
    EXPECT_EQ(c1.coverage.at(0).size(), 4u);
    s57chart& opened = c2;  // the chart classes' open slot
    EXPECT_EQ(opened.Init((root / "CM93.C").wstring(), 1), 3);

    // Removed only now, because the charts above need the dictionary to open. Init then returns 2
    // and the chart stays unready.
    fs::remove(root / "CM93OBJ.DIC");
    cm93chart lost;
    EXPECT_EQ(lost.Init(root / "CM93.D", 0), 2);
    EXPECT_FALSE(lost.IsReadyToRender());
}

TEST_F(Cm93ChartTest, CellsOfAViewInRowOrderWithStrictBounds)
{
    struct Case {
        const char* scale;
        double latMin, lonMin, latMax, lonMax;
        std::vector<int> cells;
    };
    // The indices are row * 10000 + column, counted in thirds of a degree. Latitude 50 gives 50 *
    // 3 + 270 = 420, and longitude -1.4 is 358.6, whose whole degree gives 358 * 3 = 1074, hence
    // 4201074. D cells are 3 thirds wide, so the next column is 1077; E cells are 1 third wide,
    // and the columns run from 1079 on to 0 at Greenwich.
    const Case cases[] = {
        {"D", 50.4, -1.4, 50.6, -1.1, {4201074}},
        {"D", 49.9, -1.5, 50.4, -0.9, {4171074, 4171077, 4201074, 4201077}},
        {"E", 50.1, -0.5, 50.2, 0.5, {4201078, 4201079, 4200000, 4200001}},
    };
    for (const Case& c : cases) {
        cm93chart chart;
        chart.Init(root / (std::string("CM93.") + c.scale), 2);
        EXPECT_EQ(chart.GetVPCellArray(View(c.latMin, c.lonMin, c.latMax, c.lonMax)), c.cells) << c.latMin;
    }
}

TEST_F(Cm93ChartTest, ATreeIsReadAndConvertedOnce)
{
    const int cellIndex = 4201074;
    WriteCell(cellIndex, 'D', '0', TreeCell());
    Cell second;  // a sub-cell with one edge more
    second.vectors = {{{1, 1}, {2, 2}}};
    second.points2d = {{7, 7}};
    second.objects = {Make(BOYLAT, 1, 0)};
    WriteCell(cellIndex, 'D', 'A', second);

    cm93chart chart;
    chart.lookups = &lookups;
    ASSERT_EQ(chart.Init(root / "CM93.D", 0), 0);
    // Reached as the S-57 chart that draws it: one set of view fields.
    s57chart& drawn = chart;
    // Set by hand so that the 0 expected below can only come from the load.
    drawn.line_priorities_set = 1;
    const ChartViewPort view = View(50.4, -1.4, 50.6, -1.1);
    drawn.SetVPParms(view);
    EXPECT_EQ(chart.loaded_cells, std::vector<int>{cellIndex});
    EXPECT_EQ(chart.last_file_name, CM93CellPath(root / "", cellIndex, 'D', 'A'));
    EXPECT_EQ(drawn.line_priorities_set, 0);  // new lines get their priorities again
    EXPECT_EQ(drawn.pix_centre_x, 400.0);
    EXPECT_EQ(drawn.view_ppm, 0.01);
    double e, n;
    LatLonToSimpleMercator(view.centreLat, view.centreLon, 0, 0, e, n);
    EXPECT_DOUBLE_EQ(drawn.vp_centre_easting, e);
    EXPECT_DOUBLE_EQ(drawn.vp_transform[1], n);
    EXPECT_EQ(chart.chart_ctx->edge_table, &chart.edge_table);
    EXPECT_EQ(chart.edge_table.size(), 4u);  // three edges, then the sub-cell's under id 3
    EXPECT_EQ(chart.edge_table.at(3)->pPoints, (std::vector<double>{1, 1, 2, 2}));

    auto objects = Objects(chart);
    // Asked with contains, since the index operator would add an empty entry for the class.
    EXPECT_FALSE(objects.contains("NOLOOK"));
    EXPECT_FALSE(objects.contains("BOYCAR"));
    ASSERT_EQ(objects["DEPARE"].size(), 1u);
    EXPECT_EQ(objects["DEPARE"][0]->geom_kind, 2);
    EXPECT_EQ(objects["DEPARE"][0]->is_associable, 1);
    ASSERT_TRUE(objects["DEPARE"][0]->trap_tess);

    ASSERT_EQ(objects["BOYLAT"].size(), 2u);
    const S57Obj* buoy = objects["BOYLAT"][0];
    // With no OBJNAM of its own, the buoy's INFORM text becomes its OBJNAM and no INFORM remains.
    // The light further down has both and keeps both.
    EXPECT_EQ(buoy->GetAttrValueAsString("OBJNAM"), L"Buoy text");
    EXPECT_LT(buoy->GetAttributeIndex("INFORM"), 0);
    EXPECT_EQ(buoy->attr_count, 1);  // the attribute of an unknown type is dropped
    EXPECT_EQ(buoy->is_aton, 1);
    // Only kept objects are in the aid lists.
    EXPECT_EQ(chart.floating_aids.size(), 2u);
    EXPECT_TRUE(chart.beacons.empty());

    const S57Obj* light = objects["LIGHTS"].at(0);
    EXPECT_EQ(light->GetAttrValueAsString("OBJNAM"), L"Light");
    EXPECT_EQ(light->GetAttrValueAsString("INFORM"), L"Info");
    EXPECT_EQ(light->GetAttrValueAsString("CATLIT"), L"1,3,4");
    EXPECT_EQ(light->attr_values.back()->valType, 4);
    EXPECT_EQ(light->attr_values.back()->value.front(), 0);  // the empty list: an empty text
    EXPECT_EQ(light->chart_ctx, chart.chart_ctx.get());

    const S57Obj* coast = objects["COALNE"].at(0);
    // The cell holds COLMAR as the single byte 8; the object carries it as a COLOUR list.
    EXPECT_EQ(coast->GetAttrValueAsString("COLOUR"), L"2,6,2");
    EXPECT_EQ(coast->attr_values[1]->valType, 2);
    // The middle number is the line's edge, number 2 in the cell and in the edge table.
    EXPECT_EQ(coast->lsindex, (std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(objects["$AREAS"].at(0)->GetAttrValueAsString("$SCODE"), L"BACKGROUND");

    const S57Obj* soundings = objects["SOUNDG"].at(0);
    ASSERT_EQ(soundings->point_count, 2);
    EXPECT_EQ(soundings->multi_points, (std::vector<double>{100, 200, 12.5, 300, 400, 35}));

    // Coverage: the edition date and year come from RECDAT; the offsets count.
    EXPECT_EQ(chart.editionDate.year, 1995);
    EXPECT_EQ(chart.editionDate.month, 12);
    EXPECT_EQ(chart.editionDate.day, 31);
    ASSERT_EQ(chart.coverage_set.descs.size(), 1u);
    const M_COVR_Desc& d = *chart.coverage_set.descs[0];
    EXPECT_EQ(d.pub_year, 1995);
    // Two edges of three points each, with the corner they share counted once: 3 + 3 - 1 = 5.
    EXPECT_EQ(d.vertex_count, 5);
    EXPECT_FLOAT_EQ(float(d.wgs_offset_y), 40.0f);
    EXPECT_EQ(chart.loaded_coverage.size(), 1u);

    // The object transform takes cell units to simple-Mercator metres.
    const double k = 6375585.7452 / 6378388.0;
    // One cell unit is the cell's width divided by its 65535 steps, then multiplied by k.
    EXPECT_DOUBLE_EQ(buoy->scale_x, k * (TreeCell().eastMax - TreeCell().eastMin) / 65535.0);
    // Nothing more is loaded for the same view.
    const std::size_t edges = chart.edge_table.size();
    // Raised again: a second load would clear it, so finding it still 1 shows that the view
    // brought in no new cell.
    drawn.line_priorities_set = 1;
    drawn.SetVPParms(view);
    EXPECT_EQ(chart.edge_table.size(), edges);
    EXPECT_EQ(chart.loaded_cells.size(), 1u);
    EXPECT_EQ(drawn.line_priorities_set, 1);
}

// Once the chart draws both point or both boundary styles, new objects get
// the look-ups of both.
TEST_F(Cm93ChartTest, BothStylesOnceTheChartDrawsBoth)
{
    WriteCell(4201074, 'D', '0', TreeCell());
    struct Case {
        bool points, boundaries;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.points << c.boundaries);
        cm93chart chart;
        chart.lookups = &lookups;
        ASSERT_EQ(chart.Init(root / "CM93.D", 0), 0);
        // The flags have to be set before the view, because the objects receive their look-ups
        // while the cell is loaded.
        chart.two_point_lookups = c.points;
        chart.two_boundary_lookups = c.boundaries;
        chart.SetVPParms(View(50.4, -1.4, 50.6, -1.1));
        std::array<int, LookupKinds> counts{};
        for (const auto& lists : chart.rule_lists)
            for (std::size_t k = 0; k < lists.size(); ++k)
                for (const ObjRazRules* r = lists[k]; r; r = r->next) ++counts[k];
        // Drawn: two points and the soundings, one line, three areas.
        EXPECT_EQ(counts[0], c.points ? 3 : 0);
        EXPECT_EQ(counts[1], 3);
        EXPECT_EQ(counts[2], 1);
        EXPECT_EQ(counts[3], 3);
        EXPECT_EQ(counts[4], c.boundaries ? 3 : 0);
        EXPECT_EQ(chart.floating_aids.size(), 1u);  // each object listed once
    }
}

TEST_F(Cm93ChartTest, SubCellsWithoutAMainCellAndCoverageEdgeCases)
{
    const int cellIndex = 4201074;
    Cell a;  // a coverage area whose edges never close, and a bad date
    // The edges lead from (0, 0) to (10, 10) and never return, so no ring is formed.
    a.vectors = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}};
    a.objects = {Make(MSOR, 4, 0, {0, 1}).Text(RECDAT, "xy")};
    Cell b;
    b.vectors = {{{0, 0}, {10, 0}, {0, 0}}};
    b.objects = {Make(MSOR, 4, 0, {0}), Make(BOYCAR, 1, 0)};
    b.points2d = {{1, 1}};
    WriteCell(cellIndex, 'D', 'A', a);
    WriteCell(cellIndex, 'D', 'B', b);
    // A damaged sub-cell C is skipped.
    std::vector<std::uint8_t> bad = Encode(b.Plain(), TestByteTable());
    // One byte too many makes the file's length wrong. Were C read all the same, there would be a
    // fourth edge and a second descriptor.
    bad.push_back(1);
    WriteBytes(CM93CellPath(root / "", cellIndex, 'D', 'C'), bad);

    cm93chart chart;
    chart.lookups = &lookups;
    ASSERT_EQ(chart.Init(root / "CM93.D", 0), 0);
    chart.SetVPParms(View(50.4, -1.4, 50.6, -1.1));
    EXPECT_EQ(chart.loaded_cells, std::vector<int>{cellIndex});
    // Two edges from A and one from B.
    EXPECT_EQ(chart.edge_table.size(), 3u);
    // Neither sub-cell has a readable date, so the edition falls back to January 2000. The
    // descriptor of B, which has no RECDAT, gets 1993 instead.
    EXPECT_EQ(chart.editionDate.year, 2000);
    EXPECT_EQ(chart.editionDate.month, 1);
    // Only the closed ring of B makes a descriptor.
    ASSERT_EQ(chart.coverage_set.descs.size(), 1u);
    EXPECT_EQ(chart.coverage_set.descs[0]->subcell, 'B');
    EXPECT_EQ(chart.coverage_set.descs[0]->vertex_count, 3);
    EXPECT_EQ(chart.coverage_set.descs[0]->pub_year, 1993);

    // The coverage path alone reads nothing new for a cell it knows.
    EXPECT_TRUE(chart.UpdateCovrSet(View(50.4, -1.4, 50.6, -1.1)));
    EXPECT_EQ(chart.coverage_set.descs.size(), 1u);
    cm93chart outlines;
    // A new chart that is given no look-ups and no view: the coverage is read from the cell files
    // without marking the cell as loaded or creating objects.
    ASSERT_EQ(outlines.Init(root / "CM93.D", 0), 0);
    EXPECT_TRUE(outlines.UpdateCovrSet(View(50.4, -1.4, 50.6, -1.1)));
    ASSERT_EQ(outlines.coverage_set.descs.size(), 1u);
    EXPECT_TRUE(outlines.loaded_cells.empty());
    EXPECT_TRUE(Objects(outlines).empty());
}

TEST_F(Cm93ChartTest, PointsFoldTheirLongitudeAndLinesKeepIt)
{
    cm93chart chart;
    ASSERT_EQ(chart.Init(root / "CM93.D", 0), 0);
    // The factor is metres per degree, which puts the cell's origin at 190 degrees east. With
    // rates of 1 and empty geometry, the objects lie on that origin.
    chart.cell.x_origin = 190.0 * 111323.87156969607;
    chart.cell.x_rate = chart.cell.y_rate = 1.0;
    std::vector<int> scratch;
    CM93ObjectRecord point;
    point.otype = BOYLAT;
    point.geotype = 1;
    auto g = std::make_unique<CM93_Geometry>();
    const auto p = chart.CreateS57Obj(1, 0, '0', point, std::move(g), 0.01);
    // 190 - 360 = -170. The line below is expected to stay at 190.
    EXPECT_NEAR(p->ref_lon, -170.0, 1e-9);
    EXPECT_TRUE(p->bbox.valid);
    // A point has no extent, so its box is a margin that depends on the scale: 0.001 / 0.01 = 0.1
    // degree on either side.
    EXPECT_NEAR(p->bbox.maxLon - p->bbox.minLon, 2 * 0.001 / 0.01, 1e-9);

    CM93ObjectRecord line;
    line.otype = COALNE;
    line.geotype = 2;
    g = std::make_unique<CM93_Geometry>();
    const auto l = chart.CreateS57Obj(1, 1, '0', line, std::move(g), 0.01);
    EXPECT_NEAR(l->ref_lon, 190.0, 1e-9);
    EXPECT_NEAR(l->bbox.maxLon, 190.0, 1e-9);

    CM93ObjectRecord unknown;
    // No dictionary entry has this number, so no object is made.
    unknown.otype = 200;
    EXPECT_FALSE(chart.CreateS57Obj(1, 2, '0', unknown, std::make_unique<CM93_Geometry>(), 0.01));
}

TEST_F(Cm93ChartTest, PixelsAndPositions)
{
    cm93chart chart;
    chart.nativeScale = 100000;
    ChartViewPort vp = View(49, -2, 51, 0);
    vp.centreLat = 50;
    vp.centreLon = 359.9;
    s57chart& base = chart;
    double lat, lon;
    base.GetPixPoint(400, 300, lat, lon, vp);
    EXPECT_NEAR(lat, 50, 1e-9);
    EXPECT_NEAR(lon, 359.9, 1e-9);
    base.GetPixPoint(700, 300, lat, lon, vp);  // 30 km east: past 360, brought back
    // 30 km is about 0.27 degree at some 111 km a degree; 359.9 + 0.27 = 360.17, which comes back
    // as 0.17.
    EXPECT_GT(lon, 0.0);
    EXPECT_LT(lon, 0.3);
    vp.skew = M_PI / 2;  // turned a quarter: the pixel right of the centre lies north
    base.GetPixPoint(700, 300, lat, lon, vp);
    EXPECT_GT(lat, 50.0);
    EXPECT_NEAR(lon, 359.9, 1e-9);

    // A map view from 350 to 370 east: an object at longitude 5 sits at 365.
    const Viewport saved = MainViewport;
    SetViewportClientSize(MainViewport, 800, 600);
    MainViewport.CentreLat = 0;
    MainViewport.CentreLon = 360;
    MainViewport.West = 350;
    MainViewport.East = 370;
    MainViewport.North = 10;
    MainViewport.South = -10;
    S57Obj obj;
    // With a scale of 1 the points can be given directly in simple-Mercator metres.
    obj.scale_x = obj.scale_y = 1;
    double e, n;
    LatLonToSimpleMercator(1.0, 5.0, 0, 0, e, n);
    const double points[2] = {e, n};
    ObjRazRules rules;
    rules.obj = &obj;
    ChartPixel pixel;
    base.GetPointPix(&rules, points, &pixel, 1);
    EXPECT_EQ(pixel, GeoToPixel(MainViewport, 1.0, 5.0));
    EXPECT_EQ(pixel.x, int(MainViewport.LonToX(365.0f)));
    MainViewport = saved;
}
