/*
 * Queries a chart holding a few hand-built objects: which ones lie at a position and in what
 * order, where points fall in pixels, and how the canvas region, thumbnail ship and viewport
 * follow from the view. Objects enter through Chart::Add, which looks up their record and files
 * them in the chart's rule lists, where GetObjectsAtPosition finds them. Geometry is in metres
 * from the reference position while boxes and queries are in degrees, so expected values are
 * worked out with the same projection functions. Each test builds its own chart.
 */
#include "core/Projections.h"
#include "core/Viewport.h"
#include "vector/CM93Geometry.h"
#include "vector/PolyTessGeo.h"
#include "vector/TrapezoidGeo.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>
#include <ogr_geometry.h>

#include <cmath>

namespace {

constexpr double RefLat = 50.0, RefLon = -4.0;

// The chart keeps a plain pointer to the look-ups. They are declared before it, so they are
// destroyed after it.
struct Chart {
    Chart()
    {
        chart.lookups = &lookups;
        chart.reference_lat = RefLat;
        chart.reference_lon = RefLon;
        // The digit is the display priority and becomes the first index of rule_lists: '4' files
        // the objects under rule_lists[4].
        for (const char* c : {"LIGHTS", "SOUNDG", "COALNE", "DEPARE"}) lookups.Add(c, '4');
    }
    // An object filed under the look-up kind, as the ingest files it.
    S57Obj* Add(std::unique_ptr<S57Obj> obj, int kind)
    {
        // The unique_ptr gives the object up here, so the pointer returned to the test is for
        // comparing and must not be deleted.
        S57Obj* o = obj.release();
        _insertRules(&chart, o, lookups.FindLUP(kind, *o, *o, false));
        return o;
    }
    TestLookups lookups;
    s57chart chart;
};

// Takes latitude first but returns easting first, the x, y order that pos_x, pos_y and line_points
// use.
std::pair<double, double> Metres(double lat, double lon)
{
    double e = 0, n = 0;
    LatLonToSimpleMercator(lat, lon, RefLat, RefLon, e, n);
    return {e, n};
}

// Sets the same position twice, in metres (pos_x, pos_y) and in degrees (ref_lat, ref_lon). The
// box reaches halfBox degrees to every side and is given as south, west, north, east.
std::unique_ptr<S57Obj> Point(const char* cls, double lat, double lon, double halfBox)
{
    auto o = std::make_unique<S57Obj>();
    o->class_acronym = cls;
    o->geom_kind = 0;
    o->point_count = 1;
    std::tie(o->pos_x, o->pos_y) = Metres(lat, lon);
    o->ref_lat = lat;
    o->ref_lon = lon;
    o->bbox.Set(lat - halfBox, lon - halfBox, lat + halfBox, lon + halfBox);
    return o;
}

}  // namespace

TEST(S57ChartQueries, HitTestsByKindOfObject)
{
    Chart t;
    auto sector = Point("LIGHTS", 50.0, -4.0, 0.05);
    // SECTR1 is what sets this light apart: it is hit only near its position, not across its whole
    // box.
    sector->AddAttribute("SECTR1", _S57attVal::Real(120.0));
    const S57Obj* sectorLight = t.Add(std::move(sector), 'R');
    const S57Obj* ordinaryLight = t.Add(Point("LIGHTS", 50.2, -4.2, 0.05), 'R');

    // Soundings: a multipoint parent whose children each hold one sounding.
    auto soundings = Point("SOUNDG", 50.1, -3.9, 0.02);
    soundings->point_count = 2;
    soundings->multi_lonlat = {-3.91, 50.09, -3.89, 50.11};
    S57Obj* parent = t.Add(std::move(soundings), 'R');
    // Index 4 is the priority and 1 the slot of kind 'R'. The lights share this list, so the
    // parent's record has to be searched for.
    ObjRazRules* parentRecord = t.chart.rule_lists[4][1];
    while (parentRecord->obj != parent) parentRecord = parentRecord->next;
    auto* child = new ObjRazRules;
    // Only the second sounding gets a child. A hit at 50.11, -3.89 must return that child's object
    // and not the parent, although the parent's box covers both soundings.
    child->obj = Point("SOUNDG", 50.11, -3.89, 0.001).release();
    parentRecord->child = child;

    // A diagonal line: the corner of its segment's rectangle is far from it.
    auto line = std::make_unique<S57Obj>();
    line->class_acronym = "COALNE";
    line->geom_kind = 1;
    const auto [ax, ay] = Metres(49.5, -4.5);
    const auto [bx, by] = Metres(49.6, -4.4);
    line->line_points = {ax, ay, bx, by};
    line->bbox.Set(49.5, -4.5, 49.6, -4.4);
    const S57Obj* coast = t.Add(std::move(line), 'S');

    // An area with a hole, tessellated in chart metres.
    OGRPolygon polygon;
    OGRLinearRing outer, hole;
    // Both rings repeat their first point to close, and the hole runs the opposite way round to
    // the outer ring.
    for (auto [x, y] : {std::pair{-3.5, 49.5}, {-3.3, 49.5}, {-3.3, 49.7}, {-3.5, 49.7}, {-3.5, 49.5}}) outer.addPoint(x, y);
    for (auto [x, y] : {std::pair{-3.45, 49.55}, {-3.45, 49.65}, {-3.35, 49.65}, {-3.35, 49.55}, {-3.45, 49.55}})
        hole.addPoint(x, y);
    // addRing copies the ring, so the local rings remain the test's own.
    polygon.addRing(&outer);
    polygon.addRing(&hole);
    auto area = std::make_unique<S57Obj>();
    area->class_acronym = "DEPARE";
    area->geom_kind = 2;
    area->tess = std::make_unique<PolyTessGeo>(&polygon, true, RefLat, RefLon, false, 0.0);
    ASSERT_TRUE(area->tess->m_ppg_head);
    area->bbox.Set(49.5, -3.5, 49.7, -3.3);
    const S57Obj* depth = t.Add(std::move(area), 'N');

    const float r = 0.01f;
    // The segment's rectangle has a corner at 49.5, -4.4. Going 0.005 degrees outwards both ways
    // gives 49.495, -4.395, still within the rectangle grown by 0.01, so the line is hit. At 49.45
    // the point is below the grown edge of 49.49 and misses.
    const double cornerDistance = r * 0.5;  // inside the grown rectangle's corner
    // The radius matters as much as the box: the sector light misses at 0.04 degrees from its
    // position although its box reaches 0.05, and the ordinary light misses at 50.27 because its
    // box ends at 50.25 and the radius adds only 0.01.
    struct Case { const char* what; float lat, lon; std::vector<const S57Obj*> found; };
    const Case cases[] = {
        {"sector light at its position", 50.005f, -4.005f, {sectorLight}},
        {"sector light elsewhere in its box", 50.04f, -3.96f, {}},
        {"ordinary light anywhere in its box", 50.24f, -4.16f, {ordinaryLight}},
        {"ordinary light beyond box and radius", 50.27f, -4.2f, {}},
        {"a sounding through its child only", 50.11f, -3.89f, {child->obj}},
        {"the other sounding has no child", 50.09f, -3.91f, {}},
        {"line at the far corner of its segment", float(49.5 - cornerDistance), float(-4.4 + cornerDistance), {coast}},
        {"line well beyond its segment", 49.45f, -4.4f, {}},
        {"area outside its hole", 49.52f, -3.48f, {depth}},
        {"area inside its hole", 49.6f, -3.4f, {}},
    };
    ChartViewPort vp;
    for (const Case& c : cases) {
        // The caller owns the returned list, hence the unique_ptr.
        std::unique_ptr<ListOfObjRazRules> list(t.chart.GetObjectsAtPosition(c.lat, c.lon, r, vp));
        std::vector<const S57Obj*> got;
        for (ObjRazRules* rec : *list) got.push_back(rec->obj);
        // Compares the whole list, so an extra object fails the case just as a lacking one does.
        EXPECT_EQ(got, c.found) << c.what;
    }
}

TEST(S57ChartQueries, AnAreaOfTrapezoidsIsHitOutsideItsHole)
{
    // Stored units of 10 m, 100 km north of the reference: an exterior
    // stored clockwise and a hole counter-clockwise, as CM93 cells store them.
    Chart t;
    auto geometry = std::make_unique<CM93_Geometry>();
    // One pair stands before the first ring. It counts in vertex_count but in no contour: 1 + 5 +
    // 5 = 11 vertices against contour counts of 5 and 5.
    geometry->vertices = {0, 0};
    for (const auto& ring : {std::vector<std::pair<double, double>>{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}},
                             std::vector<std::pair<double, double>>{{300, 300}, {700, 300}, {700, 700}, {300, 700}}}) {
        for (const auto& [x, y] : ring) geometry->vertices.insert(geometry->vertices.end(), {x, y});
        // The closing point repeats the first, which makes 5 points out of 4 corners.
        geometry->vertices.insert(geometry->vertices.end(), {ring.front().first, ring.front().second});
        geometry->contour_point_counts.push_back(int(ring.size()) + 1);
    }
    geometry->contour_count = 2;
    geometry->vertex_count = int(geometry->vertices.size() / 2);
    auto area = std::make_unique<S57Obj>();
    area->class_acronym = "DEPARE";
    area->geom_kind = 2;
    // Scale and offset turn stored units into chart metres: stored (500, 500) is 5000 m east and
    // 105000 m north. The lambda below must apply the same numbers, or the queries would miss the
    // area.
    area->scale_x = area->scale_y = 10.0;
    area->offset_y = 100000.0;
    area->trap_tess = std::make_unique<TrapezoidGeo>(std::move(geometry));
    const auto at = [](double x, double y) {
        double lat = 0, lon = 0;
        SimpleMercatorToLatLon(10.0 * x, 10.0 * y + 100000.0, RefLat, RefLon, lat, lon);
        return std::pair{lat, lon};
    };
    const auto [south, west] = at(0, 0);
    const auto [north, east] = at(1000, 1000);
    area->bbox.Set(south, west, north, east);
    const S57Obj* depth = t.Add(std::move(area), 'N');
    struct Case { double x, y; bool hit; };
    // Two points between the rings hit, the middle of the hole does not, and neither does a point
    // 100 units (1 km) beyond the eastern edge. The radius of 0.0001 degrees is about 11 m of
    // latitude, too small to blur these distances.
    for (const Case& c : {Case{100, 100, true}, Case{850, 500, true}, Case{500, 500, false}, Case{1100, 500, false}}) {
        const auto [lat, lon] = at(c.x, c.y);
        std::unique_ptr<ListOfObjRazRules> list(t.chart.GetObjectsAtPosition(float(lat), float(lon), 0.0001f, {}));
        EXPECT_EQ(list->size() == 1 && (*list)[0]->obj == depth, c.hit) << c.x << "," << c.y;
    }
}

// Both objects have priority 4 and the line is added first, so the point can only come first in
// the result through the ordering by kind.
TEST(S57ChartQueries, PointsBeforeAreasBeforeLinesWithinAPriority)
{
    Chart t;
    auto line = std::make_unique<S57Obj>();
    line->class_acronym = "COALNE";
    line->geom_kind = 1;
    line->line_points = {0, 0, 10, 10};
    line->bbox.Set(49.9, -4.1, 50.1, -3.9);
    const S57Obj* l = t.Add(std::move(line), 'S');
    const S57Obj* p = t.Add(Point("LIGHTS", 50.0, -4.0, 0.05), 'R');
    std::unique_ptr<ListOfObjRazRules> list(t.chart.GetObjectsAtPosition(50.0f, -4.0f, 0.01f, ChartViewPort{}));
    // Stops the test here on a wrong size, since the next lines index the list.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->obj, p);
    EXPECT_EQ((*list)[1]->obj, l);
}

TEST(S57ChartQueries, PointPixelsChooseTheNearestCopyOfTheEarth)
{
    Chart t;
    Viewport view;
    view.Zoom = 100.0;
    view.TransX = -17000.0;
    view.TransY = 500.0;
    // The copy nearest the middle of the view wins, even when it is outside the view. For 100 to
    // 120 the middle is 110: -179 is 289 degrees away and 181 only 71, so x is 181 * 100 - 17000 =
    // 1100.
    struct Case { float west, east; double lon, expectedLon; };
    const Case cases[] = {
        {170, 190, -175, 185},  // across 180: drawn beyond it
        {170, 190, 175, 175},
        {-10, 10, 5, 5},
        {100, 120, -179, 181},  // nearer eastwards
    };
    for (const Case& c : cases) {
        view.West = c.west;
        view.East = c.east;
        // With the point at 0, 0 the reference longitude is itself the longitude under test.
        t.chart.reference_lon = c.lon;
        t.chart.map_view = &view;
        const double point[2] = {0.0, 0.0};  // the reference itself
        ChartPixel px;
        t.chart.GetPointPix(nullptr, point, &px, 1);
        // The product goes through float and is then cut to int, so the comparison can be exact.
        EXPECT_EQ(px.x, int(float(c.expectedLon * view.Zoom + view.TransX))) << c.lon;
        EXPECT_EQ(px.y, int(view.LatToY(float(RefLat))));
        ChartPixel single;
        t.chart.GetPointPixSingle(nullptr, 0.0f, 0.0f, single);
        EXPECT_EQ(single, px);
    }
}

TEST(S57ChartQueries, PixelsToPositionsAndTheCanvasRegion)
{
    Chart t;
    ChartViewPort vp;
    vp.centreLat = 50.0;
    vp.centreLon = -4.0;
    // At 0.01 pixels per metre one pixel spans 100 m, so 100 pixels right of the centre is 10000 m
    // east.
    vp.viewScalePpm = 0.01;
    vp.pixWidth = 801;
    vp.pixHeight = 600;
    double lat = 0, lon = 0;
    t.chart.GetPixPoint(400, 300, lat, lon, vp);  // the centre (801 / 2 is 400)
    EXPECT_NEAR(lat, 50.0, 1e-9);
    EXPECT_NEAR(lon, -4.0, 1e-9);
    t.chart.GetPixPoint(500, 300, lat, lon, vp);
    double e = 0, n = 0;
    LatLonToSimpleMercator(lat, lon, 50.0, -4.0, e, n);
    EXPECT_NEAR(e, 100 / 0.01, 1e-6);
    vp.skew = M_PI / 2;  // a skewed view turns the pixel offset
    t.chart.GetPixPoint(500, 300, lat, lon, vp);
    LatLonToSimpleMercator(lat, lon, 50.0, -4.0, e, n);
    EXPECT_NEAR(e, 0.0, 1e-6);
    // A quarter turn moves the same offset from east to north: 0 m east, 10000 m north.
    EXPECT_NEAR(n, 100 / 0.01, 1e-6);

    // Back to an unturned view, because the expected region is an upright rectangle.
    vp.skew = 0;
    t.chart.extent = {49.9, -4.1, 50.1, -3.9};
    VOSKRegion region;
    t.chart.GetCanvasRegion(vp, region);
    double ea = 0, na = 0, eb = 0, nb = 0;
    LatLonToSimpleMercator(49.9, -4.1, 50.0, -4.0, ea, na);
    LatLonToSimpleMercator(50.1, -3.9, 50.0, -4.0, eb, nb);
    const int xa = int(std::lround(0.01 * ea + 400)), xb = int(std::lround(0.01 * eb + 400));
    // Pixel y grows downwards, so the northern edge yb is the top of the rectangle and ya - yb its
    // height.
    const int ya = int(std::lround(300 - 0.01 * na)), yb = int(std::lround(300 - 0.01 * nb));
    EXPECT_TRUE(region.ODoEquals(VOSKRegion(xa, yb, xb - xa, ya - yb)));
}

TEST(S57ChartQueries, ThumbnailShip)
{
    Chart t;
    t.chart.extent = {49.0, -5.0, 50.0, -3.0};  // 2 degrees wide
    EXPECT_EQ(t.chart.UpdateThumbShip(49.5f, -4.0f)->shipX, 0);  // no bitmap: (0, 0)
    t.chart.thumbnail->bitmap = std::make_unique<gfx::Bitmap>(gfx::Bitmap::Create({200, 100}));
    ThumbData* thumb = t.chart.UpdateThumbShip(49.5f, -4.0f);
    // The position is the middle of the extent, hence the middle of the 200 by 100 bitmap.
    EXPECT_EQ(thumb->shipX, 100);
    EXPECT_EQ(thumb->shipY, 50);
    // The same position again gives the same pixel, which does not count as a move.
    EXPECT_FALSE(t.chart.ThumbShipMoved(49.5, -4.0));
    // One degree east along the centre: 100 pixels (200 for the 2-degree side).
    EXPECT_TRUE(t.chart.ThumbShipMoved(49.5, -3.0));
    double e = 0, n = 0;
    LatLonToSimpleMercator(49.5, -3.0, 49.5, -4.0, e, n);
    // ThumbShipMoved updates the ThumbData that thumb already points to. Distances are taken from
    // the middle of the extent, not from the chart's reference, at 200 pixels per 2 degrees of
    // 111120 m.
    EXPECT_EQ(thumb->shipX, int(200.0 / 2.0 / 111120.0 * e) + 100);
    EXPECT_TRUE(t.chart.ThumbShipMoved(52.0, -4.0));  // outside the extent: outside the bitmap
    EXPECT_LT(thumb->shipY, 0);
}

TEST(S57ChartSlots, AdjustViewPortMovesByWholePixels)
{
    Chart t;
    ChartViewPort last, proposed;
    last.centreLat = proposed.centreLat = 50.0;
    last.centreLon = -4.0;
    last.viewScalePpm = proposed.viewScalePpm = 0.1;
    double e0 = 0, n0 = 0;
    LatLonToSimpleMercator(50.0, -4.0, RefLat, RefLon, e0, n0);
    double lat = 0, lon = 0;
    // At 0.1 pixels per metre, 104 m is 10.4 pixels. The adjustment rounds this to 10, so the
    // accepted centre lies 100 m east.
    SimpleMercatorToLatLon(e0 + 104.0, n0, RefLat, RefLon, lat, lon);  // 10.4 pixels east
    proposed.centreLon = lon;

    ChartViewPort unchanged = proposed;
    EXPECT_FALSE(t.chart.AdjustViewPort(last, unchanged));  // no pixel cache
    // An empty bitmap is enough to count as a cache, so the next refusal comes from the changed
    // scale alone.
    t.chart.pixel_cache = std::make_unique<gfx::Bitmap>();
    unchanged.viewScalePpm = 0.2;
    EXPECT_FALSE(t.chart.AdjustViewPort(last, unchanged));
    // A refused adjustment must leave the proposed centre as it was.
    EXPECT_EQ(unchanged.centreLon, lon);

    ASSERT_TRUE(t.chart.AdjustViewPort(last, proposed));
    double e = 0, n = 0;
    LatLonToSimpleMercator(proposed.centreLat, proposed.centreLon, RefLat, RefLon, e, n);
    EXPECT_NEAR((e - e0) * 0.1, 10.0, 1e-6);
    EXPECT_EQ(t.chart.GetPreferredScale(25000), 25000);
    EXPECT_EQ(&t.chart.GetEdgeTable(), &t.chart.edge_table);
    EXPECT_EQ(&t.chart.GetConnNodeTable(), &t.chart.node_table);
    t.chart.DeletePixelCache();
    EXPECT_FALSE(t.chart.HasPixelCache());
}
