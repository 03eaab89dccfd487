/*
 * Checks the drawing of HPGL vector definitions pixel by pixel, from the units-per-pixel rule
 * through single instructions to whole pattern rasters. Draw renders a definition on a small
 * bitmap from which exact colours are probed, while Pattern builds the record that
 * CreatePatternRaster turns into RGBA bytes with the key colour cleared. Both routes scale by the
 * library's PixelsPerMillimetre, which some tests change between draws. The last test compares
 * rasters with images written by a Python script, so it needs /usr/bin/python3 and the data under
 * kEnc.
 */
#include "s52/RenderFromHPGL.h"

#include "s52/PixelBuffer.h"
#include "s52/S52plib.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// CORVANE_SOURCE_DIR has to be a string literal, as it is joined to the next one while compiling.
const std::string kEnc = CORVANE_SOURCE_DIR "/Data/Enc";

// A library with one colour table of a few tokens.
struct Library {
    // Declared before lib, so it exists when lib is built and is destroyed after it.
    TempFolder folder{"hpgl"};
    std::unique_ptr<S52plib> lib;
    Library()
    {
        folder.Write("chartsymbols.xml",
                     "<chartsymbols><color-tables><color-table name='DAY_BRIGHT'>"
                     "<color name='CHMGD' r='197' g='69' b='195'/><color name='CHBLK' r='7' g='7' b='7'/>"
                     "<color name='KEYRD' r='255' g='0' b='0'/><color name='NEARD' r='254' g='0' b='0'/>"
                     "</color-table></color-tables></chartsymbols>");
        // The XML has to be in the folder by now, since nothing later in this type loads the
        // colours.
        lib = std::make_unique<S52plib>(folder / "none.RLE", false);
    }
};

// Draws a definition on a white 24 x 24 bitmap; pixels as 0xRRGGBB.
struct Drawn {
    gfx::Bitmap bitmap = gfx::Bitmap::Create({24, 24});
    // Drops the top byte so that only the colour is compared. Coordinates must lie in 0 to 23; a
    // negative one would wrap to a huge unsigned value.
    uint32_t At(int x, int y) const { return bitmap.PixelAt(uint32_t(x), uint32_t(y)) & 0xFFFFFF; }
};

// refs lists pen letters, each followed by a five-letter colour name: in ACHMGDBCHBLK pen A is
// CHMGD and pen B is CHBLK. px and py place the origin in pixels, rotation is in degrees.
Drawn Draw(S52plib& lib, const std::string& hpgl, const std::string& refs, int px, int py, double rotation = 0)
{
    Drawn d;
    gfx::Canvas canvas(d.bitmap);
    canvas.BeginDraw();
    // With smoothing on, edge pixels could blend with the white ground and miss the exact colours
    // probed.
    canvas.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    canvas.Clear({1, 1, 1, 1});
    RenderFromHPGL r(lib);
    r.SetTargetCanvas(&canvas);
    EXPECT_TRUE(r.Render(hpgl, refs, px, py, 0, 0, rotation));
    canvas.EndDraw();
    return d;
}

// CHMGD and CHBLK of the table above in hex: 197, 69, 195 is C5, 45, C3.
constexpr uint32_t Magenta = 0xC545C3, Black = 0x070707, White = 0xFFFFFF;

TEST(Hpgl, UnitsPerPixelStayAPositiveWholeNumber)
{
    struct Case { float ppmm; int units; };
    // The result is 100 / ppmm cut to a whole number, but at least 1: 1.5 gives 66.67, so 66, and
    // 150 gives 0.67, so 1. Zero, negative, NaN and infinite densities get 33, the value for 3
    // pixels per millimetre.
    const Case cases[] = {{3.0f, 33}, {1.5f, 66}, {4.7f, 21}, {100.0f, 1}, {150.0f, 1},
                          {0.0f, 33}, {-2.0f, 33}, {NAN, 33}, {INFINITY, 33}};
    for (const Case& c : cases)
        EXPECT_EQ(HpglUnitsFor(c.ppmm), c.units) << c.ppmm;
}

TEST(Hpgl, PixelProbesOfTheInstructions)
{
    Library l;
    struct Probe { int x, y; uint32_t colour; };
    struct Case { const char* what; std::string hpgl, refs; int px, py; double rotation; std::vector<Probe> probes; };
    // At 33 units per pixel 100 becomes pixel 3 and 300 becomes 9, so the line case starts at x 3
    // and has ended before 7. CI150 has a radius of 4 pixels and reaches x 13 from the centre at
    // 9. With rotation 90 the stroke from (10, 10) runs down instead of right.
    const Case cases[] = {
        {"line", "SPA;SW1;PU100,100;PD200,100", "ACHMGD", 0, 0, 0,
         {{3, 3, Magenta}, {4, 3, Magenta}, {5, 3, Magenta}, {3, 2, White}, {3, 4, White}, {2, 3, White}, {7, 3, White}}},
        {"second pen", "SPB;PU100,100;PD200,100", "ACHMGDBCHBLK", 0, 0, 0, {{4, 3, Black}}},
        {"unknown pen: the first", "SPQ;PU100,100;PD200,100", "ACHMGDBCHBLK", 0, 0, 0, {{4, 3, Magenta}}},
        {"dot", "SPA;PU300,300;PD", "ACHMGD", 0, 0, 0, {{9, 9, Magenta}, {8, 9, White}, {10, 9, White}, {9, 8, White}}},
        {"skipped tokens", "SPA;ST3;XX;AA1,2;;PU100,100;PD200,100", "ACHMGD", 0, 0, 0, {{4, 3, Magenta}}},
        {"rotation 90", "SPA;PU0,0;PD100,0", "ACHMGD", 10, 10, 90,
         {{10, 10, Magenta}, {10, 12, Magenta}, {12, 10, White}, {11, 10, White}}},
        // Vertices (2, 2), (2, 2), (11, 2), (11, 11): the triangle above the diagonal.
        {"polygon fill", "SPA;PU0,0;PM0;PD0,0,300,0,300,300;PM2;FP", "ACHMGD", 2, 2, 0,
         {{9, 4, Magenta}, {4, 9, White}, {11, 11, Magenta}}},
        {"circle outlined", "SPA;PU300,300;CI150", "ACHMGD", 0, 0, 0, {{9, 9, White}, {13, 9, Magenta}, {9, 5, Magenta}}},
        {"circle filled in a polygon", "SPA;PU300,300;PM0;CI150;PM2", "ACHMGD", 0, 0, 0,
         {{9, 9, Magenta}, {11, 9, Magenta}, {15, 9, White}}},
        {"nothing drawn before a pen is selected", "SPA;PD300,300", "ACHMGD", 0, 0, 0, {{0, 0, White}, {4, 4, White}}},
    };
    for (const Case& c : cases) {
        l.lib->PixelsPerMillimetre = 3.0f;
        const Drawn d = Draw(*l.lib, c.hpgl, c.refs, c.px, c.py, c.rotation);
        for (const Probe& p : c.probes)
            EXPECT_EQ(d.At(p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST(Hpgl, AnUnknownResolutionAndALongPolygonDrawSafely)
{
    Library l;
    l.lib->PixelsPerMillimetre = 0.0f;  // a display reporting no width
    EXPECT_EQ(Draw(*l.lib, "SPA;SW1;PU100,100;PD200,100", "ACHMGD", 0, 0).At(4, 3), Magenta);
    l.lib->PixelsPerMillimetre = 300.0f;  // units per pixel at least 1
    // One unit is one pixel here, so the stroke from 1 to 5 on row 1 covers x 3.
    EXPECT_EQ(Draw(*l.lib, "SPA;PU1,1;PD5,1", "ACHMGD", 0, 0).At(3, 1), Magenta);

    std::string star = "SPA;PU300,300;PM0;PD";
    // Puts 250 points of a circle of radius 250 around (300, 300) into a single PD list. The comma
    // goes before each pair but the first, which is 550,300.
    for (int k = 0; k < 250; ++k) {
        const double a = k * 2 * 3.14159265358979 / 250;
        star += (k ? "," : "") + std::to_string(int(300 + 250 * std::cos(a))) + "," +
                std::to_string(int(300 + 250 * std::sin(a)));
    }
    star += ";PM2;FP";
    l.lib->PixelsPerMillimetre = 3.0f;
    const Drawn d = Draw(*l.lib, star, "ACHMGD", 0, 0);
    EXPECT_EQ(d.At(9, 9), Magenta);   // inside the 250-vertex polygon
    // Vertex 205 lies at about 295 degrees, at (406, 73) in units; divided by 33 that is pixel
    // (12, 2).
    EXPECT_EQ(d.At(12, 2), Magenta);  // a vertex past the hundredth
    EXPECT_EQ(d.At(1, 1), White);
}

// Leaves fillType, minDistance and the box origin at S52Pattern's defaults; tests that need others
// set them afterwards.
S52Pattern Pattern(const std::string& hpgl, const std::string& refs, int w, int h, int pivotX, int pivotY)
{
    S52Pattern p;
    p.definition = 'V';
    p.vector = hpgl;
    p.colourRefs = refs;
    p.boxWidth = w, p.boxHeight = h;
    p.pivotX = pivotX, p.pivotY = pivotY;
    return p;
}

TEST(Hpgl, PatternRasterSizesAndTheKeyColour)
{
    Library l;
    // The sizes below fit 33 units per pixel: 300 / 33 is 9, plus one makes 10.
    S52Pattern square = Pattern("SPA;PU0,0;PD150,0", "AKEYRD", 300, 300, 150, 150);
    square.fillType = 'S';
    auto raster = l.lib->CreatePatternRaster(square, false);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->width, 10);
    EXPECT_EQ(raster->height, 10);
    EXPECT_EQ(raster->bufferWidth, 10);
    EXPECT_EQ(raster->stride, 40);
    EXPECT_EQ(raster->right, 9);
    EXPECT_EQ(raster->staggered, 1);
    EXPECT_EQ(raster->depth, 32);
    EXPECT_EQ(raster->pixels, raster->storage.data());
    // Steps through the alpha bytes, the fourth of each pixel. The line itself is drawn in KEYRD,
    // the key colour, so it vanishes as well.
    for (std::size_t i = 3; i < raster->storage.size(); i += 4)
        EXPECT_EQ(raster->storage[i], 0) << i;  // the key colour everywhere: all clear

    // NEARD is one step of red away from the key colour, so its line has to stay opaque. 240 / 33
    // is 7, plus one gives the width of 8.
    S52Pattern near = Pattern("SPA;PU0,0;PD150,0", "ANEARD", 240, 300, 0, 0);
    auto pow2 = l.lib->CreatePatternRaster(near, true);
    ASSERT_TRUE(pow2);
    EXPECT_EQ(pow2->width, 8);
    EXPECT_EQ(pow2->height, 10);
    // The buffer is larger than the drawn 8 x 10 pixels, so rows must be stepped by the stride, 16
    // * 4 = 64 bytes, and not by the width.
    EXPECT_EQ(pow2->bufferWidth, 16);
    EXPECT_EQ(pow2->bufferHeight, 16);
    EXPECT_EQ(pow2->stride, 64);
    EXPECT_EQ(pow2->storage.size(), 16u * 16u * 4u);
    const uint8_t* line = pow2->pixels + 1 * pow2->stride + 4 * 1;  // pivot pixel (1, 1)
    EXPECT_EQ((std::array<uint8_t, 4>{line[0], line[1], line[2], line[3]}), (std::array<uint8_t, 4>{254, 0, 0, 255}));
    EXPECT_EQ(pow2->pixels[0 * pow2->stride + 3], 0);  // the key colour around it
    EXPECT_EQ(pow2->staggered, 0);

    S52Pattern empty = Pattern("", "", 0, 0, 0, 0);
    // Even an empty box with a negative distance yields a raster, 2 pixels each way.
    empty.minDistance = -500;
    auto tiny = l.lib->CreatePatternRaster(empty, false);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 2);
    EXPECT_EQ(tiny->height, 2);
    S52Pattern huge = Pattern("SPA;PU0,0;PD1,1", "ACHMGD", 99999, 99999, 0, 0);
    // At one unit per pixel the box would need about 100000 pixels each way, some 40 GB at four
    // bytes a pixel; the call returns null instead.
    l.lib->PixelsPerMillimetre = 100.0f;
    EXPECT_EQ(l.lib->CreatePatternRaster(huge, false), nullptr);
}

TEST(Hpgl, EveryVectorPatternAndSymbolMatchesPycairoPixelForPixel)
{
    // The XML library's colours; the DAI one's records, which keep their
    // vector geometry where the XML symbols take their bitmaps'.
    S52plib lib(kEnc + "/S52RAZDS.RLE", false), dai(kEnc + "/S52RAZDS.RLE", true);
    ASSERT_TRUE(lib.loaded);
    ASSERT_TRUE(dai.loaded);
    for (float ppmm : {3.0f, 4.7f}) {
        TempFolder out("rasters");
        char command[512];
        // Nine significant digits restore a float exactly, so the script works with the same 4.7f
        // as the library.
        std::snprintf(command, sizeof command, "/usr/bin/python3 '%s/tests/s52/pattern_rasters.py' '%s/chartsymbols.xml' %.9g DAY_BRIGHT '%s'",
                      CORVANE_SOURCE_DIR, kEnc.c_str(), double(ppmm), out.path().c_str());
        int status = -1;
        std::istringstream listing(CommandOutput(command, &status));
        ASSERT_EQ(status, 0);
        lib.PixelsPerMillimetre = ppmm;
        std::string kind, name;
        int w = 0, h = 0, compared = 0;
        while (listing >> kind >> name >> w >> h) {
            const auto& map = kind == "P" ? dai.patterns : dai.symbols;
            // Widening char by char only suits ASCII names. A name missing from the map makes at
            // throw, which fails the test.
            const S52Symbol& filed = *map.at(std::wstring(name.begin(), name.end()));
            // Symbols drawn as patterns too.
            S52Pattern record = Pattern(filed.vector, filed.colourRefs, filed.boxWidth, filed.boxHeight,
                                        filed.pivotX, filed.pivotY);
            record.boxX = filed.boxX, record.boxY = filed.boxY, record.minDistance = filed.minDistance;
            // The geometry comes from dai, but lib draws it, as lib has the XML colours and this
            // round's density.
            auto raster = lib.CreatePatternRaster(record, false);
            ASSERT_TRUE(raster) << name;
            ASSERT_EQ(raster->width, w) << name;
            ASSERT_EQ(raster->height, h) << name;
            std::ifstream in(out / (kind + "_" + name + ".rgba"), std::ios::binary);
            const std::string expected((std::istreambuf_iterator<char>(in)), {});
            ASSERT_EQ(expected.size(), std::size_t(w) * std::size_t(h) * 4) << name;
            // Counting the differing bytes gives one message per raster instead of thousands. The
            // cast below matters where char is signed: byte 200 would read as -56 and not match.
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c)
                        differing += raster->pixels[std::size_t(y) * std::size_t(raster->stride) + 4 * std::size_t(x) + c] !=
                                     uint8_t(expected[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + std::size_t(c)]);
            EXPECT_EQ(differing, 0) << name << " at " << ppmm << " px/mm";
            ++compared;
        }
        // A short or empty listing would otherwise pass with hardly anything compared.
        EXPECT_GT(compared, 300);
    }
}

} // namespace
