/*
 * Feeds RazdsParser small library texts built in memory and checks the lookups, line styles,
 * patterns, symbols and colour tables that come out. Field frames one line, Lookup strings such
 * lines into a whole lookup record closed by four asterisks, and Loaded parses the finished text
 * and keeps the results for the assertions. The column offsets inside the literals matter, since
 * the parser takes names, letters and numbers from fixed places. The last two tests read the
 * library in Data/Enc instead, one comparing it with its XML twin and one damaging it at random.
 */
#include "s52/RazdsParser.h"

#include "s52/S52plib.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace {

const std::string kEnc = CORVANE_SOURCE_DIR "/Data/Enc";

// The five-digit length counts the data with its separators but not the closing newline: tag 0001
// with four spaces, a 1 and the separator gives 0001, 00006 and those six bytes. The buffer holds
// five digits and the terminator, so data must stay below 100000 bytes.
std::string Field(const std::string& tag, const std::string& data)
{
    char length[6];
    std::snprintf(length, sizeof length, "%05zu", data.size());
    return tag + length + data + "\n";
}

// The parser lives only inside the constructor, but what it fills are members, so the assertions
// can read them afterwards. CreateTables must run before LoadStream, which puts the lookups into
// those tables.
struct Loaded {
    S52LibraryTables tables;
    std::vector<std::unique_ptr<S52ColourTable>> colours;
    int result = 0;
    explicit Loaded(const std::string& text)
    {
        tables.CreateTables();
        std::istringstream in(text);
        RazdsParser parser(colours);
        result = parser.LoadStream(tables, in);
    }
};

// Makes one complete lookup record. The class is padded to six characters so that the columns
// after it keep their places: geometry at offset 16, display priority at 21, radar priority at 22
// and the table kind at 27. A class longer than six characters would shift them all.
std::string Lookup(int rcid, const std::string& cls, char kind, const std::string& attc, const std::string& inst)
{
    char head[64];
    std::snprintf(head, sizeof head, "LU%05dNIL%-6sP0000" "5S    %c\x1f", rcid, cls.c_str(), kind);
    // An empty attc becomes a lone separator, while a non-empty one must bring a separator after
    // each condition. The instruction gets its separator here.
    return Field("0001", "    1\x1f") + Field("LUPT", head) + Field("ATTC", attc.empty() ? "\x1f" : attc) +
           Field("INST", inst + "\x1f") + Field("DISC", "S\x1f") + Field("LUCM", "26220\x1f") + "****\n";
}

TEST(RazdsParser, CieValuesBecomeDisplayBytes)
{
    struct Case { double x, y, L; std::array<uint8_t, 3> rgb; };
    // The two rows at 0.3127, 0.329 show that the conversion is not linear: scaling 252 by 0.21404
    // would give about 54, where 125 is expected. The last row is nearly black and still keeps {0,
    // 1, 0}, so the grey 7 stands in for a zero y or L and not for any dark result.
    const Case cases[] = {
        {0.3, 0.0, 50, {7, 7, 7}},  // y = 0
        {0.3, 0.3, 0, {7, 7, 7}},   // black
        {0.3127, 0.329, 100, {255, 252, 238}},
        {0.3127, 0.329, 21.404, {133, 125, 118}},
        {0.3127, 0.329, 400, {255, 255, 255}},  // over 100: clamped
        {0.64, 0.33, 21.26, {255, 0, 0}},       // green and blue negative: 0, and no grey
        {0.21, 0.71, 0.001, {0, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CieToRgb(c.x, c.y, c.L), c.rgb) << c.x << " " << c.y << " " << c.L;
}

TEST(RazdsParser, RecordsAsTheFileGivesThem)
{
    std::string dai = Field("0001", "    0\x1f") + Field("LBID", "test\x1f") + "****\n";
    // The table name starts after ten columns, two letters, five digits and three letters. In a
    // colour line the first five characters are the token, and x, y and L follow, parted by
    // spaces; these two lines repeat the white and the y = 0 cases of the conversion test.
    dai += Field("0001", "    1\x1f") + Field("COLS", "CS00001NILDUSK\x1f") +
           Field("CCIE", "CHBLK0.3127 0.329 100\x1f") + Field("CCIE", "NODTA0.3 0.0 10\x1f") + "****\n";
    dai += Lookup(7, "BOYLAT", 'R', "", "SY(BOYLAT01)");
    // The literal is split after the separator because a hex escape takes in every hex digit that
    // follows, and the C of COLOUR is one.
    dai += Lookup(8, "BOYLAT", 'R', "CATLAM1\x1f" "COLOUR3,4\x1f", "SY(BOYLAT13)");
    dai += Lookup(7, "BOYLAT", 'R', "", "SY(BOYLAT02)");  // same RCID and kind: replaces the first
    dai += Lookup(7, "BOYLAT", 'L', "", "SY(BOYLAT03)");  // another table: its own entry
    dai += Lookup(9, "BOYLAT", 'X', "", "SY(BOYLAT04)");  // no table of that kind: left out
    // The six numbers after the name differ from each other, so two swapped columns would show in
    // the assertions. Description and vector are spread over several fields to check that the
    // parts are joined in order, each without its separator.
    dai += Field("0001", "    2\x1f") + Field("LNST", "LS00002NIL\x1f") +
           Field("LIND", "NAVARE51" "00001" "00000" "00002" "00003" "00004" "00005\x1f") + Field("LXPO", "one \x1f") +
           Field("LXPO", "two \x1f") + Field("LXPO", "three\x1f") + Field("LCRF", "ACHMGD\x1f") +
           Field("LVCT", "SPA;SW1;\x1f") + Field("LVCT", "PU0,0;PD100,0;\x1f") + "****\n";
    // Both rounds give the same name and record number and differ only in the vector, so the
    // second must replace the first.
    for (const char* hpgl : {"SPA;PU0,0;PD1,1;", "SPA;CI10;"})
        dai += Field("0001", "    3\x1f") + Field("PATT", "PT00003NIL\x1f") +
               Field("PATD", "DIAMOND1VSTGCON" "00100" "00200" "00150" "00150" "00300" "00300" "00000" "00000\x1f") + Field("PCRF", "ACHGRD\x1f") +
               Field("PVCT", std::string(hpgl) + "\x1f") + "****\n";
    // After the name and the R come pivot 1, 1, box 3 by 2 and origin 0, 0. The second bitmap row
    // has one character for a width of three.
    dai += Field("0001", "    4\x1f") + Field("SYMB", "SY00004NIL\x1f") +
           Field("SYMD", "BOYLAT01R000010000100003000020000000000\x1f") + Field("SCRF", "ACHBLKBCHRED\x1f") +
           Field("SBTM", "AB@\x1f") + Field("SBTM", "B\x1f") + "****\n";

    Loaded l(dai);
    ASSERT_EQ(l.result, 1);
    ASSERT_EQ(l.colours.size(), 1u);
    EXPECT_EQ(l.colours[0]->name, L"DUSK");
    EXPECT_TRUE(l.colours[0]->graphicsFile.empty());
    EXPECT_EQ(l.colours[0]->colours.at(L"CHBLK"), (S52Colour{255, 252, 238, 255, true}));
    EXPECT_EQ(l.colours[0]->colours.at(L"NODTA"), (S52Colour{7, 7, 7, 255, true}));
    EXPECT_STREQ(l.colours[0]->rgb.at(L"CHBLK").token.data(), "CHBLK");

    const auto& r = *l.tables.GetLUPArray('R');
    // Three R lookups were read, but the second one numbered 7 took the place of the first, which
    // leaves two.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]->RCID, 8);  // more conditions first
    EXPECT_EQ(r[0]->ATTC, (std::vector<std::string>{"CATLAM1", "COLOUR3,4"}));
    // Sequence numbers follow the reading order from 0: number 8 was the second lookup and has 1.
    // The replacing lookup was the third and has 2, so it does not inherit the number of the one
    // it replaced.
    EXPECT_EQ(r[0]->sequence, 1);
    EXPECT_EQ(r[1]->sequence, 2);
    // The instruction keeps its trailing separator, whereas the conditions above have lost theirs.
    EXPECT_EQ(*r[1]->INST, L"SY(BOYLAT02)\x1f");
    EXPECT_STREQ(r[1]->className.data(), "BOYLAT");
    EXPECT_EQ(r[1]->geometryType, 'P');
    EXPECT_EQ(r[1]->displayPriority, '5');
    EXPECT_EQ(r[1]->radarPriority, 'S');
    EXPECT_EQ(r[1]->DISC, 'S');
    EXPECT_EQ(r[1]->LUCM, 26220);
    EXPECT_EQ(l.tables.GetLUPArray('L')->size(), 1u);
    // All five lookups read are counted, the replaced one too.
    EXPECT_EQ(l.tables.allocations.lookups.size(), 5u);  // the left-out one stays allocated

    const S52LineStyle& ls = *l.tables.lineStyles.at(L"NAVARE51");
    EXPECT_EQ(*ls.description, L"one two three");
    EXPECT_EQ(ls.vector, "SPA;SW1;PU0,0;PD100,0;");
    EXPECT_EQ(ls.colourRefs, "ACHMGD");
    EXPECT_EQ((std::array<int, 6>{ls.pivotX, ls.pivotY, ls.boxWidth, ls.boxHeight, ls.boxX, ls.boxY}),
              (std::array<int, 6>{1, 0, 2, 3, 4, 5}));

    // In reading order these are the line style, the two patterns and the symbol, so indexes 1 and
    // 2 are the two definitions of DIAMOND1.
    ASSERT_EQ(l.tables.allocations.symbols.size(), 4u);
    // The replaced pattern stays in the allocation list, which is why it can still be read here
    // after the map has moved on to the later one.
    const S52Pattern& earlier = *l.tables.allocations.symbols[1];
    const S52Pattern& p = *l.tables.patterns.at(L"DIAMOND1");
    EXPECT_EQ(&p, l.tables.allocations.symbols[2].get());  // the last definition wins
    EXPECT_TRUE(earlier.vector.empty());  // and the earlier one's payload is freed
    EXPECT_EQ(p.vector, "SPA;CI10;");
    EXPECT_EQ(p.definition, 'V');
    EXPECT_EQ(p.fillType, 'S');
    EXPECT_EQ(p.spacing, 'C');
    EXPECT_EQ(p.minDistance, 100);
    EXPECT_EQ(p.maxDistance, 200);
    EXPECT_EQ((std::array<int, 6>{p.pivotX, p.pivotY, p.boxWidth, p.boxHeight, p.boxX, p.boxY}),
              (std::array<int, 6>{150, 150, 300, 300, 0, 0}));

    const S52Symbol& s = *l.tables.symbols.at(L"BOYLAT01");
    EXPECT_EQ(s.definition, 'R');
    EXPECT_EQ(s.boxWidth, 3);
    EXPECT_EQ(*s.bitmapRows, L"AB@B@@");  // a short row is padded transparent
}

TEST(RazdsParser, ShortLinesAndStrayContentAreLeftOut)
{
    // Nine characters, one short of where the name would start, so no table is opened and the
    // colour line after it has none to join.
    std::string dai = Field("COLS", "CS00001NI");  // no name column
    dai += Field("CCIE", "CHBLK0.3 0.3 10\x1f");
    // This line stops at the radar priority, offset 22, and the kind would be at 27. The condition
    // that follows has no lookup to belong to.
    dai += Field("LUPT", "LU00007NILBOYLATP00005S");  // no table kind column
    dai += Field("ATTC", "CATLAM1\x1f") + "****\n";
    // Only two of the six numbers are there; the pattern below has one of its eight, and the line
    // style breaks off inside its first.
    dai += Field("SYMB", "SY00004NIL\x1f") + Field("SYMD", "BOYLAT01R0000100001") + "****\n";
    dai += Field("PATT", "PT00004NIL\x1f") + Field("PATD", "DIAMOND1VSTGCON00100") + "****\n";
    dai += Field("LNST", "LS00004NIL\x1f") + Field("LIND", "NAVARE510001") + "****\n";
    // A wide bitmap: box-width characters of a 300-character row.
    dai += Field("SYMB", "SY00005NIL\x1f") + Field("SYMD", "WIDESYM1R000010000100300000020000000000\x1f") +
           Field("SBTM", std::string(300, 'A') + "\x1f") + Field("SBTM", std::string(250, 'B') + "\x1f") + "****\n";
    // The text ends with neither the number columns nor the closing asterisks, and the symbol must
    // not reach the map.
    dai += Field("SYMB", "SY00006NIL\x1f") + Field("SYMD", "NOTCLOSE");  // cut record
    Loaded l(dai);
    // Left-out records do not fail the load: the result is still 1.
    EXPECT_EQ(l.result, 1);
    EXPECT_TRUE(l.colours.empty());
    EXPECT_TRUE(l.tables.GetLUPArray('R')->empty());
    EXPECT_TRUE(l.tables.patterns.empty());
    EXPECT_TRUE(l.tables.lineStyles.empty());
    ASSERT_EQ(l.tables.symbols.size(), 1u);
    const S52Symbol& wide = *l.tables.symbols.at(L"WIDESYM1");
    // The box is 300 by 2, so 600 characters are due: 300 A, 250 B and 50 of padding.
    EXPECT_EQ(*wide.bitmapRows, std::wstring(300, L'A') + std::wstring(250, L'B') + std::wstring(50, L'@'));
}

TEST(RazdsParser, AnEmptyLineEndsTheFileAndAMissingFileFailsTheLoad)
{
    // The extra newline makes an empty line between two well-formed records, and only the one
    // before it may load.
    Loaded l(Lookup(1, "BOYLAT", 'R', "", "SY(A)") + "\n" + Lookup(2, "BOYCAR", 'R', "", "SY(B)"));
    ASSERT_EQ(l.tables.GetLUPArray('R')->size(), 1u);
    EXPECT_STREQ((*l.tables.GetLUPArray('R'))[0]->className.data(), "BOYLAT");

    TempFolder folder("razds");
    // The folder holds no library file. With true the .RLE file itself is read, with false the XML
    // beside it.
    S52plib lib(folder / "S52RAZDS.RLE", true);
    EXPECT_FALSE(lib.loaded);
    EXPECT_TRUE(lib.lineStyles.empty());
    EXPECT_TRUE(lib.store.ColourTables().empty());
}

TEST(RazdsParser, TheGeneratedDaiAndXmlLoadToTheSameLibrary)
{
    S52plib dai(kEnc + "/S52RAZDS.RLE", true), xml(kEnc + "/S52RAZDS.RLE", false);
    ASSERT_TRUE(dai.loaded);
    ASSERT_TRUE(xml.loaded);
    EXPECT_TRUE(dai.daiLoaded);

    for (int kind : {'L', 'R', 'S', 'N', 'O'}) {
        const auto& a = *dai.GetLUPArray(kind);
        const auto& b = *xml.GetLUPArray(kind);
        // Sizes must agree before the loop, since it indexes both tables with the same i.
        ASSERT_EQ(a.size(), b.size()) << char(kind);
        for (std::size_t i = 0; i < a.size(); ++i) {
            const LUPrec &x = *a[i], &y = *b[i];
            SCOPED_TRACE(std::string(x.className.data()) + " " + std::to_string(x.RCID));
            EXPECT_EQ(x.RCID, y.RCID);
            EXPECT_STREQ(x.className.data(), y.className.data());
            EXPECT_EQ(x.geometryType, y.geometryType);
            EXPECT_EQ(x.displayPriority, y.displayPriority);
            EXPECT_EQ(x.radarPriority, y.radarPriority);
            EXPECT_EQ(x.tableKind, y.tableKind);
            EXPECT_EQ(x.ATTC, y.ATTC);
            EXPECT_EQ(*x.INST, *y.INST);
            EXPECT_EQ(x.DISC, y.DISC);
            EXPECT_EQ(x.LUCM, y.LUCM);
            EXPECT_EQ(x.sequence, y.sequence);
        }
    }

    // Line styles, patterns and symbols all bind to S52Symbol, so one lambda serves the three
    // maps. An ASSERT in here leaves only the lambda, and the test goes on with the next map.
    auto sameDefinitions = [](const auto& a, const auto& b, bool geometry) {
        ASSERT_EQ(a.size(), b.size());
        for (const auto& [name, x] : a) {
            ASSERT_TRUE(b.count(name)) << std::string(name.begin(), name.end());
            const S52Symbol& y = *b.at(name);
            EXPECT_EQ(x->vector, y.vector);
            EXPECT_EQ(x->colourRefs, y.colourRefs);
            EXPECT_EQ(x->RCID, y.RCID);
            // Descriptions are compared only where the XML side has one.
            if (y.description) {
                EXPECT_EQ(*x->description, *y.description);
            }
            if (geometry) {
                EXPECT_EQ((std::array<int, 8>{x->minDistance, x->pivotX, x->pivotY, x->boxWidth, x->boxHeight,
                                              x->boxX, x->boxY, x->fillType}),
                          (std::array<int, 8>{y.minDistance, y.pivotX, y.pivotY, y.boxWidth, y.boxHeight, y.boxX,
                                              y.boxY, y.fillType}));
            }
        }
    };
    sameDefinitions(dai.lineStyles, xml.lineStyles, true);
    sameDefinitions(dai.patterns, xml.patterns, true);
    sameDefinitions(dai.symbols, xml.symbols, false);  // the XML symbols prefer their bitmaps

    const auto& ta = dai.store.ColourTables();
    const auto& tb = xml.store.ColourTables();
    ASSERT_EQ(ta.size(), tb.size());
    for (std::size_t t = 0; t < ta.size(); ++t) {
        EXPECT_EQ(ta[t]->name, tb[t]->name);
        EXPECT_TRUE(ta[t]->graphicsFile.empty());
        ASSERT_EQ(ta[t]->colours.size(), tb[t]->colours.size());
        // A token that the .dai side lacks makes at() throw, which fails the test.
        for (const auto& [token, c] : tb[t]->colours) {
            const S52Colour d = ta[t]->colours.at(token);
            // One side is computed from CIE coordinates and the other is given as bytes, so
            // rounding may leave them one step apart.
            EXPECT_NEAR(d.r, c.r, 1) << std::string(token.begin(), token.end());
            EXPECT_NEAR(d.g, c.g, 1);
            EXPECT_NEAR(d.b, c.b, 1);
        }
    }
}

TEST(RazdsParser, CutAndGarbledFilesLoadSafely)
{
    std::ifstream in(kEnc + "/S52RAZDS.RLE", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    // Stops the test when the file is missing or tiny, and keeps the modulo below from dividing by
    // zero.
    ASSERT_GT(whole.size(), 10000u);
    // The fixed seed repeats the same cuts and bytes on every run, so a failing round can be
    // reproduced.
    std::mt19937 random(103);
    for (int i = 0; i < 60; ++i) {
        // The cut can fall anywhere, also at length 0, which is why the inner loop checks for an
        // empty text.
        std::string text = whole.substr(0, random() % whole.size());
        for (int k = 0; k < 40 && !text.empty(); ++k)
            text[random() % text.size()] = char(random() % 256);
        // Whatever the damage, the load has to return 1; a crash or an exception fails the test as
        // well.
        Loaded l(text);
        EXPECT_EQ(l.result, 1);
    }
}

} // namespace
