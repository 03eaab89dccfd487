/*
 * Tests text instructions from their format strings to the letters on a canvas. The first tests
 * feed formats, font sizes and attribute values to the parsing functions and compare the resulting
 * fields. The later ones draw texts at known pixels to check de-cluttering, and flip the library's
 * display switches to see which texts are let through. Each test that needs a library makes its
 * own, so switches set in one do not reach the next.
 */
#include "RenderFixture.h"

#include "vector/S57AttributeText.h"

#include <gtest/gtest.h>

using namespace render_test;

namespace {

// Hands out the values in order, one for each request from the formatter, and nullopt once they
// run out, which is how a missing attribute is imitated.
std::optional<std::string> Format(std::string_view format, std::vector<std::string> values)
{
    std::size_t next = 0;
    return FormatTextInstruction(format, [&]() -> std::optional<std::string> {
        if (next >= values.size()) return std::nullopt;
        return values[next++];
    });
}

gfx::FontCollection TestFonts()
{
    gfx::FontCollection fonts;
    const std::filesystem::path conf[] = {CORVANE_SOURCE_DIR "/Data/Fonts/fonts.conf"};
    gfx::FontCollection::Load(conf, fonts);
    return fonts;
}

} // namespace

TEST(S52TextInstructions, FormatsTakeOnlyBoundedConversions)
{
    struct Case { const char* format; std::vector<std::string> values; const char* text; };
    // A conversion that is not supported takes no value: in "%n%s" the only value still goes to
    // %s. Numbers are converted to suit the format, so "12.7" under %ld gives 12, and %c takes
    // just the first letter of "Fl".
    const Case cases[] = {
        {"%s", {"Ar Men"}, "Ar Men"},
        {"%n%s", {"abc"}, "%nabc"},        // no write through %n
        {"%x%s", {"abc"}, "%xabc"},        // no read past the value
        {"%999s", {"abc"}, "%999s"},       // three-digit widths are text
        {"%-5s|", {"ab"}, "ab   |"},
        {"%4.1f m", {"3.14159"}, " 3.1 m"},
        {"%ld%%", {"12.7"}, "12%"},
        {"%03i", {"7"}, "007"},
        {"(%c)", {"Fl"}, "(F)"},
        {"depth %", {}, "depth %"},        // a final '%' ends the text
        {"%s and %s", {"one", "two"}, "one and two"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> text = Format(c.format, c.values);
        ASSERT_TRUE(text) << c.format;
        EXPECT_EQ(*text, c.text) << c.format;
    }
    EXPECT_FALSE(Format("%s", {}));                // a missing value
    // The value is present and numeric, yet the whole text is given up, just as for a missing one.
    EXPECT_FALSE(Format("%4.1f", {"2147483641"}));  // the empty-number marker
}

TEST(S52TextInstructions, FontSizesFollowTheBodySize)
{
    // Sizes stay within 12 and 256: body sizes 10 and 15 both give 12, and 100000 gives 256.
    const std::pair<int, float> cases[] = {{10, 12}, {15, 12}, {16, 13}, {18, 15}, {20, 15}, {30, 25},
                                            {100000, 256}};  // a chart's body size stays drawable
    for (const auto& [body, size] : cases) EXPECT_EQ(TextFontSize(body), size) << body;
    EXPECT_EQ(TextFontWeight('4'), 300);
    EXPECT_EQ(TextFontWeight('5'), 400);
    EXPECT_EQ(TextFontWeight('6'), 700);
}

TEST(S52TextInstructions, AttributesDefaultsAndDecodedLists)
{
    Library l;
    l.folder.Write("s57attributes.csv", "\"Code\",\"Attribute\",\"Acronym\",\"Attributetype\",\"Class\"\n"
                                        "113,Nature of surface,NATSUR,L,F\n");
    l.folder.Write("s57expectedinput.csv", "\"Code\",\"ID\",\"Meaning\"\n113,1,mud\n113,4,sand\n");
    // The names of listed values are looked up in the folder this global points to, so it is
    // switched to the two small tables above and the old path is kept to be put back.
    const std::filesystem::path before = S57DataFolder;
    S57DataFolder = l.folder.path();
    S57Obj obj;
    obj.AddAttribute("OBJNAM", _S57attVal::String("Ar Men"));
    obj.AddAttribute("NATSUR", _S57attVal::String("1,4,99"));
    obj.AddAttribute("VALSOU", _S57attVal::Real(4.25));

    // The arguments begin after the opening bracket. In '15110' the second character is the
    // weight, 5, and the last two are the body size, 10.
    auto tx = l.lib->BuildAttributeText(&obj, "OBJNAM,1,2,3,'15110',-1,2,CHBLK,26)");
    ASSERT_TRUE(tx);
    EXPECT_EQ(tx->text, L"Ar Men");
    EXPECT_EQ(tx->hjust, '1');
    EXPECT_EQ(tx->vjust, '2');
    EXPECT_EQ(tx->weight, '5');
    EXPECT_EQ(tx->bodySize, 10);
    EXPECT_EQ(tx->xOffset, -1);
    EXPECT_EQ(tx->yOffset, 2);
    EXPECT_EQ(tx->colour->r, 7);
    EXPECT_EQ(tx->displayGroup, 26);

    S57Obj bare;
    EXPECT_FALSE(l.lib->BuildAttributeText(&bare, "OBJNAM,1,2,3,'15110',0,0,CHBLK,26)"));
    // Unlike the plain attribute text above, a formatted text can carry its own default after '=',
    // used when the object lacks the attribute.
    auto fallback = l.lib->BuildFormattedText(&bare, "'%s','OBJNAM=unnamed',3,1,2,'15110',0,0,CHBLK,26)");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->text, L"unnamed");

    auto te = l.lib->BuildFormattedText(&obj, "'%s: %4.1f','NATSUR,VALSOU',3,1,2,'15110',0,0,CHBLK,21)");
    ASSERT_TRUE(te);
    // 99 is not in the table and becomes "unk". 4.25 rounds to 4.2, and the width of 4 adds a
    // blank to the one in the format.
    EXPECT_EQ(te->text, L"mud,sand,unk:  4.2");
    S57DataFolder = before;
    // An open quote stops at the end of the text.
    auto open = l.lib->BuildFormattedText(&obj, "'%s");
    EXPECT_FALSE(open);
    EXPECT_FALSE(l.lib->BuildFormattedText(&obj, ""));
}

TEST(S52TextInstructions, PlacedTextsDeclutterWhereTheirLettersAre)
{
    Library l;
    l.lib->SetTextFonts(TestFonts());
    l.lib->ShowS57Text = true;
    l.lib->DeClutterText = true;
    double transform[2] = {0, 0};
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    S57Obj a, b, c;
    a.AddAttribute("OBJNAM", _S57attVal::String("WWWWWW"));
    b.AddAttribute("OBJNAM", _S57attVal::String("MMMMMM"));
    c.AddAttribute("OBJNAM", _S57attVal::String("Far"));
    // Moves the anchor to pixel 105, five to the right of a's.
    b.pos_x = 5;    // overlaps a
    c.pos_y = -40;  // well below
    ObjRazRules ra, rb, rc;
    for (auto [r, o] : {std::pair{&ra, &a}, {&rb, &b}, {&rc, &c}}) {
        r->obj = o;
        r->sm_transform_parms = transform;
    }
    gfx::Bitmap bitmap = gfx::Bitmap::Create({200, 100});
    gfx::Canvas canvas(bitmap);
    canvas.BeginDraw();
    // hjust '2': drawn and placed left of the anchor (100, 50).
    const char* args = "OBJNAM,2,3,3,'15110',0,0,CHBLK,26)";
    EXPECT_EQ(l.lib->DrawText(canvas, ra, args, 0, vp, true), 1);
    // The result is 1 even though this text loses its place to a; only the list below shows the
    // loss.
    EXPECT_EQ(l.lib->DrawText(canvas, rb, args, 0, vp, true), 1);
    EXPECT_EQ(l.lib->DrawText(canvas, rc, args, 0, vp, true), 1);
    canvas.EndDraw();
    ASSERT_EQ(l.lib->TextObjList.size(), 2u);  // b lost to a
    const S52Text* placed = static_cast<S52Text*>(a.label.get());
    EXPECT_GT(placed->rectWidth, 20);
    EXPECT_NEAR(placed->rectX + placed->rectWidth, 100, 1);
    EXPECT_EQ(placed->rectY, 50);
    int inkLeft = 0, inkRight = 0, inkEdge = 0;  // antialiasing may touch the anchor column
    // Any pixel with a non-zero top byte counts as ink. Columns 100 to 102 are counted apart and
    // not checked; ink beyond them could only come from b, whose anchor is at 105.
    for (uint32_t y = 50; y < 70; ++y)
        for (uint32_t x = 0; x < 200; ++x)
            if (bitmap.PixelAt(x, y) >> 24) (x < 100 ? inkLeft : x > 102 ? inkRight : inkEdge)++;
    EXPECT_GT(inkLeft, 20);
    EXPECT_EQ(inkRight, 0);

    // Without de-cluttering every text is drawn and none is listed.
    l.lib->ClearPlacedTexts();
    l.lib->DeClutterText = false;
    canvas.BeginDraw();
    l.lib->DrawText(canvas, rb, args, 0, vp, true);
    canvas.EndDraw();
    EXPECT_TRUE(l.lib->TextObjList.empty());

    // Important texts only: display group 20 and above are skipped.
    l.lib->ShowS57ImportantTextOnly = true;
    S57Obj d;
    d.AddAttribute("OBJNAM", _S57attVal::String("x"));
    ObjRazRules rd;
    rd.obj = &d;
    rd.sm_transform_parms = transform;
    canvas.BeginDraw();
    EXPECT_EQ(l.lib->DrawText(canvas, rd, "OBJNAM,2,3,3,'15110',0,0,CHBLK,20)", 0, vp, true), 0);
    canvas.EndDraw();
}

TEST(S52TextInstructions, AtonTextsFollowTheirSwitches)
{
    Library l;
    l.lib->ShowS57Text = true;
    S57Obj light, buoy;
    light.class_acronym = "LIGHTS";
    buoy.class_acronym = "BOYLAT";
    light.is_aton = buoy.is_aton = 1;
    ObjRazRules rl, rb;
    rl.obj = &light;
    rb.obj = &buoy;
    l.lib->ShowAtonText = false;
    // A light is ruled by ShowLightDescription and not by ShowAtonText, even with is_aton set.
    // ShowS57Text stands over both: once it is off, the buoy's text stays hidden although
    // ShowAtonText is on.
    EXPECT_TRUE(l.lib->IsTextShown(rl));
    EXPECT_FALSE(l.lib->IsTextShown(rb));
    l.lib->ShowLightDescription = false;
    EXPECT_FALSE(l.lib->IsTextShown(rl));
    l.lib->ShowS57Text = false;
    l.lib->ShowAtonText = true;
    EXPECT_FALSE(l.lib->IsTextShown(rb));
}
