/*
 * Checks how the drawn objects are saved to Objects.xml and read back. Each test builds a
 * ShapeList on a file in a temporary home, adds shapes, saves, and then constructs a second list
 * on the same path, because the constructor does the loading. Shape setters also write to the
 * global ShapeDefaults, which new shapes start from, so the tests reset it before reading back to
 * be sure that values come from the file. The later tests feed in damaged or older content and
 * make a save fail.
 */
#include "navobjects/ShapeList.h"

#include "core/ChartFolderLists.h"
#include "NavObjectsTestSupport.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Resets the shared ShapeDefaults on both sides of each test, since styles set in one would
// otherwise leak into the shapes of the next, here or in another suite of the same program.
// GoogleTest makes a new fixture object per test, so each has its own home.
class ObjectsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ShapeDefaults = ShapeStyleDefaults{}; }
    void TearDown() override { ShapeDefaults = ShapeStyleDefaults{}; }

    fs::path File() const { return home.path() / "Objects.xml"; }
    // Serves both as the expected start of a saved file and as the start of hand-written input, so
    // a change to the root element is made in one place.
    std::string Header() const
    {
        return std::string("<?xml version=\"1.0\"?>\n<Objects creator=\"Corvane\" xmlns:corvane=\"") +
               CorvaneXmlNamespace + "\">\n";
    }
    // A file of the given Object elements.
    void WriteObjects(const std::string& objects) const { WriteText(File(), Header() + objects + "</Objects>\n"); }

    TempHome home;
};

// The first vertex is stored in Lon0 and Lat0 and the others as Point elements, so three vertices
// give two of them. Lon0 and Lat0 have six decimals, which turns 48.38f into 48.380001, while the
// points have up to nine significant digits. Opacity, background and bClosed are not set by the
// test and come from the defaults.
const char* kCommonFigure =
    "\t<Object>\n"
    "\t\t<Type>figure</Type>\n"
    "\t\t<Lon0>-4.480000</Lon0>\n"
    "\t\t<Lat0>48.380001</Lat0>\n"
    "\t\t<Name>A &amp; B &lt;1&gt;</Name>\n"
    "\t\t<bShowName>1</bShowName>\n"
    "\t\t<ColorBorder>255</ColorBorder>\n"
    "\t\t<ColorBackgrd>8421504</ColorBackgrd>\n"
    "\t\t<Opacity>0.500000</Opacity>\n"
    "\t\t<NameBitmap></NameBitmap>\n"
    "\t\t<bLocked>0</bLocked>\n"
    "\t\t<Note></Note>\n"
    "\t\t<Thickness>2.000000</Thickness>\n"
    "\t\t<LineStyle>1</LineStyle>\n"
    "\t\t<bClosed>1</bClosed>\n"
    "\t\t<Point lon=\"-4.48000002\" lat=\"47.25\" />\n"
    "\t\t<Point lon=\"-3\" lat=\"47.25\" />\n"
    "\t</Object>\n";

} // namespace

TEST_F(ObjectsFileTest, AFigureIsWrittenByteForByteAndReadBack)
{
    {
        ShapeList list(File());
        // The constructor's position becomes vertex 0, the one that ends up in Lon0 and Lat0.
        auto f = std::make_unique<Figure>(LonLat{-4.48f, 48.38f});
        f->AppendPoint({-4.48f, 47.25f});
        f->AppendPoint({-3.0f, 47.25f});
        f->Name = L"A & B <1>";
        f->SetBorderColour(255);
        f->SetThickness(2);
        f->SetLineStyle(1);
        list.Add(std::move(f));
        ASSERT_TRUE(list.Save());
    }
    EXPECT_EQ(ReadText(File()), Header() + kCommonFigure + "</Objects>\n");

    // The setters above changed the defaults to 255, 2 and 1. Without this reset the checks below
    // could pass even if the reader ignored those elements.
    ShapeDefaults = ShapeStyleDefaults{};
    ShapeList back(File());
    ASSERT_EQ(back.Shapes.size(), 1u);
    EXPECT_EQ(back.SelectedIndex, -1);
    const Shape& f = *back.Shapes[0];
    EXPECT_EQ(f.TypeNumber, ShapeFigure);
    ASSERT_EQ(f.Points.size(), 3u);
    // Exact equality works because nine significant digits are enough to bring back the same
    // float.
    EXPECT_EQ(f.Points[1].lon, -4.48f);
    EXPECT_EQ(f.Points[2].lat, 47.25f);
    EXPECT_EQ(f.Name, L"A & B <1>");
    EXPECT_EQ(f.LineStyle, 1);
    EXPECT_EQ(f.Thickness, 2.0f);
    // The box is not in the file, so it has to be worked out while loading.
    EXPECT_TRUE(f.Box.valid);
    // The reader's setters leave the defaults of the last object read.
    EXPECT_EQ(ShapeDefaults.ColorBorder, 255);
    EXPECT_EQ(Circle({0, 0}).ColorBorder, 255);
}

TEST_F(ObjectsFileTest, EveryKindSurvivesARoundTrip)
{
    {
        ShapeList list(File());
        auto c = std::make_unique<Circle>(LonLat{1.5f, 2.5f});
        // Range and unit go through setters, as they also become defaults for later circles; the
        // plain fields below are assigned directly.
        c->SetRange(500);
        c->SetUnit(0);
        c->Note = L"note é";
        list.Add(std::move(c));
        auto t = std::make_unique<Text>(LonLat{3, 4});
        t->Name = L"Hello";
        t->bShowName = false;
        t->NameBitmap = L"anchor";
        list.Add(std::move(t));
        auto r = std::make_unique<RangeBearingLine>(LonLat{5, 6});
        // One degree along a meridian, so that the range is easy to check: 6378137 m times pi /
        // 180 is 111319.49 m.
        r->SetEnd({5, 7});
        r->SetLineStyle(2);
        list.Add(std::move(r));
        auto open = std::make_unique<RangeBearingLine>(LonLat{8, 9});  // end not placed
        open->SetUnit(1);
        list.Add(std::move(open));
        auto m = std::make_unique<MultiRangeBearingLine>(LonLat{0, 0});
        m->AppendPoint({0, 1});
        m->AppendPoint({1, 1});
        m->bLocked = true;
        list.Add(std::move(m));
        // The first argument is the origin and the second the target. In Points the order is the
        // other way round, with the target at index 0.
        auto e = std::make_unique<ElectronicBearingLine>(LonLat{-1, 45}, LonLat{-1, 46});
        e->SetThickness(3);
        list.Add(std::move(e));
        ASSERT_TRUE(list.Save());
    }
    const std::string text = ReadText(File());
    EXPECT_NE(text.find("<Range>500.000000</Range>"), std::string::npos);
    EXPECT_NE(text.find("<bClosed>1</bClosed>"), std::string::npos);  // written for the circle

    ShapeDefaults = ShapeStyleDefaults{};
    ShapeList back(File());
    // Order and count have to hold before the casts below, which are unchecked and rely on each
    // shape being at the index where it was added.
    ASSERT_EQ(back.Shapes.size(), 6u);
    const auto& c = static_cast<const Circle&>(*back.Shapes[0]);
    EXPECT_EQ(c.Radius, 500.0f);
    EXPECT_EQ(c.Unit, 0);
    EXPECT_EQ(c.Note, L"note é");
    EXPECT_TRUE(c.bClosed);
    EXPECT_EQ(Circle({0, 0}).Radius, 500.0f);  // the last circle read sets the default

    const Shape& t = *back.Shapes[1];
    EXPECT_EQ(t.Name, L"Hello");
    EXPECT_FALSE(t.bShowName);
    EXPECT_EQ(t.NameBitmap, L"anchor");

    const auto& r = static_cast<const RangeBearingLine&>(*back.Shapes[2]);
    ASSERT_EQ(r.Points.size(), 2u);
    EXPECT_NEAR(r.Range, 111319.49, 0.1);  // from the points
    EXPECT_EQ(r.LineStyle, 2);
    EXPECT_EQ(r.NameBitmap, L"");

    // A line saved with only its origin comes back that way, not ending at 0, 0.
    const auto& open = static_cast<const RangeBearingLine&>(*back.Shapes[3]);
    EXPECT_EQ(open.Points.size(), 1u);
    EXPECT_EQ(open.Points[0].lon, 8.0f);
    EXPECT_EQ(open.Unit, 1);

    const auto& m = static_cast<const MultiRangeBearingLine&>(*back.Shapes[4]);
    // The origin plus two appended points give two legs, whose distances are filled in on loading.
    EXPECT_EQ(m.Points.size(), 3u);
    EXPECT_EQ(m.LegDistances.size(), 2u);
    EXPECT_TRUE(m.bLocked);
    EXPECT_FALSE(m.bClosed);

    // The electronic bearing line comes back with its target, origin and style.
    const auto& e = static_cast<const ElectronicBearingLine&>(*back.Shapes[5]);
    EXPECT_EQ(e.TypeNumber, ShapeErbl);
    EXPECT_EQ(e.Points[0].lat, 46.0f);
    EXPECT_EQ(e.Points[1].lat, 45.0f);
    EXPECT_NEAR(e.Range, 111319.49, 0.1);
    EXPECT_EQ(e.Thickness, 3.0f);
}

TEST_F(ObjectsFileTest, ReaderToleratesOldAndBrokenContent)
{
    WriteObjects(
        // The old form of a line without its end: no Lon1, Lat1, style or unit.
        "<Object><Type>rbl</Type><Lon0>2.5</Lon0><Lat0>47</Lat0></Object>\n"
        // Spelling counts.
        "<Object><Type>Circle</Type><Lon0>1</Lon0><Lat0>1</Lat0></Object>\n"
        // Missing elements take their defaults through the setters.
        "<Object><Type>circle</Type><Lon0>1</Lon0><Lat0>1</Lat0><ColorBorder>0x10</ColorBorder></Object>\n"
        // Points that are not numbers are skipped, the rest read.
        "<Object><Type>figure</Type><Lon0>0</Lon0><Lat0>0</Lat0>"
        "<Point lon=\"x\" lat=\"1\"/><Point lat=\"1\"/><Point lon=\"1e99\" lat=\"1\"/><Point lon=\"3\" lat=\"4\"/></Object>\n"
        // An icon name that is not a bare file name is dropped.
        "<Object><Type>text</Type><Lon0>0</Lon0><Lat0>0</Lat0><NameBitmap>../../etc/passwd</NameBitmap></Object>\n"
        "<Other/>\n"
        // An electronic bearing line of the old form: only the common elements.
        "<Object><Type>erbl</Type><Lon0>7</Lon0><Lat0>8</Lat0></Object>\n");
    ShapeList list(File());
    // Five of the seven elements become shapes. "Circle" with a capital and the Other element are
    // passed over without marking the load as failed.
    ASSERT_EQ(list.Shapes.size(), 5u);
    const auto& r = static_cast<const RangeBearingLine&>(*list.Shapes[0]);
    // Without Lon1 and Lat1 the line keeps just its origin.
    EXPECT_EQ(r.Points.size(), 1u);
    EXPECT_EQ(r.Thickness, 1.0f);
    EXPECT_EQ(r.LineStyle, 0);
    EXPECT_EQ(r.Unit, 0);
    const auto& c = static_cast<const Circle&>(*list.Shapes[1]);
    EXPECT_EQ(c.Thickness, 1.0f);
    // A missing opacity reads as 0, not as the 0.5 that a new figure gets from the reset defaults.
    EXPECT_EQ(c.Opacity, 0.0f);
    // Colours may be written in hexadecimal: 0x10 is 16.
    EXPECT_EQ(c.ColorBorder, 16);
    EXPECT_EQ(c.Radius, 0.0f);
    // The origin and the one good point remain. 1e99 is a number but does not fit a float, so that
    // point is dropped like the unreadable ones.
    EXPECT_EQ(list.Shapes[2]->Points.size(), 2u);
    EXPECT_EQ(list.Shapes[2]->Points[1].lon, 3.0f);
    EXPECT_EQ(list.Shapes[3]->NameBitmap, L"");
    EXPECT_EQ(list.Shapes[4]->Points[0].lon, 7.0f);
    EXPECT_EQ(list.Shapes[4]->Points[1].lon, 7.0f);  // on its target until the boat reports

    EXPECT_FALSE(list.LoadFailed);
    // A file there that is not an objects file is told apart from none.
    const std::pair<const char*, bool> files[] = {{"", true},
                                                  {"<Objects><Object>", true},
                                                  {"not xml at all", true},
                                                  {"<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"/>", true},
                                                  {"\xEF\xBB\xBF<Objects/>", false}};
    for (const auto& [text, failed] : files) {
        WriteText(File(), text);
        ShapeList broken(File());
        EXPECT_TRUE(broken.Shapes.empty()) << text;
        EXPECT_EQ(broken.LoadFailed, failed) << text;
    }
    // A missing file also gives an empty list, but LoadFailed stays false, which lets a caller
    // tell a first start from an unreadable file.
    ShapeList none(home.path() / "missing.xml");
    EXPECT_TRUE(none.Shapes.empty());
    EXPECT_FALSE(none.LoadFailed);
}

TEST_F(ObjectsFileTest, AFailedSaveKeepsTheOldFile)
{
    ShapeList list(File());
    list.Add(std::make_unique<Text>(LonLat{1, 1}));
    ASSERT_TRUE(list.Save());
    const std::string before = ReadText(File());
    // Twenty more objects make the new text clearly longer than the old one, so it cannot fit the
    // limit set to the old size.
    for (int i = 0; i < 20; ++i) list.Add(std::make_unique<Figure>(LonLat{float(i), 1}));
    {
        WriteLimit limit(before.size());
        EXPECT_FALSE(list.Save());
    }
    EXPECT_EQ(ReadText(File()), before);
    // The saved file still has the single text object, while the list in memory keeps all 21.
    ShapeList back(File());
    EXPECT_EQ(back.Shapes.size(), 1u);

    // An object whose every vertex was deleted is left out, not read past.
    auto& f = *list.Shapes[1];
    // Index 1 is the first figure, which has a single vertex. Deleting it empties Points but
    // leaves the shape in the list, so 21 shapes are saved as 20.
    f.SelectedVertex = 0;
    f.DeleteSelectedVertex();
    ASSERT_TRUE(f.Points.empty());
    ASSERT_TRUE(list.Save());
    ShapeList again(File());
    EXPECT_EQ(again.Shapes.size(), 20u);
}
