/*
 * Checks the drawing shapes as plain data, with no window or rendering involved. The style setters
 * on one object also write the global ShapeDefaults, which later constructors read, so the fixture
 * resets that global around each test. The editing tests change points through the shape's own
 * methods and then compare the derived values, such as box, legs, range and bearing, with worked
 * positions. Within a test the steps build on one another, so moving or removing one changes the
 * numbers expected further down.
 */
#include "navobjects/Shape.h"

#include "core/NavMath.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from the run's initial defaults.
class ShapeTest : public ::testing::Test {
protected:
    void SetUp() override { ShapeDefaults = ShapeStyleDefaults{}; }
    // The defaults are global to the process, so without this reset the last test's style would
    // carry over into other suites.
    void TearDown() override { ShapeDefaults = ShapeStyleDefaults{}; }
};

// Flattens the points so that a whole outline can be compared in one exact ==; expected values
// should therefore be exactly representable as floats.
std::vector<std::pair<float, float>> Pairs(const Shape& s)
{
    std::vector<std::pair<float, float>> v;
    for (const LonLat& p : s.Points) v.emplace_back(p.lon, p.lat);
    return v;
}

} // namespace

TEST_F(ShapeTest, SettersClampAndRememberAsTheirKindSays)
{
    Figure f({1, 1});
    f.SetThickness(0.3f);
    EXPECT_EQ(f.Thickness, 1.0f);
    // The clamped value is remembered, not the 0.3 that was passed in.
    EXPECT_EQ(ShapeDefaults.Thickness, 1.0f);
    f.SetThickness(3.5f);
    EXPECT_EQ(ShapeDefaults.Thickness, 3.5f);
    struct StyleCase {
        int in, out;
    };
    for (const StyleCase c : {StyleCase{7, 2}, StyleCase{-1, 0}, StyleCase{1, 1}}) {
        f.SetLineStyle(c.in);
        EXPECT_EQ(f.LineStyle, c.out) << c.in;
    }
    f.SetOpacity(1.7f);  // not clamped
    EXPECT_EQ(f.Opacity, 1.7f);
    f.SetBorderColour(255);
    f.SetBackgroundColour(0x00FF00);

    // A new object of every kind takes the remembered style.
    Text t({0, 0});
    Circle c({0, 0});
    RangeBearingLine r({0, 0});
    MultiRangeBearingLine m({0, 0});
    ElectronicBearingLine e({0, 0}, {1, 1});
    for (const Shape* s : std::initializer_list<const Shape*>{&t, &c, &r, &m, &e}) {
        EXPECT_EQ(s->ColorBorder, 255) << s->TypeNumber;
        EXPECT_EQ(s->ColorBackgrd, 0x00FF00) << s->TypeNumber;
        EXPECT_EQ(s->Opacity, 1.7f) << s->TypeNumber;
        // The figure's last line style was 1, yet new objects start at 0: unlike colours and
        // opacity, the line style is not carried over.
        EXPECT_EQ(s->LineStyle, 0) << s->TypeNumber;
        EXPECT_TRUE(s->bShowName);
        EXPECT_FALSE(s->bLocked);
    }
    EXPECT_EQ(c.Thickness, 3.5f);
    EXPECT_EQ(t.Thickness, 1.0f);  // a text takes no thickness
    EXPECT_FALSE(m.bClosed);
    EXPECT_TRUE(f.bClosed);

    // Five nautical miles: 5 * 1852 m = 9260 m.
    EXPECT_EQ(c.Radius, 9260.0f);
    c.SetRange(1852);
    EXPECT_EQ(Circle({3, 3}).Radius, 1852.0f);
    r.SetUnit(0);  // the unit is shared by circles and lines
    EXPECT_EQ(Circle({3, 3}).Unit, 0);
}

TEST_F(ShapeTest, KindsAnswerRangeAndUnitOnlyWhereTheyHaveThem)
{
    Text t({0, 0});
    Figure f({0, 0});
    MultiRangeBearingLine m({0, 0});
    ElectronicBearingLine e({0, 0}, {0, 1});
    for (Shape* s : std::initializer_list<Shape*>{&t, &f, &m, &e}) {
        s->SetRange(5);
        s->SetUnit(0);
        EXPECT_EQ(s->GetRange(), -1.0f) << s->TypeNumber;
        EXPECT_EQ(s->GetUnit(), -1) << s->TypeNumber;
    }
    // Still the initial unit, so the SetUnit(0) calls above did not leak into the shared default.
    EXPECT_EQ(ShapeDefaults.Unit, 1);
    const std::pair<int, const wchar_t*> kinds[] = {{1, L"text"}, {3, L"figure"}, {5, L"multirbl"}, {6, L"erbl"}};
    const Shape* shapes[] = {&t, &f, &m, &e};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shapes[i]->TypeNumber, kinds[i].first);
        EXPECT_EQ(shapes[i]->TypeName, kinds[i].second);
    }
}

TEST_F(ShapeTest, VertexEditing)
{
    Figure f({10, 50});
    f.AppendPoint({12, 50});
    f.AppendPoint({12, 52});
    f.SelectedVertex = 2;
    // The midpoint of vertices 1 and 2, (12, 50) and (12, 52), goes in at index 2, so the
    // unchanged selection now means the new point.
    f.InsertMidpointBeforeSelected();
    EXPECT_EQ(Pairs(f), (std::vector<std::pair<float, float>>{{10, 50}, {12, 50}, {12, 51}, {12, 52}}));
    EXPECT_EQ(f.SelectedVertex, 2);

    f.SelectedVertex = 0;
    f.InsertMidpointBeforeSelected();  // not for vertex 0
    EXPECT_EQ(f.Points.size(), 4u);
    f.SelectedVertex = 4;  // equal to the count: appends
    f.InsertAtSelectedVertex({13, 53});
    EXPECT_EQ(f.Points.back().lon, 13.0f);
    f.SelectedVertex = -1;
    f.InsertAtSelectedVertex({0, 0});
    f.DeleteSelectedVertex();
    EXPECT_EQ(f.Points.size(), 5u);
    // Inserting accepts an index equal to the count, but deleting needs an existing vertex, so 5
    // of 5 does nothing.
    f.SelectedVertex = 5;
    f.DeleteSelectedVertex();
    EXPECT_EQ(f.Points.size(), 5u);
    EXPECT_DOUBLE_EQ(f.Box.maxLat, 53.0);
    EXPECT_DOUBLE_EQ(f.Box.minLon, 10.0);

    // Wholly west and south: the box holds the points' own maxima.
    Figure g({-20, -30});
    g.AppendPoint({-10, -25});
    EXPECT_TRUE(g.Box.valid);
    // A maximum that started from 0 instead of from the first point would give 0 here.
    EXPECT_DOUBLE_EQ(g.Box.maxLon, -10.0);
    EXPECT_DOUBLE_EQ(g.Box.maxLat, -25.0);

    // Every vertex deleted: no box, and nothing reads a vertex.
    g.SelectedVertex = 0;
    g.DeleteSelectedVertex();
    g.DeleteSelectedVertex();
    EXPECT_TRUE(g.Points.empty());
    EXPECT_FALSE(g.Box.valid);
    g.MoveTo({1, 1});
    g.InsertMidpointBeforeSelected();
    EXPECT_TRUE(g.Points.empty());
}

TEST_F(ShapeTest, MultiLegLinesKeepTheirLegs)
{
    MultiRangeBearingLine m({0, 0});
    EXPECT_TRUE(m.LegDistances.empty());
    m.AppendPoint({0, 1});
    m.AppendPoint({1, 1});
    ASSERT_EQ(m.LegDistances.size(), 2u);
    EXPECT_NEAR(m.LegDistances[0], 111319.49, 0.1);
    EXPECT_NEAR(m.LegBearings[0], 0.0, 1e-9);
    // A great circle between two points on parallel 1 sets out about 0.009 degrees north of due
    // east, which the tolerance admits.
    EXPECT_NEAR(m.LegBearings[1], 90.0, 0.01);
    m.MoveTo({1, 0});
    EXPECT_EQ(Pairs(m), (std::vector<std::pair<float, float>>{{1, 0}, {1, 1}, {2, 1}}));
    EXPECT_EQ(m.LegDistances.size(), 2u);
    // Index 1 stays valid for both deletions, as the line shrinks from three points to two and
    // then to one.
    m.SelectedVertex = 1;
    m.DeleteSelectedVertex();
    m.DeleteSelectedVertex();
    EXPECT_TRUE(m.LegDistances.empty());  // one point: no legs
}

TEST_F(ShapeTest, RangeBearingLines)
{
    RangeBearingLine r({0, 0});
    EXPECT_EQ(r.Points.size(), 1u);
    r.SetRange(5000);  // no end yet: the range is kept, no end is made
    EXPECT_EQ(r.Points.size(), 1u);
    EXPECT_EQ(r.Range, 5000.0);

    r.SetEnd({1, 0});
    EXPECT_NEAR(r.Bearing, 90.0, 1e-6);
    EXPECT_NEAR(r.Range, 111319.49, 0.1);
    r.SetRange(1852);  // one nautical mile east along the parallel
    EXPECT_EQ(r.Range, 1852.0);
    // With 111319.49 m to a degree, the end lands near longitude 0.01664.
    EXPECT_NEAR(r.Points[1].lon, 1852.0 / nav::EarthRadius * nav::RadToDeg, 1e-7);
    EXPECT_NEAR(r.Points[1].lat, 0.0f, 1e-12f);
    EXPECT_NEAR(r.Bearing, 90.0, 1e-6);  // the bearing is kept

    r.bLocked = true;
    r.MoveTo({2, 1});  // moves and unlocks
    EXPECT_FALSE(r.bLocked);
    EXPECT_EQ(r.Points[0].lon, 2.0f);
    // The end keeps its offset in degrees, not metres: holding 1852 m at latitude 1 would add
    // about 2.5e-6 to the longitude, more than the tolerance.
    EXPECT_NEAR(r.Points[1].lon, 2.0 + 1852.0 / nav::EarthRadius * nav::RadToDeg, 1e-6);
    EXPECT_NEAR(r.Points[1].lat, 1.0f, 1e-6f);

    r.bLocked = true;
    r.SetOrigin({2, 0});
    EXPECT_FALSE(r.bLocked);
    // The end stays 0.0166 degrees east and 1 degree north of the new origin, a bearing of about
    // 0.95, hence the wide tolerance.
    EXPECT_NEAR(r.Bearing, 0.0, 1.0);  // now northwards to the end

    Figure f({0, 0});
    f.AppendPoint({1, 1});
    f.bLocked = true;
    f.MoveTo({1, 0});
    EXPECT_TRUE(f.bLocked);
    EXPECT_EQ(Pairs(f), (std::vector<std::pair<float, float>>{{1, 0}, {2, 1}}));
}

TEST_F(ShapeTest, ElectronicBearingLinesMeasureFromTheBoat)
{
    ElectronicBearingLine e({0, 0}, {0, 1});  // boat, free end
    // The boat is passed first but stored second: Points[0] is the free end and Points[1] the
    // boat.
    EXPECT_EQ(Pairs(e), (std::vector<std::pair<float, float>>{{0, 1}, {0, 0}}));
    EXPECT_NEAR(e.Range, 111319.49, 0.1);
    EXPECT_NEAR(e.Bearing, 0.0, 1e-9);
    e.SetOrigin({0, 2});
    EXPECT_NEAR(e.Bearing, 180.0, 1e-9);
    e.bLocked = true;
    e.SetOrigin({0, 3});
    EXPECT_TRUE(e.bLocked);  // the boat moving does not unlock it
    e.SetTarget({1, 3});
    EXPECT_FALSE(e.bLocked);
    EXPECT_NEAR(e.Bearing, 90.0, 0.05);
    // Moving sets the free end only; range and bearing wait for the boat.
    const double range = e.Range;
    e.MoveTo({2, 3});
    // The end is now about twice as far from the boat at (0, 3), so an equal range shows that
    // nothing was measured again.
    EXPECT_EQ(e.Range, range);
}

TEST_F(ShapeTest, LabelTexts)
{
    struct Case {
        double metres;
        const wchar_t* text;
    };
    // Metres are used up to and including 1000, nautical miles above: 1001 / 1852 = 0.5405, shown
    // as 0.54.
    for (const Case c : {Case{1000, L"1000 m"}, Case{1001, L"0.54 NM"}, Case{185200, L"100.00 NM"}, Case{0, L"0 m"}})
        EXPECT_EQ(RangeLabelText(c.metres), c.text) << c.metres;
    EXPECT_EQ(BearingLabelText(90), L"90.0 \u00B0");
    // Rounding to one decimal happens last, with no wrap back to 0.0.
    EXPECT_EQ(BearingLabelText(359.96), L"360.0 \u00B0");
}
