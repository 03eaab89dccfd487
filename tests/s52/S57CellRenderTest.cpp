// A cell written by GDAL's S-57 writer, opened through the S-57 chart (SENC
// made and read back) and drawn by the shipped library into a PNG, probed
// where OGR reads the features.
#include "ProcedureFixture.h"
#include "RenderFixture.h"

#include "support/RealData.h"

#include "core/Projections.h"
#include "vector/S57ChartDriver.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/SencCacheFolder.h"
#include "vector/s57chart.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <cmath>
#include <map>
#include <set>

using namespace render_test;

namespace {

constexpr int W = 400, H = 400;
constexpr double kLat = 50.05, kLon = -3.95;  // the view centre

// The first point of each layer's first feature as OGR reads the cell
// (a polygon's first ring vertex, a line's first vertex), and the line's
// second vertex for DEPCNT.
std::map<std::string, std::array<double, 2>> OgrPoints(const std::filesystem::path& cell)
{
    std::map<std::string, std::array<double, 2>> points;
    GDALAllRegister();
    GDALDatasetH ds = GDALOpenEx(cell.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds) return points;
    for (const char* name : {"DEPARE", "DEPCNT", "SOUNDG", "LIGHTS", "BOYLAT"}) {
        OGRLayerH layer = GDALDatasetGetLayerByName(ds, name);
        OGRFeatureH f = layer ? OGR_L_GetNextFeature(layer) : nullptr;
        OGRGeometryH g = f ? OGR_F_GetGeometryRef(f) : nullptr;
        while (g && OGR_G_GetPointCount(g) == 0 && OGR_G_GetGeometryCount(g) > 0) g = OGR_G_GetGeometryRef(g, 0);
        if (g && OGR_G_GetPointCount(g) > 0) points[name] = {OGR_G_GetX(g, 0), OGR_G_GetY(g, 0)};
        if (g && std::string(name) == "DEPCNT" && OGR_G_GetPointCount(g) > 1)
            points["DEPCNT2"] = {OGR_G_GetX(g, 1), OGR_G_GetY(g, 1)};
        if (f) OGR_F_Destroy(f);
    }
    GDALClose(ds);
    return points;
}

// The pixel of (lon, lat) in the view.
S52Pixel Pixel(const ChartViewPort& vp, double lon, double lat)
{
    double e, n;
    LatLonToSimpleMercator(lat, lon, vp.centreLat, vp.centreLon, e, n);
    return {int32_t(std::lround(W / 2 + e * vp.viewScalePpm)), int32_t(std::lround(H / 2 - n * vp.viewScalePpm))};
}


// The real cell opened through a SENC file in a scratch folder with the
// shipped presentation library in day colours.
struct RealCell {
    TempFolder senc{"s52senc"};
    S52plib lib{std::filesystem::path(CORVANE_SOURCE_DIR "/Data/Enc") / "S52RAZDS.RLE", false};
    std::unique_ptr<ChartBase> base;
    ChartExtent extent;
    double lat = 0, lon = 0;  // its middle

    // False when the library or the cell does not open.
    bool Open()
    {
        InitS57ClassRegistrar(CORVANE_SOURCE_DIR "/Data/Enc");
        render_test::UseTestDepths();
        if (!lib.loaded) return false;
        UseDayChart(lib);
        base = OpenCellChart(lib, RealDataFile("s57/US4MD81M/US4MD81M.000"), senc.path());
        if (!base || !Chart().GetChartExtent(extent)) return false;
        lat = (extent.southLat + extent.northLat) / 2, lon = (extent.westLon + extent.eastLon) / 2;
        return true;
    }
    s57chart& Chart() { return static_cast<s57chart&>(*base); }

    // A view of w x h pixels about the middle, `across` degrees of longitude
    // wide, after a whole render (the look-ups, procedures, priorities and
    // view transform made).
    ChartViewPort View(double across, int w, int h)
    {
        ChartViewPort vp;
        vp.centreLat = lat;
        vp.centreLon = lon;
        double e = 0, n = 0;
        LatLonToSimpleMercator(lat, lon + across / 2, lat, lon, e, n);
        vp.viewScalePpm = (w / 2) / e;
        vp.pixWidth = w;
        vp.pixHeight = h;
        vp.rect = {0, 0, w, h};
        vp.box.Set(lat - across / 2, lon - across / 2, lat + across / 2, lon + across / 2);
        vp.valid = vp.valid2 = true;
        vp.chartScale = 40000;
        gfx::Canvas target(gfx::Bitmap::Create({uint32_t(w), uint32_t(h)}));
        target.BeginDraw();
        EXPECT_TRUE(RenderS57ChartRegion(Chart(), target, vp, VOSKRegion(0, 0, w, h)));
        target.EndDraw();
        return vp;
    }
};

} // namespace

TEST(S52CellRender, AnS57CellThroughItsChartDrawsDepthsContoursLightsAndSoundings)
{
    if (!ToolExists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    const std::filesystem::path catalogue = CORVANE_SOURCE_DIR "/Data/Enc";
    TempFolder cells("s52cell"), senc("s52senc");
    const std::filesystem::path cell = cells / "RENDER01.000";
    int status = -1;
    const std::string out = CommandOutput("/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/s52/write_render_cell.py' '" +
                                              catalogue.string() + "' '" + cell.string() + "' 2>&1",
                                          &status);
    ASSERT_EQ(status, 0) << out;
    const auto ogr = OgrPoints(cell);
    ASSERT_EQ(ogr.size(), 6u);
    InitS57ClassRegistrar(catalogue);
    render_test::UseTestDepths();

    // 0.2 degrees of longitude across the view: the cell's square in the
    // middle half.
    ChartViewPort vp;
    vp.centreLat = kLat;
    vp.centreLon = kLon;
    double e = 0, n = 0;
    LatLonToSimpleMercator(kLat, kLon + 0.1, kLat, kLon, e, n);
    vp.viewScalePpm = 200.0 / e;
    vp.pixWidth = W;
    vp.pixHeight = H;
    vp.rect = {0, 0, W, H};
    vp.box.Set(kLat - 0.12, kLon - 0.1, kLat + 0.12, kLon + 0.1);
    vp.valid = vp.valid2 = true;
    vp.chartScale = 40000;

    // Inside the area: 12 pixels in from its first ring vertex (its
    // south-west corner); on the contour halfway between its first two
    // vertices; on the light's arc at bearing 135 and where it would be at
    // 45 (the procedure's 10 mm radius at 3 pixels a millimetre).
    const S52Pixel corner = Pixel(vp, ogr.at("DEPARE")[0], ogr.at("DEPARE")[1]);
    const S52Pixel inside{corner.x + 12, corner.y - 12};
    const S52Pixel c0 = Pixel(vp, ogr.at("DEPCNT")[0], ogr.at("DEPCNT")[1]);
    const S52Pixel c1 = Pixel(vp, ogr.at("DEPCNT2")[0], ogr.at("DEPCNT2")[1]);
    const S52Pixel onContour{(c0.x + c1.x) / 2, (c0.y + c1.y) / 2};
    const S52Pixel light = Pixel(vp, ogr.at("LIGHTS")[0], ogr.at("LIGHTS")[1]);
    const double d = 10 * 3.0 * 1.25 * std::sqrt(0.5);
    const S52Pixel arc135{int32_t(std::lround(light.x + d)), int32_t(std::lround(light.y + d))};
    const S52Pixel arc45{int32_t(std::lround(light.x + d)), int32_t(std::lround(light.y - d))};
    const S52Pixel sounding = Pixel(vp, ogr.at("SOUNDG")[0], ogr.at("SOUNDG")[1]);
    const S52Pixel buoy = Pixel(vp, ogr.at("BOYLAT")[0], ogr.at("BOYLAT")[1]);

    // The library as the chart-symbol XML gives it (raster symbols) and as
    // the DAI file does (vector symbols).
    for (const bool dai : {false, true}) {
        SCOPED_TRACE(dai ? "DAI file" : "chart-symbol XML");
        S52plib lib(catalogue / "S52RAZDS.RLE", dai);
        ASSERT_TRUE(lib.loaded);
        ASSERT_EQ(lib.PixelsPerMillimetre, 3.0f);
        lib.SetColourScheme(L"DAY_BRIGHT");
        lib.DisplayCategory = 'O';
        std::unique_ptr<ChartBase> chart = OpenCellChart(lib, cell, senc.path());
        ASSERT_TRUE(chart);
        const auto render = [&](const std::filesystem::path& png) {
            gfx::Canvas target(gfx::Bitmap::Create({W, H}));
            target.BeginDraw();
            target.Clear({1, 1, 1, 1});
            EXPECT_TRUE(RenderS57ChartRegion(static_cast<s57chart&>(*chart), target, vp, VOSKRegion(0, 0, W, H)));
            target.EndDraw();
            EXPECT_EQ(target.TargetBitmap().WritePng(png), gfx::Status::Ok);
            return target.TargetBitmap();
        };

        const auto day = cells / "day.png";
        const gfx::Bitmap frame = render(day);
        const auto c = Probe(day, {inside, onContour, arc135, arc45});
        ASSERT_EQ(c.size(), 4u);
        EXPECT_EQ(c[0], Rgb(lib, "DEPMS"));  // 5 to 10 m: between shallow and safety
        EXPECT_EQ(c[1], Rgb(lib, "DEPSC"));  // the 10 m contour is the safety contour
        EXPECT_EQ(c[2], Rgb(lib, "LITYW"));
        EXPECT_EQ(c[3], Rgb(lib, "DEPMS"));  // no arc at 45

        // Pixels in a rectangle of a frame that have (or lack) a colour.
        const auto count = [&](const gfx::Bitmap& f, int x0, int y0, int x1, int y1, const char* token, bool same) {
            const std::array<int, 3> colour = Rgb(lib, token);
            int found = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint32_t p = f.PixelAt(uint32_t(x), uint32_t(y));
                    const bool is = int((p >> 16) & 0xFF) == colour[0] && int((p >> 8) & 0xFF) == colour[1] &&
                                    int(p & 0xFF) == colour[2];
                    found += is == same;
                }
            return found;
        };
        // The digits in the sounding's 32-pixel square; the buoy's whole red
        // body (3.6 mm tall) above its position, not a cut sliver of it.
        EXPECT_GT(count(frame, sounding.x - 16, sounding.y - 16, sounding.x + 16, sounding.y + 16, "DEPMS", false), 10);
        int redRows = 0;
        for (int y = buoy.y - 20; y < buoy.y + 4; ++y) redRows += count(frame, buoy.x - 10, y, buoy.x + 10, y + 1, "CHRED", true) > 0;
        EXPECT_GE(redRows, 9);

        // The buoy's name right of it, once texts are shown.
        EXPECT_EQ(count(frame, buoy.x + 8, buoy.y - 8, buoy.x + 70, buoy.y + 8, "DEPMS", false), 0);
        lib.ShowS57Text = true;
        const gfx::Bitmap named = render(cells / "named.png");
        EXPECT_GT(count(named, buoy.x + 8, buoy.y - 8, buoy.x + 70, buoy.y + 8, "DEPMS", false), 20);

        // The night table recolours the area.
        lib.SetColourScheme(L"NIGHT");
        const auto night = cells / "night.png";
        render(night);
        const auto nc = Probe(night, {inside});
        ASSERT_EQ(nc.size(), 1u);
        EXPECT_EQ(nc[0], Rgb(lib, "DEPMS"));
        EXPECT_NE(nc[0], c[0]);
    }
}

// A wreck, an obstruction or a rock shallower than the safety contour (10 m)
// lying in water outside it is an isolated danger, drawn in the base display
// with its sounding; one in water inside the contour, or deeper than it,
// keeps its own symbol and its category. The real cell's dangers against the
// areas OGR finds around each.
TEST(S52CellRender, DangersInsideTheSafetyContourInSafeWaterAreIsolatedDangers)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    const std::filesystem::path catalogue = CORVANE_SOURCE_DIR "/Data/Enc";
    const std::filesystem::path cell = RealDataFile("s57/US4MD81M/US4MD81M.000");
    int status = -1;
    std::istringstream oracle(CommandOutput("/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/s52/wreck_surroundings.py' '" +
                                                cell.string() + "' WRECKS OBSTRN UWTROC",
                                            &status));
    ASSERT_EQ(status, 0);
    struct Danger {
        std::string className;
        double lon, lat, valsou;
        std::string around;
    };
    std::vector<Danger> dangers;
    for (Danger d; oracle >> d.className >> d.lon >> d.lat >> d.valsou >> d.around;)
        dangers.push_back(d);
    ASSERT_GE(dangers.size(), 40u);

    InitS57ClassRegistrar(catalogue);
    render_test::UseTestDepths();
    TempFolder senc("s52senc");
    S52plib lib(catalogue / "S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    std::unique_ptr<ChartBase> base = OpenCellChart(lib, cell, senc.path());
    ASSERT_TRUE(base);
    auto& chart = static_cast<s57chart&>(*base);
    std::map<std::string, int> isolated, matched;
    for (const auto& lists : chart.rule_lists)
        for (ObjRazRules* r = lists[1]; r; r = r->next) {  // paper-chart points
            S57Obj& obj = *r->obj;
            const std::string& c = obj.class_acronym;
            double valsou = 0;
            if ((c != "WRECKS" && c != "OBSTRN" && c != "UWTROC") || obj.geom_kind != 0 ||
                !obj.GetAttrReal("VALSOU", valsou))
                continue;
            double lat = 0, lon = 0;
            SimpleMercatorToLatLon(obj.scale_x * obj.pos_x + obj.offset_x, obj.scale_y * obj.pos_y + obj.offset_y,
                                   chart.reference_lat, chart.reference_lon, lat, lon);
            const auto d = std::find_if(dangers.begin(), dangers.end(), [&](const Danger& d) {
                return d.className == c && std::fabs(d.lon - lon) < 1e-6 && std::fabs(d.lat - lat) < 1e-6 &&
                       std::fabs(d.valsou - valsou) < 1e-3;
            });
            ASSERT_NE(d, dangers.end()) << "OGR has no " << c << " of " << valsou << " m at " << lon << "," << lat;
            ++matched[c];
            SCOPED_TRACE(c + " of " + std::to_string(valsou) + " m in " + d->around + " m at " + std::to_string(lon) +
                         "," + std::to_string(lat));
            const bool safeWater = d->around != "none" && std::stod(d->around) >= 10;
            valsou = d->valsou;
            obj.display_cat = 'S';
            const std::string text = CallProcedure(c == "WRECKS" ? WRECKS02 : OBSTRN04, obj);
            if (valsou < 10 && safeWater) {
                ++isolated[c];
                EXPECT_EQ(text.rfind(";SY(ISODGR51)" + SNDFRM02(obj, valsou), 0), 0u) << text;
                EXPECT_EQ(obj.display_cat, 'D');
            } else {
                if (c == "WRECKS") {
                    EXPECT_EQ(text.rfind(valsou < 10 ? ";SY(DANGER51)" : ";SY(DANGER52)", 0), 0u) << text;
                }
                EXPECT_EQ(text.find("ISODGR51"), std::string::npos) << text;
                EXPECT_EQ(obj.display_cat, 'S');
            }
        }
    int all = 0;
    for (const auto& [c, n] : matched) all += n;
    EXPECT_EQ(all, int(dangers.size()));
    EXPECT_GE(isolated["WRECKS"], 3);
    EXPECT_GE(isolated["OBSTRN"], 3);
}

// The real cell's area fills made in bands of rows on several threads give
// the bytes of the fills made one record at a time: across the whole cell,
// zoomed in on its middle, and in a strip of columns a moved view uncovers.
TEST(S52CellRender, TheRealCellsFillsInBandsAreThoseMadeOneRecordAtATime)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    RealCell cell;
    ASSERT_TRUE(cell.Open());
    S52plib& lib = cell.lib;
    s57chart& chart = cell.Chart();
    const ChartExtent& extent = cell.extent;

    constexpr int w = 640, h = 480;
    struct Case {
        const char* what;
        double across;  // degrees of longitude across the view
        int left, width;  // the buffer's columns
    };
    for (const Case& c : {Case{"the whole cell", extent.eastLon - extent.westLon, 0, w},
                          Case{"zoomed in", (extent.eastLon - extent.westLon) / 6, 0, w},
                          Case{"a strip", (extent.eastLon - extent.westLon) / 3, 517, 100}}) {
        SCOPED_TRACE(c.what);
        const ChartViewPort vp = cell.View(c.across, w, h);

        std::vector<ObjRazRules*> areas;
        const std::size_t kind = lib.Lookups().BoundaryStyle() == 'O' ? 4 : 3;
        for (const auto& lists : chart.rule_lists)
            for (ObjRazRules* r = lists[kind]; r; r = r->next) {
                r->sm_transform_parms = chart.vp_transform;
                areas.push_back(r);
            }
        ASSERT_GT(areas.size(), 100u);
        const auto fill = [&](bool bands) {
            std::vector<uint8_t> pixels(std::size_t(c.width) * h * 4);
            AreaFillTarget t;
            t.pixels = pixels.data();
            t.left = t.originX = c.left;
            t.right = c.left + c.width - 1;
            t.stride = c.width * 4;
            t.width = c.width;
            t.height = h;
            if (bands)
                lib.Lookups().RenderAreasToPixels(areas, vp, t);
            else
                for (ObjRazRules* r : areas) lib.Lookups().RenderAreaToPixels(*r, vp, t);
            return pixels;
        };
        const std::vector<uint8_t> one = fill(false), banded = fill(true);
        std::set<uint32_t> colours;
        for (std::size_t i = 0; i + 3 < one.size(); i += 4)
            colours.insert(uint32_t(one[i]) | uint32_t(one[i + 1]) << 8 | uint32_t(one[i + 2]) << 16);
        EXPECT_GE(colours.size(), 3u);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < one.size(); ++i) differing += one[i] != banded[i];
        EXPECT_EQ(differing, 0u);
    }
}

// The real cell's line points made ahead on the drawing threads are those
// made one record at a time as the object pass draws it: the same points,
// lines, kind of list, hairline segments and extent for every record with a
// simple line in the view.
TEST(S52CellRender, TheRealCellsLinePointsMadeAheadAreThoseMadeInThePass)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    RealCell cell;
    ASSERT_TRUE(cell.Open());
    S52plib& lib = cell.lib;
    s57chart& chart = cell.Chart();
    const double width = cell.extent.eastLon - cell.extent.westLon;
    constexpr int w = 1024, h = 768;
    for (const double across : {width, width / 5}) {
        const ChartViewPort vp = cell.View(across, w, h);
        std::vector<ObjRazRules*> records;
        const std::size_t kind = lib.Lookups().BoundaryStyle() == 'O' ? 4 : 3;
        for (const auto& lists : chart.rule_lists)
            for (const std::size_t k : {kind, std::size_t(2)})
                for (ObjRazRules* r = lists[k]; r; r = r->next) {
                    r->sm_transform_parms = chart.vp_transform;
                    records.push_back(r);
                }
        lib.PrepareObjectLines(records, vp, {0, 0, float(w), float(h)});
        EXPECT_GT(lib.PreparedLineIndex.size(), 200u) << across;
        int edges = 0;
        for (const auto& [record, k] : lib.PreparedLineIndex) {
            const S52plib::PreparedLines& made = lib.PreparedLineList[k];
            bool plain = false;
            S52plib::LinePoints lines;
            lib.ObjectLinePoints(*record, vp, plain, lines);
            ASSERT_EQ(made.obj, record->obj);
            EXPECT_EQ(made.plain, plain);
            EXPECT_EQ(made.lines.starts, lines.starts);
            EXPECT_TRUE(made.lines.points == lines.points) << record->obj->class_acronym;
            std::vector<gfx::PointF> ends;
            DrawnExtentBox extent;
            lib.MakeLineEnds(lines, plain, true, 1, {0, 0, float(w), float(h)}, vp, ends, extent);
            EXPECT_TRUE(made.ends == ends) << record->obj->class_acronym;
            EXPECT_EQ(made.extent.minX, extent.minX);
            EXPECT_EQ(made.extent.maxY, extent.maxY);
            edges += !record->obj->lsindex.empty();
        }
        EXPECT_GT(edges, 100) << "lines of shared edges among them";
        lib.DropPreparedLines();
    }
}
