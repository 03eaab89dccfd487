// Objects of a small synthetic cell drawn with the shipped library and its
// conditional procedures through both passes into a PNG, probed with PIL
// where their geometry lies.
#include "RenderFixture.h"

#include "core/Projections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

using namespace render_test;

namespace {

constexpr double kLat = 47.0, kLon = -3.0;  // view centre and chart reference
constexpr int W = 400, H = 300;
constexpr double kPpm = 0.1;  // 10 m a pixel

// The item owns its object, and rules.obj points at it. The object lives on the heap, so that
// pointer stays valid when the vector grows and moves its items.
struct Item {
    std::unique_ptr<S57Obj> obj;
    ObjRazRules rules;
    int kind = 0;  // look-up table kind
};

struct Cell {
    explicit Cell(S52plib& l) : lib(l) {}
    S52plib& lib;
    // Shared by the rules of all items through a raw pointer, so the cell has to stay where it is
    // while its items are in use.
    double transform[2] = {0.0, 0.0};
    std::vector<Item> items;

    // Takes over the object, finds its look-up entry and compiles the entry's rules, so that
    // Render can draw at once. The returned reference holds only until the next Add, which may
    // move the items.
    Item& Add(std::unique_ptr<S57Obj> obj, int kind)
    {
        Item& it = items.emplace_back();
        it.obj = std::move(obj);
        it.kind = kind;
        it.rules.obj = it.obj.get();
        it.rules.sm_transform_parms = transform;
        it.rules.LUP = lib.FindLUP(kind, it.obj->class_acronym.c_str(), *it.obj);
        lib.CompileLUPRules(it.rules.LUP);
        // FindLUP can come back without an entry; the category is then 0 and Render passes the
        // item over.
        it.obj->display_cat = it.rules.LUP ? it.rules.LUP->DISC : 0;
        it.obj->display_prio = -1;
        return it;
    }
    // Corners come in metres east and north of the reference point, but the object's box is kept
    // in degrees, so both are converted.
    static void Box(S57Obj& o, double e0, double n0, double e1, double n1)
    {
        double lat0, lon0, lat1, lon1;
        SimpleMercatorToLatLon(e0, n0, kLat, kLon, lat0, lon0);
        SimpleMercatorToLatLon(e1, n1, kLat, kLon, lat1, lon1);
        o.bbox.Set(lat0, lon0, lat1, lon1);
    }
    static std::unique_ptr<S57Obj> Point(const char* cls, double e, double n)
    {
        auto o = std::make_unique<S57Obj>();
        o->class_acronym = cls;
        o->pos_x = e;
        o->pos_y = n;
        // The box reaches one metre to each side, so that a point still has an extent.
        Box(*o, e - 1, n - 1, e + 1, n + 1);
        return o;
    }

    // Draws in two passes: area fills go straight into the pixels of one bitmap, which is then
    // laid under the lines, symbols and texts drawn on a canvas. Both passes go by ascending
    // display priority, so a higher priority covers a lower one.
    gfx::Bitmap Render(const ChartViewPort& vp)
    {
        gfx::Bitmap areas = gfx::Bitmap::Create({W, H});
        {
            // The inner block ends the pixel lock before the canvas draws this bitmap.
            gfx::PixelLock lock(areas);
            PixelBuffer pb;
            pb.pixels = lock.Data();
            pb.left = 0;
            // The right edge is inclusive: 399 for a width of 400.
            pb.right = W - 1;
            pb.stride = int32_t(lock.Stride());
            pb.width = W;
            pb.height = H;
            // The priority is stored as a character, so '3' - '0' gives 3; a priority outside '0'
            // to '9' is not drawn.
            for (int p = 0; p <= 9; ++p)
                for (Item& it : items)
                    if (it.kind == 'N' && it.rules.LUP && it.rules.LUP->displayPriority - '0' == p)
                        lib.DrawAreaFills(it.rules, vp, pb);
        }
        gfx::Bitmap frame = gfx::Bitmap::Create({W, H});
        gfx::Canvas canvas(frame);
        canvas.BeginDraw();
        canvas.Clear({1, 1, 1, 1});
        canvas.DrawBitmap(areas, {0, 0, float(W), float(H)});
        // Render runs more than once on the same library, and texts placed in an earlier frame
        // must not count as occupied space in this one.
        lib.ClearPlacedTexts();
        for (int p = 0; p <= 9; ++p)
            for (int kind : {'N', 'S', 'R'})
                for (Item& it : items)
                    if (it.kind == kind && it.rules.LUP && it.rules.LUP->displayPriority - '0' == p)
                        lib.DrawObject(canvas, it.rules, vp);
        canvas.EndDraw();
        return frame;
    }
};

} // namespace

TEST(S52ChartRender, ACellDrawsItsAreasLinesLightsAndSoundingsIntoAPng)
{
    if (!ToolExists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    S52plib lib(CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    render_test::UseDayChart(lib);

    Cell cell(lib);
    S57Obj boxed;
    Cell::Box(boxed, -1500, -1000, 1500, 1000);
    auto area = MakeArea({{-1500, -1000, 1500, -1000, 1500, 1000, -1500, 1000}}, boxed.bbox);  // pixels 50..350 x 50..250
    area->AddAttribute("DRVAL1", _S57attVal::Real(5.0));
    area->AddAttribute("DRVAL2", _S57attVal::Real(10.0));
    cell.Add(std::move(area), 'N');

    auto contour = std::make_unique<S57Obj>();
    contour->class_acronym = "DEPCNT";
    contour->geom_kind = 1;
    contour->point_count = 2;
    // North 0 is the view centre, which lies in row 150 of the 300.
    contour->line_points = {-1500, 0, 1500, 0};  // row 150
    Cell::Box(*contour, -1500, -10, 1500, 10);
    contour->AddAttribute("VALDCO", _S57attVal::Real(10.0));  // the safety contour
    cell.Add(std::move(contour), 'S');

    auto light = Cell::Point("LIGHTS", 800, 500);  // pixel (280, 100)
    light->AddAttribute("COLOUR", _S57attVal::String("1"));
    // Limits seen from seaward: the arc runs from 90 to 180 round the light.
    light->AddAttribute("SECTR1", _S57attVal::Real(270.0));
    light->AddAttribute("SECTR2", _S57attVal::Real(360.0));
    cell.Add(std::move(light), 'R');
    auto buoy = Cell::Point("BOYLAT", -800, 600);    // pixel (120, 90)
    buoy->AddAttribute("OBJNAM", _S57attVal::String("Men Gam"));
    cell.Add(std::move(buoy), 'R');
    auto obstruction = Cell::Point("OBSTRN", 0, -700);  // pixel (200, 220)
    obstruction->AddAttribute("VALSOU", _S57attVal::Real(3.0));
    cell.Add(std::move(obstruction), 'R');

    auto soundings = std::make_unique<S57Obj>();
    soundings->class_acronym = "SOUNDG";
    // One sounding is three numbers: east, north and depth.
    soundings->multi_points = {-1000, -500, 5.4};  // pixel (100, 200)
    double lat, lon;
    SimpleMercatorToLatLon(-1000, -500, kLat, kLon, lat, lon);
    // Longitude comes first here, the reverse of the order in which the conversion returns them.
    soundings->multi_lonlat = {lon, lat};
    Cell::Box(*soundings, -1010, -510, -990, -490);
    cell.Add(std::move(soundings), 'R');
    // Render skips an item without an entry silently, so a missing one is reported here rather
    // than as a wrong pixel later.
    for (const Item& it : cell.items) ASSERT_TRUE(it.rules.LUP) << it.obj->class_acronym;

    ChartViewPort vp = MakeView(W, H, kPpm, kLat, kLon);
    double la0, lo0, la1, lo1;
    // The view box matches the frame: 200 pixels at 10 m make 2000 m to each side, and 150 pixels
    // make 1500 m up and down.
    SimpleMercatorToLatLon(-2000, -1500, kLat, kLon, la0, lo0);
    SimpleMercatorToLatLon(2000, 1500, kLat, kLon, la1, lo1);
    vp.box.Set(la0, lo0, la1, lo1);

    TempFolder tmp("s52chart");
    const auto day = tmp / "day.png";
    ASSERT_EQ(cell.Render(vp).WritePng(day), gfx::Status::Ok);
    // Inside the area, on the contour, on the arc at 135 and off it at 45
    // (the procedure's 10 mm: 37.5 pixels), and the buoy's body.
    const std::vector<S52Pixel> probes = {{70, 70}, {60, 150}, {307, 127}, {307, 73}, {355, 100}, {120, 84}};
    const auto c = Probe(day, probes);
    ASSERT_EQ(c.size(), probes.size());
    EXPECT_EQ(c[0], Rgb(lib, "DEPMS"));
    EXPECT_EQ(c[1], Rgb(lib, "DEPSC"));
    // The light is at (280, 100), so (307, 127) lies 27 pixels right and 27 down, at bearing 135
    // and a distance of about 38.2 pixels. The next probe mirrors it upwards to bearing 45,
    // outside the sector, where the depth area has to show instead.
    EXPECT_EQ(c[2], Rgb(lib, "LITYW"));
    EXPECT_NE(c[3], Rgb(lib, "LITYW"));
    EXPECT_EQ(c[3], Rgb(lib, "DEPMS"));
    EXPECT_NE(c[5], Rgb(lib, "DEPMS"));

    // The digits lie in the sounding's square, over the depth area.
    gfx::Bitmap frame = cell.Render(vp);
    // Counts the pixels that differ from the water colour in a square of 32 by 32 around the
    // sounding at (100, 200). This shows that something was drawn there without fixing the shape
    // of the digits.
    int ink = 0;
    const S52RgbColour& water = lib.store.GetRgbColour("DEPMS", lib.ColourTableIndex);
    for (uint32_t y = 184; y < 216; ++y)
        for (uint32_t x = 84; x < 116; ++x) {
            // Red, green and blue sit in bits 16 to 23, 8 to 15 and 0 to 7; the top byte is left
            // out of the comparison.
            const uint32_t p = frame.PixelAt(x, y);
            ink += ((p >> 16) & 0xFF) != water.r || ((p >> 8) & 0xFF) != water.g || (p & 0xFF) != water.b;
        }
    EXPECT_GT(ink, 10);

    // The night table recolours the area.
    lib.SetColourScheme(L"NIGHT");
    const auto night = tmp / "night.png";
    ASSERT_EQ(cell.Render(vp).WritePng(night), gfx::Status::Ok);
    const auto n = Probe(night, {{70, 70}});
    ASSERT_EQ(n.size(), 1u);
    // The expected colour is looked up again after the switch, while c[0] still holds the day
    // pixel. The second check shows that the two tables really differ in this colour.
    EXPECT_EQ(n[0], Rgb(lib, "DEPMS"));
    EXPECT_NE(n[0], c[0]);
}
