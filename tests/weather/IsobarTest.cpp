// Isobars: the cells of the drawing's rules, and every crossing against
// GDAL's contours of the same file.
#include "FieldFixtures.h"
#include "LayerFixture.h"

#include "core/DateTime.h"
#include "weather/WeatherColorTables.h"
#include "weather/WindGrib.h"
#include "support/AntialiasedPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

using namespace fixtures;

namespace {

double Day(int day, int hour) { return DayCountFromFields(day, 3, 2024, hour, 0, 0, 0); }

// One cell from (0, 0) to (1, 1) with its corner pressures (hPa).
std::vector<IsobarSegment> CellSegments(const GribFolder& dir, double sw, double se, double ne, double nw)
{
    const GridKeys cell{2, 2, 1, 0, 0, 1, 1, 1, 0};
    const auto p = [=](double lon, double lat) { return 100 * (lat > 0.5 ? (lon > 0.5 ? ne : nw) : (lon > 0.5 ? se : sw)); };
    const std::string name = "cell" + std::to_string(int(sw * 10 + se + ne + nw)) + ".grb2";
    EXPECT_TRUE(MakeFieldFile(dir, name, cell, WindAndPressure(p, {0})));
    WindGrib g;
    EXPECT_TRUE(g.Load(dir / name)) << g.LastError();
    std::vector<IsobarSegment> segments;
    EXPECT_TRUE(g.IsobarSegments(ViewAt(400, 300, 0.5, 0.5, 100), Day(5, 12), segments));
    return segments;
}

// Which edge a crossing of the unit cell lies on: S, E, N or W.
char Edge(LonLat p)
{
    if (std::fabs(p.lat) < 1e-4) return 'S';
    if (std::fabs(p.lat - 1) < 1e-4) return 'N';
    if (std::fabs(p.lon) < 1e-4) return 'W';
    if (std::fabs(p.lon - 1) < 1e-4) return 'E';
    return '?';
}

std::string Joins(const std::vector<IsobarSegment>& segments)
{
    std::string out;
    for (const IsobarSegment& s : segments)
        out += std::to_string(s.level) + Edge(s.a) + Edge(s.b) + (s.saddle ? "s " : " ");
    return out;
}

// A field of pressure rolling between about 990 and 1040 hPa over 0 to
// 20 E, 30 to 45 N, as field.grb2.
bool MakeRollingField(const GribFolder& dir)
{
    const GridKeys grid{41, 31, 45, 0, 30, 20, 0.5, 0.5, 0};
    const auto p = [](double lon, double lat) {
        return 101300 + 1200 * std::sin(lon / 3) * std::cos(lat / 2.5) + 30 * lon;
    };
    return MakeFieldFile(dir, "field.grb2", grid, WindAndPressure(p, {0}));
}

}  // namespace

TEST(Isobars, CellsCrossTheirLevelsAndPairSaddlesByTheMiddle)
{
    GribFolder dir;
    struct Case {
        double sw, se, ne, nw;
        const char* joins;
    };
    const Case cases[] = {
        // 1016.0 at NE counts on the edges where it is the larger value: its
        // join lies in that corner (N and N).
        {1013.4, 1014.2, 1016.0, 1015.1, "1014SW 1015EW 1016NN "},
        // Saddles: the middle on the SE corner's side joins S-W and N-E,
        // on the other side S-E and N-W.
        {1014.2, 1015.6, 1014.4, 1015.9, "1015SWs 1015NEs "},
        {1014.2, 1015.1, 1014.4, 1015.2, "1015SEs 1015NWs "},
        {1013.5, 1013.7, 1013.9, 1013.2, ""},
    };
    for (const Case& c : cases) {
        const std::vector<IsobarSegment> s = CellSegments(dir, c.sw, c.se, c.ne, c.nw);
        EXPECT_EQ(Joins(s), c.joins) << c.sw << " " << c.se << " " << c.ne << " " << c.nw;
        if (std::string(c.joins).find("1016NN") != std::string::npos) {
            const IsobarSegment& last = s.back();
            EXPECT_NEAR(last.a.lon, last.b.lon, 1e-3);
            EXPECT_NEAR(last.a.lat, last.b.lat, 1e-3);
        }
    }
}

// 1000 hPa + 1 a degree east, 4 hPa more six hours on: a quarter of the way
// the level L crosses at longitude L - 1001.
TEST(Isobars, CornersAreInterpolatedInTime)
{
    GribFolder dir;
    const GridKeys grid{11, 3, 2, 0, 0, 10, 1, 1, 0};
    std::vector<FieldMessage> m = WindAndPressure([](double lon, double) { return 100000 + 100 * lon; }, {0});
    std::vector<FieldMessage> later = WindAndPressure([](double lon, double) { return 100400 + 100 * lon; }, {6});
    m.insert(m.end(), later.begin(), later.end());
    ASSERT_TRUE(MakeFieldFile(dir, "ramp.grb2", grid, m));
    WindGrib g;
    ASSERT_TRUE(g.Load(dir / "ramp.grb2"));
    std::vector<IsobarSegment> segments;
    ASSERT_TRUE(g.IsobarSegments(ViewAt(800, 400, 5, 1, 60), Day(5, 13) + 0.5 / 24, segments));
    ASSERT_FALSE(segments.empty());
    for (const IsobarSegment& s : segments) {
        EXPECT_NEAR(s.a.lon, s.level - 1001, 1e-3) << s.level;
        EXPECT_NEAR(s.b.lon, s.level - 1001, 1e-3) << s.level;
    }
    EXPECT_FALSE(g.IsobarSegments(ViewAt(800, 400, 5, 1, 60), Day(5, 18) + 1.0 / 86400, segments))
        << "a second after the last step";
}

// gdal_contour on the same file (band 3, the pressure): each crossing lies
// on GDAL's line of its level (outside saddle cells, where the two pair
// differently).
TEST(Isobars, CrossingsLieOnGdalContours)
{
    GribFolder dir;
    ASSERT_TRUE(MakeRollingField(dir));
    std::string levels;
    for (int hPa = 990; hPa <= 1040; ++hPa)
        levels += " " + std::to_string(hPa * 100);
    int status = -1;
    fixtures::Run("gdal_contour -q -b 3 -a level -f CSV -lco GEOMETRY=AS_WKT -fl" + levels + " " + dir / "field.grb2" + " " +
            dir / "contours.csv",
        &status);
    ASSERT_EQ(status, 0);
    // level -> polylines
    std::map<int, std::vector<std::vector<LonLat>>> gdal;
    std::ifstream csv(dir / "contours.csv");
    std::string line;
    std::getline(csv, line);  // header
    while (std::getline(csv, line)) {
        const size_t open = line.find('('), close = line.find(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::vector<LonLat> points;
        std::istringstream coords(line.substr(open + 1, close - open - 1));
        for (std::string pair; std::getline(coords, pair, ',');) {
            std::istringstream xy(pair);
            LonLat q;
            xy >> q.lon >> q.lat;
            points.push_back(q);
        }
        const double level = std::stod(line.substr(line.rfind(',') + 1));
        gdal[int(std::lround(level / 100))].push_back(points);
    }
    ASSERT_GT(gdal.size(), 10u) << ReadText(dir / "contours.csv").substr(0, 300);

    WindGrib g;
    ASSERT_TRUE(g.Load(dir / "field.grb2"));
    std::vector<IsobarSegment> segments;
    ASSERT_TRUE(g.IsobarSegments(ViewAt(800, 800, 10, 37.5, 30), Day(5, 12), segments));
    const auto distance = [&](LonLat q, int level) {
        double best = 1e9;
        for (const auto& poly : gdal[level])
            for (size_t k = 0; k + 1 < poly.size(); ++k) {
                const double ax = poly[k].lon, ay = poly[k].lat, bx = poly[k + 1].lon, by = poly[k + 1].lat;
                const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
                const double t = len > 0 ? std::clamp(((q.lon - ax) * dx + (q.lat - ay) * dy) / len, 0.0, 1.0) : 0;
                best = std::min(best, std::hypot(q.lon - (ax + t * dx), q.lat - (ay + t * dy)));
            }
        return best;
    };
    size_t checked = 0;
    for (const IsobarSegment& s : segments) {
        if (s.saddle)
            continue;
        const LonLat mid{(s.a.lon + s.b.lon) / 2, (s.a.lat + s.b.lat) / 2};
        for (LonLat q : {s.a, s.b, mid})
            EXPECT_LT(distance(q, s.level), 1e-4) << s.level << " at " << q.lon << "," << q.lat;
        ++checked;
    }
    EXPECT_GT(checked, 200u);
}

// The layer strokes its lines in batches: the picture is that of a line
// stroked at a time, the 1015 hPa line twice as wide.
TEST(Isobars, BatchedLinesDrawTheSamePictureAsOneLineAtATime)
{
    GribFolder dir;
    ASSERT_TRUE(MakeRollingField(dir));
    WindGrib g;
    ASSERT_TRUE(g.Load(dir / "field.grb2"));
    const Viewport view = ViewAt(800, 800, 10, 37.5, 30);

    RenderContext& rc = BeginFrame(800, 800);
    g.DrawIsobars(rc, view, Day(5, 12));
    rc.Target.EndDraw();
    const gfx::Bitmap batched = rc.Target.TargetBitmap();

    std::vector<IsobarSegment> segments;
    ASSERT_TRUE(g.IsobarSegments(view, Day(5, 12), segments));
    RenderContext& one = BeginFrame(800, 800);
    bool thick = false;
    for (const IsobarSegment& s : segments) {
        float ax = 0, ay = 0, bx = 0, by = 0;
        if (view.SegmentToScreen(s.a, s.b, ax, ay, bx, by))
            one.Target.DrawLine({ax, ay}, {bx, by}, one.Theme(ThemeSlotId::WindsColorIsobars),
                                s.level == 1015 ? 2.0f : 1.0f);
        thick = thick || s.level == 1015;
    }
    one.Target.EndDraw();
    ASSERT_TRUE(thick) << "the field reaches 1015 hPa";
    EXPECT_TRUE(SameButForAntialiasing(one.Target.TargetBitmap(), batched));
}

namespace {

// A layer drawn from a pressure field that moves between its two steps
// (moving.grb2), then from another file loaded into the same object: each
// frame matches the same frame of an object that has drawn nothing before,
// as the time moves between the steps, the view moves, the file's steps are
// shifted, the colour table changes in place and the file is another; and
// each change shows.
void ExpectKeptLayerFollowsItsInputs(void (WindGrib::*draw)(RenderContext&, const Viewport&, double))
{
    GribFolder dir;
    const GridKeys grid{41, 31, 45, 0, 30, 20, 0.5, 0.5, 0};
    const auto field = [](double shift) {
        return [shift](double lon, double lat) {
            return 101300 + 1200 * std::sin((lon + shift) / 3) * std::cos(lat / 2.5) + 30 * lon;
        };
    };
    std::vector<FieldMessage> moving = WindAndPressure(field(0), {0});
    for (FieldMessage m : WindAndPressure(field(4), {6}))
        moving.push_back(m);
    ASSERT_TRUE(MakeFieldFile(dir, "moving.grb2", grid, moving));
    ASSERT_TRUE(MakeFieldFile(dir, "other.grb2", grid, WindAndPressure(field(9))));
    constexpr uint32_t size = 600;
    Viewport view = ViewAt(size, size, 10, 37.5, 30), moved = ViewAt(size, size, 10, 38, 31);
    view.OpacityWeather = moved.OpacityWeather = 1;
    const auto frame = [&](WindGrib& g, const Viewport& v, double t) {
        RenderContext& rc = BeginFrame(size, size);
        (g.*draw)(rc, v, t);
        rc.Target.EndDraw();
        return rc.Target.TargetBitmap().Clone();
    };
    const auto same = [](const gfx::Bitmap& a, const gfx::Bitmap& b) {
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x)
                if (a.PixelAt(x, y) != b.PixelAt(x, y))
                    return false;
        return true;
    };
    // shift: hours the file's steps are moved (its lag), here to 14 and 20 h.
    struct Step { const char* file; const Viewport* view; double time; bool inverted; int shift = 0; };
    const Step steps[] = {{"moving.grb2", &view, Day(5, 13), false},     {"moving.grb2", &view, Day(5, 13), false},
                          {"moving.grb2", &view, Day(5, 16), false},     {"moving.grb2", &moved, Day(5, 16), false},
                          {"moving.grb2", &moved, Day(5, 16), false, -2}, {"moving.grb2", &moved, Day(5, 16), true},
                          {"other.grb2", &moved, Day(5, 16), true}};
    const bool isobars = draw == &WindGrib::DrawIsobars;  // their grey is no table's
    const WindColorScale scale = DefaultWindColorScale();
    WindGrib kept;
    std::string loaded;
    gfx::Bitmap before;
    for (const Step& s : steps) {
        if (isobars && &s == &steps[5])
            continue;
        SCOPED_TRACE(int(&s - steps));
        if (loaded != s.file) {
            ASSERT_TRUE(kept.Load(dir / s.file));
        }
        WindGrib fresh;
        ASSERT_TRUE(fresh.Load(dir / s.file));
        for (WindGrib* g : {&kept, &fresh}) {
            g->SetColorTables(int(scale.colours.size()), scale.colours.data(), scale.interval);
            g->SetTimeShift(s.shift);
            if (s.inverted)  // the table's colours changed in place
                for (uint32_t& c : g->colorTables.WeatherColorTable)
                    c ^= 0x00FFFFFF;
        }
        const gfx::Bitmap shown = frame(kept, *s.view, s.time);
        EXPECT_TRUE(same(shown, frame(fresh, *s.view, s.time)));
        if (before) {
            EXPECT_EQ(same(shown, before), &s == &steps[1]) << "each change shows";
        }
        loaded = s.file;
        before = shown.Clone();
    }
}

}  // namespace

// The isobars are contoured again, and the pressure colours filled again,
// only when what they show changes.
TEST(Isobars, TheKeptPictureFollowsTheTimeTheViewAndAFileLoadedAgain)
{
    ExpectKeptLayerFollowsItsInputs(&WindGrib::DrawIsobars);
}

TEST(Isobars, TheKeptPressureColoursFollowTheTimeTheViewTheTableAndAFileLoadedAgain)
{
    ExpectKeptLayerFollowsItsInputs(&WindGrib::DrawPressure);
}

// A grid round the earth: its last cell lies over the seam, east of the
// last column (2.5 W to 0 here), and has its lines like any other.
TEST(Isobars, AGridRoundTheEarthHasLinesOverItsSeam)
{
    GribFolder dir;
    const GridKeys globe{144, 33, 80, 0, 0, 357.5, 2.5, 2.5, 0};
    // 1000 hPa at 0, 3 hPa less a degree west: 992.5 hPa at 2.5 W.
    const auto p = [](double lon, double) { return 100000 + 300 * lon; };
    ASSERT_TRUE(MakeFieldFile(dir, "globe.grb2", globe, WindAndPressure(p, {0})));
    WindGrib g;
    ASSERT_TRUE(g.Load(dir / "globe.grb2")) << g.LastError();
    std::vector<IsobarSegment> segments;
    ASSERT_TRUE(g.IsobarSegments(ViewAt(400, 300, -1.25, 45, 20), Day(5, 12), segments));
    std::map<int, int> seam;  // level -> joins inside the seam's cells
    for (const IsobarSegment& s : segments)
        if (s.a.lon >= -2.5f && s.a.lon <= 0 && s.b.lon >= -2.5f && s.b.lon <= 0 && s.a.lat != s.b.lat) {
            ++seam[s.level];
            EXPECT_NEAR(s.a.lon, (s.level - 1000) / 3.0, 1e-3) << s.level;
        }
    for (int level = 993; level <= 999; ++level)
        EXPECT_GT(seam[level], 0) << level;
}
