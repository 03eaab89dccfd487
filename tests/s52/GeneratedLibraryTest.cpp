// The shipped library of Data/Enc, made by scripts/s52/make_library.py.
#include "RenderFixture.h"
#include "s52/RenderFromHPGL.h"
#include "s52/S52plib.h"
#include "vector/S57Obj.h"

#include "core/TextConversions.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace {

const std::string kEnc = CORVANE_SOURCE_DIR "/Data/Enc";

TEST(GeneratedLibrary, PassesXmllint)
{
    int status = -1;
    const std::string out = CommandOutput("xmllint --noout '" + kEnc + "/chartsymbols.xml' 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
}

TEST(GeneratedLibrary, SheetsAndLookupsMatchTheGeneratorAndTheClassTable)
{
    int status = -1;
    const std::string faults =
        CommandOutput("/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/s52/check_library.py' '" CORVANE_SOURCE_DIR "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(faults, "\n");
}

TEST(GeneratedLibrary, LoadsWithFiveTablesAndEveryNameResolves)
{
    S52plib lib(kEnc + "/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    const auto& tables = lib.store.ColourTables();
    ASSERT_EQ(tables.size(), 5u);
    const wchar_t* names[] = {L"DAY_BRIGHT", L"DAY_BLACKBACK", L"DAY_WHITEBACK", L"DUSK", L"NIGHT"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tables[i]->name, names[i]);
        EXPECT_EQ(tables[i]->colours.size(), 63u);
    }

    // Every token, symbol, complex line and pattern an instruction names.
    const std::regex call("(SY|LC|AP|LS|AC)\\(([A-Za-z0-9_$]+)(,[0-9]+,([A-Z]{5}))?");
    std::set<std::string> missing;
    auto resolve = [&](const std::string& text) {
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            const std::string kind = (*it)[1], name = (*it)[2];
            const std::wstring key = Utf8ToWide(name.substr(0, 8));  // the maps' keys
            const bool found = kind == "SY"   ? lib.symbols.count(key) > 0
                               : kind == "LC" ? lib.lineStyles.count(key) > 0
                               : kind == "AP" ? lib.patterns.count(key) > 0
                               : kind == "AC" ? tables[0]->colours.count(key) > 0
                                              : tables[0]->colours.count(Utf8ToWide((*it)[4].str())) > 0;
            if (!found)
                missing.insert(kind + " " + name);
        }
    };
    std::size_t count = 0;
    for (int32_t kind : {'L', 'R', 'S', 'N', 'O'})
        for (const LUPrec* e : *lib.GetLUPArray(kind)) {
            resolve(WideToUtf8(*e->INST));
            ++count;
        }
    EXPECT_GE(count, 738u);

    // What the conditional procedures emit.
    std::string emitted = "SY(QUESMRK1);AP(QUESMRK1V);AP(DRGARE01);AP(FOULAR01);AP(CROSSX01);LC(LOWACC01);"
                          "LC(LOWACC21);LC(LOWACC31);LC(LOWACC41);LC(HODATA01);LC(CTYARE51);LC(FSHRES51);"
                          "LC(RESARE51);SY(LIGHTS11);SY(LIGHTS12);SY(LIGHTS13);SY(LIGHTS81);SY(LIGHTS82);"
                          "SY(LITDEF11);SY(TMARDEF1);SY(TMARDEF2);SY(DANGER01);SY(DANGER51);SY(DANGER52);"
                          "SY(DANGER53);SY(ISODGR51);SY(QUAPOS01);SY(LOWACC01);";
    for (const char* prefix : {"SOUNDG", "SOUNDS"}) {
        for (int p = 0; p < 6; ++p)
            for (int d = 0; d < 10; ++d)
                emitted += std::string("SY(") + prefix + char('0' + p) + char('0' + d) + ");";
        for (const char* s : {"A1", "B1", "C2"})
            emitted += std::string("SY(") + prefix + s + ");";
    }
    for (int n : {2, 4, 5, 6, 7, 8, 10, 12, 13, 14, 16, 17, 18, 22, 24, 25, 26, 27, 28, 30, 32, 33, 34, 36, 65, 85, 86, 87, 88, 89})
        emitted += "SY(TOPMAR" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ");";
    for (const char* t : {"DEPIT", "DEPVS", "DEPMS", "DEPMD", "DEPDW", "DEPSC", "DEPCN", "CHBLK", "CHMGD",
                          "CSTLN", "LITRD", "LITGN", "LITYW", "OUTLW", "LANDA", "CHBRN", "CHGRF", "CHMGF"})
        emitted += std::string("AC(") + t + ");";
    // ... and every name written literally in the procedures' sources.
    for (const auto& file : std::filesystem::directory_iterator(CORVANE_SOURCE_DIR "/s52"))
        if (file.path().extension() == ".cpp") {
            std::ifstream in(file.path());
            const std::string source((std::istreambuf_iterator<char>(in)), {});
            const std::regex literal("(SY|LC|AP)\\([A-Z0-9]{8}\\)");
            for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it)
                emitted += it->str() + ";";
        }
    resolve(emitted);
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string s;
        for (const auto& m : missing) s += m + " ";
        return s;
    }();

    // Point classes each have their own symbol, sheet rectangle inside the sheet.
    lib.SetColourScheme(L"DAY");
    ASSERT_TRUE(lib.store.Sheet());
    EXPECT_EQ(lib.store.Sheet().PixelSize(), (gfx::SizeU{1500, 1200}));
    const gfx::Bitmap boy = lib.store.GetSymbolImage("BOYLAT01");
    EXPECT_EQ(boy.PixelSize().width, uint32_t(lib.store.SymbolRects().at(L"BOYLAT01").width));
}

} // namespace

// Each danger a procedure can pick has a picture of its own in the day
// sheet, so that a wreck, an obstruction and a rock are told apart.
TEST(GeneratedLibrary, DangerSymbolsAreDistinct)
{
    S52plib lib(kEnc + "/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    lib.SetColourScheme(L"DAY");
    const char* names[] = {"ISODGR51", "DANGER01", "DANGER51", "DANGER52", "DANGER53", "WRECKS01", "WRECKS04",
                           "WRECKS05", "WRECKS07", "OBSTRN01", "OBSTRN03", "OBSTRN11", "UWTROC03", "UWTROC04",
                           "LNDARE01"};
    std::vector<std::pair<std::string, std::vector<uint32_t>>> pictures;
    for (const char* name : names) {
        const gfx::Bitmap image = lib.store.GetSymbolImage(name);
        const gfx::SizeU size = image.PixelSize();
        std::vector<uint32_t> pixels;
        int ink = 0;
        for (uint32_t y = 0; y < size.height; ++y)
            for (uint32_t x = 0; x < size.width; ++x) {
                pixels.push_back(image.PixelAt(x, y));
                ink += (image.PixelAt(x, y) >> 24) != 0;
            }
        EXPECT_GE(ink, 20) << name << " is too faint to read";
        EXPECT_GE(size.width, 10u) << name;
        pixels.push_back(size.width);
        for (const auto& [other, seen] : pictures)
            EXPECT_NE(pixels, seen) << name << " looks like " << other;
        pictures.emplace_back(name, std::move(pixels));
    }
}

// A wreck of unknown depth that the chart calls dangerous is drawn like the
// other dangers, in black inside a dotted ring; a non-dangerous one is only
// the grey hull. Both sheets and the XML agree.
TEST(GeneratedLibrary, DangerousWreckStandsOutFromTheNonDangerousOne)
{
    S52plib lib(kEnc + "/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    lib.SetColourScheme(L"DAY");
    const S52RgbColour black = lib.store.GetRgbColour("CHBLK", lib.store.FindColourTable(L"DAY_BRIGHT"));
    const auto picture = [&](const char* name) {
        const gfx::Bitmap image = lib.store.GetSymbolImage(name);
        int blackInk = 0;
        for (uint32_t y = 0; y < image.PixelSize().height; ++y)
            for (uint32_t x = 0; x < image.PixelSize().width; ++x) {
                const uint32_t p = image.PixelAt(x, y);
                blackInk += (p >> 24) == 255 && ((p >> 16) & 0xFF) == black.r && ((p >> 8) & 0xFF) == black.g &&
                            (p & 0xFF) == black.b;
            }
        return std::pair{blackInk, image.PixelSize().width};
    };
    const auto [dangerousInk, dangerousWidth] = picture("WRECKS05");
    const auto [plainInk, plainWidth] = picture("WRECKS04");
    EXPECT_GE(dangerousInk, 20);
    EXPECT_EQ(plainInk, 0);
    EXPECT_GT(dangerousWidth, plainWidth);
    EXPECT_NE(lib.symbols.at(L"WRECKS05")->colourRefs.find("CHBLK"), std::string::npos);
    EXPECT_NE(lib.symbols.at(L"WRECKS04")->colourRefs.find("CHGRD"), std::string::npos);
}

// The chart draws a symbol's outline whole, as the sheet shows it: every
// side of a square, every edge of a buoy's or a class symbol's shape, not
// only each line's first segment.
TEST(GeneratedLibrary, SymbolOutlinesAreDrawnWholeOnTheChart)
{
    S52plib lib(kEnc + "/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    lib.SetColourScheme(L"DAY");
    const int table = lib.store.FindColourTable(L"DAY_BRIGHT");
    for (const wchar_t* name : {L"OBSTRN11", L"BOYLAT01", L"ACHARE02"}) {
        SCOPED_TRACE(WideToUtf8(name));
        const auto found = lib.symbols.find(name);
        ASSERT_NE(found, lib.symbols.end());
        const S52Symbol& symbol = *found->second;
        gfx::Bitmap bitmap = gfx::Bitmap::Create({120, 120});
        {
            gfx::Canvas canvas(bitmap);
            canvas.BeginDraw();
            canvas.Clear({1, 1, 1, 0});
            RenderFromHPGL hpgl(lib);
            hpgl.RenderOnTarget(canvas, symbol.vector, symbol.colourRefs, {60, 60}, {symbol.pivotX, symbol.pivotY},
                                0.0);
            canvas.EndDraw();
        }
        // The outline's pen (A) and the whole ink, each as a box.
        const S52RgbColour pen = lib.store.GetRgbColour(symbol.colourRefs.substr(1, 5), table);
        int box[2][4] = {{120, -1, 120, -1}, {120, -1, 120, -1}};
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                const uint32_t p = bitmap.PixelAt(uint32_t(x), uint32_t(y));
                const int a = int(p >> 24);
                if (a < 0x60) continue;
                // Premultiplied: the colour over its coverage.
                const auto near = [&](int shift, int want) { return std::abs(int((p >> shift) & 0xFF) * 255 / a - want) < 40; };
                const bool outline = near(16, pen.r) && near(8, pen.g) && near(0, pen.b);
                for (int k = 0; k < (outline ? 2 : 1); ++k) {
                    int* b = box[k == 0 ? 0 : 1];
                    b[0] = std::min(b[0], x), b[1] = std::max(b[1], x), b[2] = std::min(b[2], y), b[3] = std::max(b[3], y);
                }
            }
        ASSERT_GE(box[0][1], 0) << "nothing drawn";
        ASSERT_GE(box[1][1], 0) << "no outline drawn";
        const int inkW = box[0][1] - box[0][0], inkH = box[0][3] - box[0][2];
        EXPECT_GE(box[1][1] - box[1][0], inkW * 8 / 10) << "outline " << box[1][0] << ".." << box[1][1];
        EXPECT_GE(box[1][3] - box[1][2], inkH * 8 / 10) << "outline " << box[1][2] << ".." << box[1][3];
    }
}

// A minor light's flare is drawn at the 135 degrees its rule gives: from
// the light towards the lower right, not straight up as the sheet holds it.
TEST(GeneratedLibrary, LightFlaresTurnByTheirRule)
{
    S52plib lib(kEnc + "/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    lib.SetColourScheme(L"DAY");
    for (const wchar_t* name : {L"LIGHTS11", L"LIGHTS12", L"LIGHTS13", L"LITDEF11"}) {
        SCOPED_TRACE(WideToUtf8(name));
        const auto found = lib.symbols.find(name);
        ASSERT_NE(found, lib.symbols.end());
        double transform[2] = {0.0, 0.0};
        S57Obj obj;
        obj.class_acronym = "LIGHTS";
        obj.bbox.Set(-1, -1, 1, 1);
        ObjRazRules rules;
        rules.obj = &obj;
        rules.sm_transform_parms = transform;
        const ChartViewPort vp = render_test::MakeView(200, 200, 1.0);
        gfx::Bitmap bitmap = gfx::Bitmap::Create({200, 200});
        {
            gfx::Canvas canvas(bitmap);
            canvas.BeginDraw();
            canvas.Clear({1, 1, 1, 0});
            lib.DrawPointSymbol(canvas, rules, WideToUtf8(name) + ",135)", found->second, vp);
            canvas.EndDraw();
        }
        // Ink by quarter about the light at (100, 100), a few pixels clear of it.
        int upper = 0, lowerRight = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                if ((bitmap.PixelAt(uint32_t(x), uint32_t(y)) >> 24) < 0x80) continue;
                upper += y < 96;
                lowerRight += x > 104 && y > 104;
            }
        EXPECT_GE(lowerRight, 20);
        EXPECT_LT(upper, lowerRight / 4);
    }
}

// A new object with a SYMINS attribute is drawn by that text, through the
// procedure that returns it; without one it keeps the class's own symbol,
// line or area style. Every table kind alike.
TEST(GeneratedLibrary, NewObjectsTakeTheirSymbolInstruction)
{
    S52plib lib(kEnc + "/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    S57Obj plain, own;
    plain.class_acronym = own.class_acronym = "NEWOBJ";
    own.AddAttribute("SYMINS", _S57attVal::String("SY(WRECKS01)"));
    const std::pair<int32_t, const wchar_t*> kinds[] = {
        {'L', L"SY(NEWOBJ01)"}, {'R', L"SY(NEWOBJ01)"}, {'S', L"LS(SOLD,1,CHGRD)"}, {'N', L"LS(SOLD,1,CHGRD)"},
        {'O', L"LC(RESARE51)"}};
    for (const auto& [kind, without] : kinds) {
        SCOPED_TRACE(char(kind));
        const LUPrec* with = lib.FindLUP(kind, "NEWOBJ", own);
        const LUPrec* bare = lib.FindLUP(kind, "NEWOBJ", plain);
        ASSERT_TRUE(with && bare);
        EXPECT_EQ(with->INST->substr(0, with->INST->find(L'\x1f')), L"CS(SYMINS01)");
        EXPECT_EQ(bare->INST->substr(0, bare->INST->find(L'\x1f')), without);
    }
}

// The dark tables keep the day's roles: texts readable on every depth band
// and on land, soundings on every depth band (4.5 : 1), the coast and safety lines visible on the
// sea (3 : 1), every depth band and the land a colour of its own, and night
// no brighter than dusk.
TEST(GeneratedLibrary, DuskAndNightKeepTextReadableOnTheirDarkSea)
{
    S52plib lib(kEnc + "/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    const auto luminance = [](const S52RgbColour& c) {
        double l = 0;
        const double weight[] = {0.2126, 0.7152, 0.0722};
        const uint8_t channel[] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            const double v = channel[i] / 255.0;
            l += weight[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return l;
    };
    const auto contrast = [&](const S52RgbColour& a, const S52RgbColour& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const char* grounds[] = {"DEPIT", "DEPVS", "DEPMS", "DEPMD", "DEPDW", "LANDA"};
    const int dusk = lib.store.FindColourTable(L"DUSK"), night = lib.store.FindColourTable(L"NIGHT");
    for (const int table : {dusk, night}) {
        SCOPED_TRACE(table == dusk ? "DUSK" : "NIGHT");
        std::set<std::array<int, 3>> seen;
        for (const char* ground : grounds) {
            const S52RgbColour g = lib.store.GetRgbColour(ground, table);
            seen.insert({g.r, g.g, g.b});
            for (const char* text : {"CHBLK", "SNDG1", "SNDG2"}) {
                if (text == std::string("CHBLK") || ground != std::string("LANDA")) {  // no soundings on land
                    EXPECT_GE(contrast(lib.store.GetRgbColour(text, table), g), 4.5) << text << " on " << ground;
                }
            }
            for (const char* line : {"CSTLN", "DEPSC"})
                EXPECT_GE(contrast(lib.store.GetRgbColour(line, table), g), 3.0) << line << " on " << ground;
        }
        EXPECT_EQ(seen.size(), std::size(grounds));
        EXPECT_NE(lib.store.GetRgbColour("SNDG1", table).r, lib.store.GetRgbColour("SNDG2", table).r);
    }
    for (const auto& [token, colour] : lib.store.ColourTables()[std::size_t(night)]->rgb)
        EXPECT_LE(luminance(colour), luminance(lib.store.GetRgbColour(WideToUtf8(token), dusk))) << WideToUtf8(token);
}
