// The composite's quilt over generated trees: which scale renders which part
// of the window, what it draws there (rendered with the shipped S-52 library
// and probed in the PNG), the cell outlines and the objects a query finds.
#include "fixtures/CM93TreeWriter.h"
#include "fixtures/CentredMapView.h"
#include "vector/cm93compchart.h"

#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "s52/S52plib.h"

#include "support/SamePixels.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "s52/RenderFixture.h"
#include "vector/QueryFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace fs = std::filesystem;
using namespace cm93test;

namespace {

enum : std::uint8_t { MSOR = 1, ITDARE = 2 };
enum : std::uint8_t { RECDAT = 1, DRVAL1 = 2, DRVAL2 = 3 };
constexpr int W = 800, H = 600;
constexpr double kLat = 50.5, kLon = 1.5;  // the view centre

struct Box {
    double latMin, lonMin, latMax, lonMax;
};

// A cell whose square is the box: one coverage area and one depth area
// over it, edition 1 January 1999.
Cell AreaCell(const Box& b, float depth)
{
    Cell c = SquareCell(b.latMin, b.lonMin, b.latMax, b.lonMax);
    const auto square = [](std::uint8_t otype) {
        Object o;
        o.otype = otype, o.geotype = 4, o.edges = {0, 1};
        return o;
    };
    c.objects = {square(MSOR).Text(RECDAT, "19990101"), square(ITDARE).Real(DRVAL1, depth).Real(DRVAL2, depth + 5)};
    return c;
}

// The map view of W x H pixels about the centre at `zoom` pixels a degree.
Viewport MapView(double zoom, double scale, double lon = kLon) { return CentredMapView(kLat, lon, zoom, W, H, scale); }

// Cells hold longitudes east of 0.
double East(double lon) { return lon < 0 ? lon + 360 : lon; }

// Longitude at window column x.
double LonAt(const Viewport& v, double x) { return (x - v.TransX) / v.Zoom; }

// (r, g, b) at each point of the PNG, as PIL reads it.
std::vector<std::array<int, 3>> ProbePng(const fs::path& png, const std::vector<std::pair<int, int>>& at)
{
    std::ostringstream points;
    for (auto [x, y] : at) points << ' ' << x << ',' << y;
    const std::string script = "import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGB'); "
                               "[print(*im.getpixel(tuple(map(int, p.split(','))))) for p in sys.argv[2:]]";
    std::vector<std::array<int, 3>> out;
    for (const std::string& line :
         SplitLines(CommandOutput("/usr/bin/python3 -c \"" + script + "\" '" + png.string() + "'" + points.str()))) {
        std::array<int, 3> c{};
        std::istringstream(line) >> c[0] >> c[1] >> c[2];
        out.push_back(c);
    }
    return out;
}

// A coverage descriptor of the polygon, its box set.
std::unique_ptr<M_COVR_Desc> Desc(int cell, int object, const std::vector<std::pair<double, double>>& latLon)
{
    auto d = std::make_unique<M_COVR_Desc>();
    d->cell_index = cell, d->object_id = object, d->subcell = '0';
    d->vertex_count = int(latLon.size());
    d->lat_min = d->lon_min = 1e9, d->lat_max = d->lon_max = -1e9;
    for (auto [lat, lon] : latLon) {
        d->vertices.insert(d->vertices.end(), {float(lat), float(lon)});
        d->lat_min = std::min(d->lat_min, lat), d->lat_max = std::max(d->lat_max, lat);
        d->lon_min = std::min(d->lon_min, lon), d->lon_max = std::max(d->lon_max, lon);
    }
    d->mid_lat_cos = std::cos((d->lat_min + d->lat_max) / 2 * std::numbers::pi / 180);
    d->box.Set(d->lat_min, d->lon_min, d->lat_max, d->lon_max);
    return d;
}

class Cm93QuiltTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteDictionary(root, {{"_m_sor", MSOR, "A"}, {"ITDARE", ITDARE, "A"}},
                        {{"RECDAT", RECDAT, "aSTRING"}, {"DRVAL1", DRVAL1, "aFLOAT"}, {"DRVAL2", DRVAL2, "aFLOAT"}});
        SetCM93ByteTable(TestByteTable());
        Settings.Map.DetailsCM93 = 0;
        ASSERT_TRUE(lib.loaded);
        render_test::UseDayChart(lib);
    }
    void TearDown() override
    {
        std::array<std::uint8_t, 256> identity{};
        for (int i = 0; i < 256; ++i) identity[i] = std::uint8_t(i);
        SetCM93ByteTable(identity);
    }
    // The cell of the scale at the view centre, its square the box.
    void Put(int scale, const Box& b, float depth = 7)
    {
        const char l = CM93ScaleLetter(scale);
        const int index = GetCM93CellIndex(kLat, view.CentreLon, CM93NativeScale(l));
        WriteBytes(CM93CellPath(root / "", index, l, '0'), Encode(AreaCell(b, depth).Plain(), TestByteTable()));
    }
    // From lon 1 to the window column x, over the whole height.
    // From the whole degree west of the view to the window column x.
    Box LeftOf(double x) const { return {50, East(std::floor(view.West)), 51, East(LonAt(view, x))}; }
    Box Everywhere() const { return {50, East(std::floor(view.West)), 51, East(std::floor(view.West)) + 1}; }

    std::unique_ptr<cm93compchart> Open()
    {
        auto chart = std::make_unique<cm93compchart>();
        chart->lookups = &lib.Lookups();
        EXPECT_EQ(chart->Init(root, 0), 0);
        return chart;
    }
    ChartViewPort Vp() const { return MakeChartViewPort(view, 1, 0.5); }

    TempFolder temp{"cm93quilt"};
    fs::path root = temp.path();
    S52plib lib{CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false};
    // First pick D (index 4) at 1 : 100000.
    Viewport view = MapView(4000, 100000);
};

// A render context drawing into a W x H bitmap.
struct Canvas {
    Canvas()
    {
        ::setenv("FONTCONFIG_FILE", CORVANE_SOURCE_DIR "/Data/Fonts/fonts.conf", 1);
        rc.Initialize(CORVANE_SOURCE_DIR);
        gfx::OffscreenWindow window({W, H});
        ok = rc.CreateDeviceResources(window) == gfx::Status::Ok;
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color{1, 1, 1, 1});
    }
    ~Canvas() { End(); }
    void End()
    {
        if (drawing) rc.Target.EndDraw();
        drawing = false;
    }
    fs::path Png(const fs::path& file)
    {
        End();
        EXPECT_EQ(rc.Target.TargetBitmap().WritePng(file), gfx::Status::Ok);
        return file;
    }
    // Pixels of the outline green (blended with the white by the edges).
    int Green(int x0, int y0, int x1, int y1)
    {
        End();
        int n = 0;
        const gfx::Bitmap& b = rc.Target.TargetBitmap();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = b.PixelAt(uint32_t(x), uint32_t(y));
                const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), bl = int(p & 0xFF);
                n += g > r + 40 && g > bl + 40;
            }
        return n;
    }
    RenderContext rc;
    bool ok = false, drawing = true;
};

}  // namespace

TEST_F(Cm93QuiltTest, ACoarserScaleFillsWhatTheReferenceLeavesUncovered)
{
    for (const double lon : {kLon, -8.5}) {  // west of 0 the cells hold 351.5
        view = MapView(4000, 100000, lon);
        Put(4, LeftOf(480));  // D: the left 480 columns
        Put(2, Everywhere());  // B
        auto chart = Open();
        const ChartViewPort vp = Vp();
        chart->ComputeScaleRegions(vp);
        cm93chart* d = chart->scale_charts[4].get();
        cm93chart* b = chart->scale_charts[2].get();
        ASSERT_TRUE(d && b) << lon;
        EXPECT_EQ(chart->current, d);      // put back
        EXPECT_EQ(chart->scale_index, 2);  // the last scale asked for
        EXPECT_FALSE(chart->scale_charts[3]);
        const RegionBox left = d->render_region.Extents();
        EXPECT_EQ(d->render_region.BoxCount(), 1) << lon;
        EXPECT_EQ(left.x1, 0) << lon;
        EXPECT_NEAR(left.x2, 480, 1) << lon;
        EXPECT_EQ(left.y1, 0) << lon;
        EXPECT_EQ(left.y2, H) << lon;
        VOSKRegion rest(0, 0, W, H);
        rest.ODoSubtract(d->render_region);
        EXPECT_TRUE(SamePixels(b->render_region, rest)) << lon;

        // The same in one query of the canvas region and at points.
        VOSKRegion canvas;
        chart->GetCanvasRegion(vp, canvas);
        EXPECT_TRUE(SamePixels(canvas, d->render_region)) << lon;
        EXPECT_EQ(chart->ChartAtPoint(kLat, LonAt(view, 700), vp), b) << lon;  // B's patch
        EXPECT_EQ(chart->ChartAtPoint(kLat, LonAt(view, 100), vp), d) << lon;
        EXPECT_EQ(chart->ChartAtPoint(kLat, LonAt(view, W + 200), vp), nullptr) << lon;  // off the window
    }
}

TEST_F(Cm93QuiltTest, AReferenceCoveringTheWindowTakesItAlone)
{
    Put(4, Everywhere());
    Put(2, Everywhere());
    auto chart = Open();
    chart->ComputeScaleRegions(Vp());
    EXPECT_EQ(chart->scale_index, 4);
    ASSERT_TRUE(chart->scale_charts[4]);
    EXPECT_FALSE(chart->scale_charts[2]);  // never asked for
    EXPECT_TRUE(SamePixels(chart->scale_charts[4]->render_region, VOSKRegion(0, 0, W, H)));
}

TEST_F(Cm93QuiltTest, TheQuiltIsDrawnScaleByScale)
{
    if (!ToolExists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    Put(4, LeftOf(480), 5);  // medium shallow
    Put(2, Everywhere(), 30);  // deep
    auto chart = Open();
    Canvas c;
    ASSERT_TRUE(c.ok);
    ASSERT_TRUE(chart->RenderViewOnD2D(c.rc, Vp()));
    EXPECT_EQ(chart->name, chart->scale_charts[4]->name);
    const auto colours = ProbePng(c.Png(temp / "quilt.png"), {{100, 300}, {470, 50}, {490, 50}, {780, 580}});
    ASSERT_EQ(colours.size(), 4u);
    const auto rgb = [&](const char* token) {
        const S52RgbColour& k = lib.store.GetRgbColour(token, lib.ColourTableIndex);
        return std::array<int, 3>{k.r, k.g, k.b};
    };
    EXPECT_EQ(colours[0], rgb("DEPMS"));
    EXPECT_EQ(colours[1], rgb("DEPMS"));
    EXPECT_EQ(colours[2], rgb("DEPDW"));
    EXPECT_EQ(colours[3], rgb("DEPDW"));
}

TEST_F(Cm93QuiltTest, WithoutACurrentChartNothingAnswers)
{
    auto chart = Open();  // a tree without cells
    const ChartViewPort vp = Vp();
    Canvas c;
    ASSERT_TRUE(c.ok);
    EXPECT_FALSE(chart->RenderViewOnD2D(c.rc, vp));
    EXPECT_EQ(chart->current, nullptr);
    c.End();
    EXPECT_EQ(c.rc.Target.TargetBitmap().PixelAt(400, 300), 0xFFFFFFFFu);
    EXPECT_TRUE(SamePixels(chart->GetCoverageRegion(vp, VOSKRegion(0, 0, W, H)), VOSKRegion(0, 0, 1, 1)));
    std::unique_ptr<ListOfObjRazRules> found(chart->GetObjectsAtPosition(kLat, kLon, 0.01f, vp));
    EXPECT_TRUE(found->empty());
    EXPECT_EQ(chart->ChartAtPoint(kLat, kLon, vp), nullptr);
    bool titled = false;
    RecordingSink text;
    chart->SetChartInfoText([&](const std::wstring&) { titled = true; }, text, kLat, kLon, 0.01f, vp, {});
    EXPECT_FALSE(titled);
    EXPECT_TRUE(text.text.empty());
    // The slots of the current chart leave their answers alone.
    ChartPixel pixel{7, 8};
    const double points[2] = {1, 2};
    chart->GetPointPix(nullptr, points, &pixel, 1);
    chart->GetPointPixSingle(nullptr, 1, 2, pixel);
    EXPECT_EQ(pixel, (ChartPixel{7, 8}));
    double lat = 3, lon = 4;
    chart->GetPixPoint(10, 10, lat, lon, vp);
    EXPECT_EQ(lat, 3);
    EXPECT_EQ(lon, 4);
    EXPECT_TRUE(chart->GetEdgeTable().empty());
    EXPECT_TRUE(chart->GetConnNodeTable().empty());
}

TEST_F(Cm93QuiltTest, AQueryIsAnsweredByTheScaleThatOwnsThePoint)
{
    view = MapView(10000, 40000);  // first pick E (index 5)
    Put(5, LeftOf(400), 5);
    Put(4, Everywhere(), 30);
    auto chart = Open();
    const ChartViewPort vp = Vp();
    const auto depthsAt = [&](double x) {
        std::unique_ptr<ListOfObjRazRules> found(chart->GetObjectsAtPosition(kLat, float(LonAt(view, x)), 1e-5f, vp));
        std::vector<std::wstring> depths;
        for (const ObjRazRules* r : *found)
            if (r->obj->class_acronym == "DEPARE") depths.push_back(r->obj->GetAttrValueAsString("DRVAL1"));
        return depths;
    };
    EXPECT_EQ(depthsAt(100), std::vector<std::wstring>{L"5"});
    EXPECT_EQ(depthsAt(700), std::vector<std::wstring>{L"30"});  // D's, while E is current
    ASSERT_TRUE(chart->scale_charts[5]);
    EXPECT_EQ(chart->current, chart->scale_charts[5].get());
    EXPECT_EQ(chart->scale_index, 4);
    EXPECT_TRUE(depthsAt(W + 100).empty());  // outside every region

    // The query window's title names the current scale and its edition.
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    std::wstring title;
    RecordingSink text;
    chart->SetChartInfoText([&](const std::wstring& t) { title = t; }, text, kLat, float(LonAt(view, 100)), 1e-5f, vp, {});
    EXPECT_EQ(title, LanguageTable.Wide(4) + L" CM93.E - 1999-01-01");
    EXPECT_NE(text.text.find(L"5 m - 10 m"), std::wstring::npos) << text.text;  // the current scale's area

    // In D's patch the text describes D's objects; the title still names E.
    RecordingSink coarse;
    chart->SetChartInfoText([&](const std::wstring& t) { title = t; }, coarse, kLat, float(LonAt(view, 700)), 1e-5f, vp,
                            {});
    EXPECT_EQ(title, LanguageTable.Wide(4) + L" CM93.E - 1999-01-01");
    EXPECT_NE(coarse.text.find(L"30 m"), std::wstring::npos) << coarse.text;
}

TEST_F(Cm93QuiltTest, OutlinesOfTheFinerScales)
{
    const auto box = [&](double x0, double x1, double lat0, double lat1) {
        return Box{lat0, LonAt(view, x0), lat1, LonAt(view, x1)};
    };
    Put(1, box(200, 600, 50.47, 50.53));  // A
    Put(2, box(100, 700, 50.46, 50.54));  // B
    Put(3, box(50, 750, 50.46, 50.54));   // C
    struct Case {
        const char* what;
        int scaleIndex;
        float scale;
        int bColumn, cColumn;  // green pixels at B's and C's west edges
        bool cMade;
    };
    const Case cases[] = {
        {"from A on: A skipped, B and C drawn", 0, 100000, 1, 1, true},
        {"the finest chosen: none", 7, 100000, 0, 0, false},
        {"below B: C only", 2, 100000, 0, 1, true},
        {"1 : 5000000 stops after B", 0, 5000000, 1, 0, false},
    };
    for (const Case& k : cases) {
        auto chart = Open();
        chart->scale_index = k.scaleIndex;
        ChartViewPort vp = Vp();
        vp.chartScale = k.scale;
        Canvas c;
        ASSERT_TRUE(c.ok);
        EXPECT_TRUE(chart->DrawCellOutlines(c.rc, vp));
        EXPECT_EQ(c.Green(195, 250, 205, 350), 0) << k.what;  // never A's
        EXPECT_EQ(c.Green(95, 250, 105, 350) > 0, k.bColumn > 0) << k.what;
        EXPECT_EQ(c.Green(45, 250, 55, 350) > 0, k.cColumn > 0) << k.what;
        EXPECT_EQ(bool(chart->scale_charts[3]), k.cMade) << k.what;
        if (k.scaleIndex == 0) {
            EXPECT_TRUE(chart->scale_charts[1]) << k.what;  // made, not drawn
        }
        }
}

TEST_F(Cm93QuiltTest, AnOutlineAcrossTheWrapIsNotDrawnAndDoesNotStopTheWalk)
{
    // B's coverage comes from its cache: a square, then a polygon whose x
    // jumps from beyond the right edge to below 0.
    TempFolder cache("cm93cache");
    Cm93CacheRoot = cache.path();
    const double s = 50.46, n = 50.54;
    const double w = LonAt(view, 100), e = LonAt(view, 700), far = LonAt(view, W + 300), before = LonAt(view, -300);
    const int cell = GetCM93CellIndex(kLat, kLon, CM93NativeScale('B'));
    {
        cm93covrset set;
        set.Init('B', root / "");
        auto square = Desc(cell, 0, {{n, w}, {n, e}, {s, e}, {s, w}, {n, w}});
        auto crossing = Desc(cell, 1, {{n, LonAt(view, 300)}, {n, far}, {s, before}, {s, LonAt(view, 300)}});
        ASSERT_TRUE(set.Add(square));
        ASSERT_TRUE(set.Add(crossing));
    }
    Put(3, {s, LonAt(view, 50), n, LonAt(view, 750)});  // C
    auto chart = Open();
    chart->scale_index = 0;
    ChartViewPort vp = Vp();
    vp.chartScale = 5000000;
    Canvas c;
    ASSERT_TRUE(c.ok);
    chart->DrawCellOutlines(c.rc, vp);
    Cm93CacheRoot.clear();
    ASSERT_TRUE(chart->scale_charts[2]);
    EXPECT_EQ(chart->scale_charts[2]->coverage_set.descs.size(), 2u);  // read, no cell needed
    EXPECT_GT(c.Green(95, 250, 105, 350), 0);                            // the square
    EXPECT_EQ(c.Green(295, 100, 305, 500), 0);                           // the crossing polygon
    EXPECT_GT(c.Green(45, 250, 55, 350), 0);                             // and C after it
}

TEST_F(Cm93QuiltTest, AnOutlineIsShiftedByItsUserOffsets)
{
    auto chart = Open();
    const ChartViewPort vp = Vp();
    auto d = Desc(0, 0, {{50.52, LonAt(view, 300)}, {50.48, LonAt(view, 300)}});
    d->user_offset_x = 1000;   // metres east
    d->user_offset_y = -1000;  // north
    const int shift = int(1000 * vp.viewScalePpm);
    ASSERT_GT(shift, 20);
    Canvas c;
    ASSERT_TRUE(c.ok);
    std::vector<ChartPixel> points;
    EXPECT_TRUE(chart->DrawOutline(c.rc, vp, points, *d));
    EXPECT_GE(points.size(), 2u);
    EXPECT_EQ(c.Green(298, 0, 302, H), 0);
    EXPECT_GT(c.Green(300 - shift - 2, 0, 300 - shift + 2, H), 0);
    const ChartPixel top = vp.GeoToPixelMercator(50.52, LonAt(view, 300));
    EXPECT_EQ(points[0].y, int(top.y + 1000 * vp.viewScalePpm));
}

TEST_F(Cm93QuiltTest, ScaleChartsDroppedByARenderOrQueryAreReleasedAfterIt)
{
    TempFolder cache("cm93cache");
    Cm93CacheRoot = cache.path();
    Put(4, LeftOf(480));  // D only: no coarser scale to patch with
    auto chart = Open();
    const ChartViewPort vp = Vp();
    std::unique_ptr<ListOfObjRazRules> found(chart->GetObjectsAtPosition(kLat, kLon - 0.01f, 1e-5f, vp));
    // The patch walk found no coarser scale and dropped D, which is back in
    // its slot as the current chart.
    EXPECT_TRUE(chart->dropped.empty());
    ASSERT_TRUE(chart->scale_charts[4]);
    EXPECT_EQ(chart->current, chart->scale_charts[4].get());
    EXPECT_EQ(chart->scale_index, 0);
    EXPECT_FALSE(found->empty());

    // A view with no cell drops D for good: destroyed once drawn, its
    // coverage written.
    Viewport far = MapView(4000, 100000);
    far.TransY += 20 * far.Zoom;
    far.North = far.YToLat(0), far.South = far.YToLat(H), far.CentreLat = (far.North + far.South) / 2;
    Canvas c;
    ASSERT_TRUE(c.ok);
    EXPECT_FALSE(chart->RenderViewOnD2D(c.rc, MakeChartViewPort(far, 1, 0.5)));
    EXPECT_EQ(chart->current, nullptr);
    EXPECT_TRUE(chart->dropped.empty());
    EXPECT_FALSE(chart->scale_charts[4]);
    bool written = false;
    for (const auto& e : fs::directory_iterator(cache / "CM93")) written = written || e.path().extension() == ".D";
    EXPECT_TRUE(written);
    Cm93CacheRoot.clear();
}

TEST_F(Cm93QuiltTest, TheCoverageCacheOfOneCompositeServesTheNext)
{
    TempFolder cache("cm93cache");
    Cm93CacheRoot = cache.path();
    Put(4, Everywhere());
    std::vector<std::array<double, 4>> written;
    {
        auto first = Open();
        first->SetVPParms(Vp());
        ASSERT_TRUE(first->current);
        for (auto& d : first->current->coverage_set.descs) {
            d->user_offset_x = 12.5, d->user_offset_y = -3.0;
            written.push_back({d->lat_min, d->lon_max, d->user_offset_x, d->user_offset_y});
        }
    }
    ASSERT_FALSE(written.empty());
    ASSERT_TRUE(fs::remove(CM93CellPath(root / "", GetCM93CellIndex(kLat, kLon, 100000), 'D', '0')));
    auto next = Open();
    Canvas c;
    ASSERT_TRUE(c.ok);
    next->scale_index = 3;
    next->DrawCellOutlines(c.rc, Vp());  // makes D from its cache alone
    Cm93CacheRoot.clear();
    ASSERT_TRUE(next->scale_charts[4]);
    std::vector<std::array<double, 4>> read;
    for (auto& d : next->scale_charts[4]->coverage_set.descs)
        read.push_back({d->lat_min, d->lon_max, d->user_offset_x, d->user_offset_y});
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(read[i][k], written[i][k], 1e-6) << i << " " << k;
    EXPECT_TRUE(next->scale_charts[4]->coverage_set.descs[0]->has_user_offsets);
}

TEST_F(Cm93QuiltTest, SlotsReachTheCurrentScaleOrEveryScale)
{
    Put(4, LeftOf(480));
    Put(2, Everywhere());
    auto chart = Open();
    chart->colourScheme = 3;  // night: the scale charts take it when made
    const ChartViewPort vp = Vp();
    chart->ComputeScaleRegions(vp);
    cm93chart* d = chart->scale_charts[4].get();
    cm93chart* b = chart->scale_charts[2].get();
    ASSERT_TRUE(d && b && chart->current == d);
    EXPECT_EQ(d->colourScheme, 3);
    EXPECT_EQ(b->colourScheme, 3);

    // Forwarded to the current scale.
    ObjRazRules* area = nullptr;
    for (const auto& lists : d->rule_lists)
        for (ObjRazRules* r : lists)
            if (r && r->obj->class_acronym == "DEPARE") area = r;
    ASSERT_TRUE(area);
    const double points[4] = {0, 0, 65535, 65535};
    ChartPixel mine[2], its[2];
    chart->GetPointPix(area, points, mine, 2);
    d->GetPointPix(area, points, its, 2);
    EXPECT_EQ(mine[0], its[0]);
    EXPECT_EQ(mine[1], its[1]);
    ChartPixel single;
    chart->GetPointPixSingle(area, 65535, 65535, single);
    EXPECT_EQ(single, its[1]);
    EXPECT_EQ(&chart->GetEdgeTable(), &d->edge_table);
    EXPECT_EQ(&chart->GetConnNodeTable(), &d->node_table);

    // Applied to every scale chart.
    d->line_priorities_set = b->line_priorities_set = 1;
    chart->InvalidateCache();
    EXPECT_EQ(d->line_priorities_set, 0);
    EXPECT_EQ(b->line_priorities_set, 0);
    d->pixel_cache = std::make_unique<gfx::Bitmap>(gfx::Bitmap::Create({4, 4}));
    b->pixel_cache = std::make_unique<gfx::Bitmap>(gfx::Bitmap::Create({4, 4}));
    chart->DeletePixelCache();
    EXPECT_FALSE(d->HasPixelCache());
    EXPECT_FALSE(b->HasPixelCache());

    // Nothing to adjust while a scale is current; without one the
    // selection for the proposed view runs and its chart answers.
    ChartViewPort proposed = vp;
    proposed.centreLon += 0.001;
    EXPECT_FALSE(chart->AdjustViewPort(vp, proposed));
    EXPECT_EQ(proposed.centreLon, vp.centreLon + 0.001);
    auto fresh = Open();
    EXPECT_FALSE(fresh->AdjustViewPort(vp, proposed));  // no pixel cache to shift
    EXPECT_TRUE(fresh->current);
    EXPECT_EQ(proposed.centreLon, vp.centreLon + 0.001);
}
