// The drawing-object window: each kind's fields put into the object through
// the remembering setters, then the objects file written and read back by
// the landed loader.
#include "core/Configuration.h"
#include "core/Viewport.h"
#include "dialogs/ColourSwatch.h"
#include "dialogs/ShapeDialog.h"
#include "navobjects/ShapeList.h"
#include "render/RenderContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Prepares the main render context, a marks folder with one picture and one other file, and fresh
// style defaults. RoundTrip then lets a test compare what it set with what a newly loaded list
// holds.
class ShapeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gfx::Succeeded(MainRenderContext.Initialize(CORVANE_SOURCE_DIR)));
        MarksDataFolder = folder_.path() / "Marks";
        std::filesystem::create_directories(MarksDataFolder);
        // A 24 x 24 picture for the icon list, and a name that is no PNG.
        const std::string png = (MarksDataFolder / "Buoy.png").string();
        // The picture is made by Python's PIL. A missing module or a failed save gives a non-zero
        // exit status and stops the set-up here.
        ASSERT_EQ(std::system(("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGBA', (24, 24), "
                               "(255, 0, 0, 255)).save('" + png + "')\"").c_str()),
                  0);
        std::ofstream(MarksDataFolder / "Readme.txt") << "x";
        // The setters store the last used style in this global, so each test starts from the plain
        // defaults and not from the previous test's choices.
        ShapeDefaults = ShapeStyleDefaults();
    }
    // The list written and read back; the first object.
    std::unique_ptr<ShapeList> RoundTrip(ShapeList& list)
    {
        EXPECT_TRUE(list.Save());
        // A second list built on the same path loads the file, so the checks see what was stored
        // and not the objects still in memory.
        auto back = std::make_unique<ShapeList>(list.FilePath);
        EXPECT_EQ(back->Shapes.size(), list.Shapes.size());
        return back;
    }
    TempFolder folder_;
};

TEST_F(ShapeDialogTest, TheIconChoicesAreTheBarePictureNamesOfTheFolder)
{
    const auto icons = ListMarkIcons(MarksDataFolder);
    // The entry for no icon comes first, and is there even when the folder is missing. Buoy is
    // therefore at index 1, which the circle test selects.
    EXPECT_EQ(icons, (std::vector<std::wstring>{L"0 (No Icon)", L"Buoy"}));
    EXPECT_EQ(ListMarkIcons(folder_.path() / "missing"), (std::vector<std::wstring>{L"0 (No Icon)"}));
}

// The icons the program ships: listed, chosen, kept in the objects file and
// drawn standing on the object's point from the file read back.
TEST_F(ShapeDialogTest, AShippedIconIsListedChosenSavedAndDrawn)
{
    MarksDataFolder = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Marks";
    const auto icons = ListMarkIcons(MarksDataFolder);
    // The listing is compared in full and in order, so adding, removing or renaming a shipped icon
    // means changing this list too.
    EXPECT_EQ(icons, (std::vector<std::wstring>{L"0 (No Icon)", L"Anchorage", L"Danger", L"East", L"Lighthouse",
                                                L"North", L"Port", L"Routing-1", L"SafeWater", L"South", L"Special",
                                                L"Starboard", L"West"}));
    const auto anchorage = std::find(icons.begin(), icons.end(), L"Anchorage");
    ASSERT_NE(anchorage, icons.end());

    // x = lon * 1000 + 100, y = 100 - MercatorY(lat) * 1000: the point at (100, 100).
    Viewport view;
    view.Zoom = 1000;
    view.TransX = view.TransY = 100;
    // At 1000 pixels to a degree these bounds match the 200 pixel window: -0.1 falls on x = 0 and
    // 0.1 on x = 200.
    view.West = view.South = -0.1f;
    view.East = view.North = 0.1f;
    view.DpiX = view.DpiY = 1;
    view.ClientWidth = view.ClientHeight = 200;
    ShapeList list(folder_.path() / "Objects.xml");
    list.Add(std::make_unique<Text>(LonLat{0.0f, 0.0f}));
    {
        ShapeDialog dialog(nullptr, *list.Shapes[0], icons, MainRenderContext);
        ASSERT_TRUE(dialog.icon);
        // The choice shows the icons in the order of the vector it was given, so the offset in the
        // vector is also the selection.
        dialog.icon->SetSelection(int(anchorage - icons.begin()));
        dialog.Accept();
    }
    const auto back = RoundTrip(list);
    Shape& text = *back->Shapes[0];
    EXPECT_EQ(text.NameBitmap, L"Anchorage");
    // With the name hidden, the icon is the only thing that can differ from the bare text drawn
    // for comparison.
    text.bShowName = false;

    RenderContext rc;
    ASSERT_EQ(rc.Initialize(CORVANE_SOURCE_DIR), gfx::Status::Ok);
    gfx::OffscreenWindow window({200, 200});
    ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
    // Draws one shape on white and returns a copy of the picture. The clone is taken after the
    // flush, so the drawing is complete, and it is separate from the target that the next call
    // clears.
    auto draw = [&](Shape& shape) {
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color::FromRgb(0xFFFFFF));
        shape.Draw(rc, view, {}, false);
        rc.Target.Flush();
        gfx::Bitmap picture = rc.Target.TargetBitmap().Clone();
        rc.Target.EndDraw();
        return picture;
    };
    Text bare(LonLat{0.0f, 0.0f});
    bare.bShowName = false;
    const gfx::Bitmap without = draw(bare), with = draw(text);
    // The file holds only the icon's name; the picture itself is fetched when the shape is first
    // drawn.
    EXPECT_TRUE(text.IconBitmap) << "loaded at the draw";
    // The anchor's blue in the 24 x 24 box standing on the point, nothing outside it.
    int inside = 0, outside = 0;
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 200; ++x) {
            const uint32_t p = with.PixelAt(x, y);
            if (p == without.PixelAt(x, y))
                continue;
            // The 24 pixel box is centred on x = 100, giving 88 to 111, and its lower edge is at
            // the point's y of 100, giving 76 to 99.
            const bool inBox = x >= 88 && x < 112 && y >= 76 && y < 100;
            // The low byte is blue and bits 16 to 23 are red, so this counts strongly blue pixels
            // with little red and leaves out white, which is high in both.
            const bool blue = (p & 0xFF) > 0x90 && ((p >> 16) & 0xFF) < 0x70;
            inside += inBox && blue;
            // Any changed pixel outside the box counts, whatever its colour, so a shifted or
            // scaled icon is noticed.
            outside += !inBox;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

TEST_F(ShapeDialogTest, ACircleTakesEveryFieldOfItsKindAndTheFileKeepsThem)
{
    ShapeList list(folder_.path() / "Objects.xml");
    list.Add(std::make_unique<Circle>(LonLat{-4.5f, 48.25f}));
    Shape& circle = *list.Shapes[0];
    {
        ShapeDialog dialog(nullptr, circle, ListMarkIcons(MarksDataFolder), MainRenderContext);
        // The dialog creates only the controls its kind uses and leaves the other pointers null,
        // so they are checked before use.
        ASSERT_TRUE(dialog.radius && dialog.unit && dialog.icon && dialog.opacity);
        EXPECT_EQ(dialog.closed, nullptr) << "a circle has no closed flag";
        EXPECT_NEAR(dialog.radius->GetValue(), 5.0, 1e-6) << "the default 5 NM";
        dialog.name->ChangeValue("Anchorage");
        dialog.note->ChangeValue("sand, 8 m");
        dialog.icon->SetSelection(1);
        dialog.border->SetColour(0x0000FF);
        dialog.background->SetColour(0x00FF00);
        dialog.thickness->SetValue(3.5);
        dialog.lineStyle->SetSelection(2);
        // The slider works in percent while the object stores a fraction: 25 is kept as 0.25.
        dialog.opacity->SetValue(25);
        dialog.unit->SetSelection(0);
        // The radius is entered in the unit selected just before. The file must return both the
        // number 750 and unit 0.
        dialog.radius->SetValue(750.0);
        dialog.showName->SetValue(true);
        dialog.locked->SetValue(true);
        dialog.Accept();
    }
    EXPECT_EQ(ShapeDefaults.Thickness, 3.5f) << "the setters remember the style";
    EXPECT_EQ(ShapeDefaults.ColorBackgrd, 0x00FF00);
    EXPECT_EQ(ShapeDefaults.Unit, 0);
    const auto back = RoundTrip(list);
    const Shape& c = *back->Shapes[0];
    EXPECT_EQ(c.TypeNumber, ShapeCircle);
    EXPECT_EQ(c.Name, L"Anchorage");
    EXPECT_EQ(c.Note, L"sand, 8 m");
    EXPECT_EQ(c.NameBitmap, L"Buoy");
    EXPECT_EQ(c.ColorBorder, 0x0000FF);
    EXPECT_EQ(c.ColorBackgrd, 0x00FF00);
    EXPECT_FLOAT_EQ(c.Thickness, 3.5f);
    EXPECT_EQ(c.LineStyle, 2);
    EXPECT_FLOAT_EQ(c.Opacity, 0.25f);
    EXPECT_NEAR(c.GetRange(), 750.0f, 1e-3);
    EXPECT_EQ(c.GetUnit(), 0);
    EXPECT_TRUE(c.bShowName);
    EXPECT_TRUE(c.bLocked);
}

TEST_F(ShapeDialogTest, EachKindShowsItsFieldsAndKeepsTheirValuesWithinBounds)
{
    // A kind to build and some of the fields it must offer. The list of fields need not be
    // complete, since the loop tests only that these are among those shown.
    struct Case {
        std::function<std::unique_ptr<Shape>()> make;
        unsigned fields;
    };
    const LonLat p{2.0f, 50.0f}, q{2.5f, 50.25f};
    const Case cases[] = {
        {[&] { return std::make_unique<Text>(p); }, FieldName | FieldNote | FieldIcon | FieldOpacity},
        {[&] { return std::make_unique<Figure>(p); }, FieldClosed | FieldIcon | FieldThickness},
        {[&] {
             // This line is constructed from its start alone, so its end is set before the object
             // is handed over.
             auto l = std::make_unique<RangeBearingLine>(p);
             l->SetEnd(q);
             return l;
         },
         FieldUnit | FieldThickness | FieldShowName},
        {[&] { return std::make_unique<MultiRangeBearingLine>(p); }, FieldLineStyle | FieldShowName},
        {[&] { return std::make_unique<ElectronicBearingLine>(p, q); }, FieldLineStyle | FieldLocked},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own for each kind, so that no list loads the objects left by the previous
        // one.
        ShapeList list(folder_.path() / ("Objects" + std::to_string(++n) + ".xml"));
        list.Add(c.make());
        Shape& shape = *list.Shapes[0];
        const unsigned shown = ShapeFieldsOf(shape.TypeNumber);
        EXPECT_EQ(shown & c.fields, c.fields) << shape.TypeNumber;
        EXPECT_EQ(shown & FieldRadius, 0u) << "only circles have a radius";
        // Starting from the object's current values means that fields not changed below are
        // written back as they were.
        ShapeFields f = ReadShapeFields(shape);
        f.name = L"n" + std::to_wstring(shape.TypeNumber);
        f.note = L"note";
        f.icon = L"../Buoy";     // not a bare name of the listing: kept as it was
        f.thickness = 0.2f;      // at least 1
        f.lineStyle = 7;         // 0..2
        f.opacity = 1.7f;        // within 0..1
        f.closed = false;
        f.showName = true;
        f.locked = true;
        f.unit = 1;
        // Out-of-range values are corrected here and not refused: thickness 0.2 becomes 1, line
        // style 7 becomes 2 and opacity 1.7 becomes 1. A field that the kind does not show may
        // keep its old value, so most checks below ask has first.
        ApplyShapeFields(shape, f, ListMarkIcons(MarksDataFolder), MainRenderContext);
        const auto back = RoundTrip(list);
        const Shape& s = *back->Shapes[0];
        const auto has = [shown](unsigned field) { return (shown & field) != 0; };
        // A kind without a name field must ignore the name passed in and stay unnamed. Note and
        // lock are checked without a condition because all five kinds take them.
        EXPECT_EQ(s.Name, has(FieldName) ? f.name : L"") << s.TypeNumber;
        EXPECT_EQ(s.Note, L"note") << s.TypeNumber;
        EXPECT_EQ(s.NameBitmap, L"") << s.TypeNumber;
        if (has(FieldThickness)) {
            EXPECT_FLOAT_EQ(s.Thickness, 1.0f) << s.TypeNumber;
        }
        if (has(FieldLineStyle)) {
            EXPECT_EQ(s.LineStyle, 2) << s.TypeNumber;
        }
        if (has(FieldOpacity)) {
            EXPECT_FLOAT_EQ(s.Opacity, 1.0f) << s.TypeNumber;
        }
        if (has(FieldClosed)) {
            EXPECT_FALSE(s.bClosed) << s.TypeNumber;
        }
        if (has(FieldShowName)) {
            EXPECT_TRUE(s.bShowName) << s.TypeNumber;
        }
        EXPECT_TRUE(s.bLocked) << s.TypeNumber;
        if (has(FieldUnit)) {
            EXPECT_EQ(s.GetUnit(), 1) << s.TypeNumber;
        }
    }
    // Below zero the opacity is held at 0.
    Text text(p);
    ShapeFields f = ReadShapeFields(text);
    // The cases above pass only the upper limit; this covers the lower one. It is checked on the
    // object directly, without a file.
    f.opacity = -0.3f;
    ApplyShapeFields(text, f, {}, MainRenderContext);
    EXPECT_EQ(text.Opacity, 0.0f);
}

} // namespace
