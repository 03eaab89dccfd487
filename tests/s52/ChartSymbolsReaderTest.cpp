/*
 * Feeds short chart symbol texts to the store's reader and checks the look-ups, symbols, line
 * styles, patterns and colours that come out. Load wraps a body in the root element and runs it
 * into fresh tables and a fresh store, so no case sees what another one left. Most expectations
 * sit in one table of cases, each with its XML and a function that inspects the result. Separate
 * tests cover the sheet rectangles kept by the store and loads that have to fail.
 */
#include "s52/S52plib.h"

#include "core/ProgramLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

struct Loaded {
    S52LibraryTables tables;
    S52SymbolStore store;
    bool ok = false;
};

// The tables must be created before the load, because the reader files its entries into them. The
// result tells in ok whether the load succeeded, and the caller checks it before looking at the
// tables.
std::unique_ptr<Loaded> Load(const std::string& body)
{
    auto l = std::make_unique<Loaded>();
    l->tables.CreateTables();
    l->ok = l->store.LoadChartSymbolsText(l->tables, "<chartsymbols>" + body + "</chartsymbols>", "test");
    return l;
}

// Fills in each field that the cases read back, which also lets a second, almost empty look-up
// show what it takes over from this one. The three attribute codes are one without a value, one
// with a value and one that is too short.
const std::string kLookup =
    "<lookup id='4' RCID='7' name='ACHARE'><type>Area</type><disp-prio>No data</disp-prio>"
    "<radar-prio>On Top</radar-prio><table-name>Paper</table-name><attrib-code index='0'>CONDTN</attrib-code>"
    "<attrib-code index='1'>WATLEV4</attrib-code><attrib-code index='2'>CATAC</attrib-code>"
    "<instruction>SY(ACHARE02)</instruction><display-cat>Mariners</display-cat><comment>26220</comment></lookup>";

// For a table that should hold a single entry: the size check also shows that no second entry was
// filed under this kind.
const LUPrec& Only(const Loaded& l, int32_t kind)
{
    const auto* a = l.tables.GetLUPArray(kind);
    EXPECT_TRUE(a && a->size() == 1);
    return *a->front();
}

TEST(ChartSymbolsReader, EdgeCases)
{
    // The text in what goes into the trace, so a failed expectation inside a check names its case.
    struct Case {
        const char* what;
        std::string xml;
        std::function<void(const Loaded&)> check;
    };
    const Case cases[] = {
        {"codes of a lookup", "<lookups>" + kLookup + "</lookups>",
         [](const Loaded& l) {
             const LUPrec& e = Only(l, 'R');  // "Paper"
             EXPECT_STREQ(e.className.data(), "ACHARE");
             EXPECT_EQ(e.geometryType, 'A');
             EXPECT_EQ(e.displayPriority, '0');  // "No data"
             EXPECT_EQ(e.radarPriority, 'O');
             EXPECT_EQ(e.DISC, 'M');
             EXPECT_EQ(e.LUCM, 26220);
             // The sequence comes from the id, 4, and not from the RCID, 7.
             EXPECT_EQ(e.sequence, 4);
             // A code without a value keeps a blank in the seventh place, so the value of an entry
             // is found at index 6 in either case.
             EXPECT_EQ(e.ATTC, (std::vector<std::string>{"CONDTN ", "WATLEV4"}));  // five letters dropped
             // The reader appends the unit separator to the instruction text.
             EXPECT_EQ(*e.INST, L"SY(ACHARE02)\x1F");
         }},
        {"an empty instruction is the separator alone",
         "<lookups><lookup id='1' RCID='1' name='X'><table-name>Lines</table-name><instruction/></lookup></lookups>",
         [](const Loaded& l) { EXPECT_EQ(*Only(l, 'S').INST, L"\x1F"); }},
        {"working values carry over except ATTC",
         "<lookups>" + kLookup + "<lookup id='5' RCID='8' name='BOYLAT'/></lookups>",
         [](const Loaded& l) {
             const auto& a = *l.tables.GetLUPArray('R');
             // The second look-up names no table, yet it lands in 'R' because the table name is
             // carried over as well. The size must be asserted before a[1] is used.
             ASSERT_EQ(a.size(), 2u);
             EXPECT_STREQ(a[1]->className.data(), "BOYLAT");
             EXPECT_EQ(*a[1]->INST, L"SY(ACHARE02)\x1F");
             EXPECT_EQ(a[1]->DISC, 'M');
             // Conditions start empty for each look-up; otherwise BOYLAT would be tied to the
             // CONDTN and WATLEV conditions of ACHARE.
             EXPECT_TRUE(a[1]->ATTC.empty());
         }},
        {"same RCID and table: the later remains; another table: both",
         "<lookups><lookup id='1' RCID='3' name='AAAAAA'><table-name>Plain</table-name></lookup>"
         "<lookup id='2' RCID='3' name='BBBBBB'><table-name>Plain</table-name></lookup>"
         "<lookup id='3' RCID='3' name='CCCCCC'><table-name>Symbolized</table-name></lookup></lookups>",
         [](const Loaded& l) {
             // All three share RCID 3. The first two also share the table 'N', so BBBBBB takes the
             // place of AAAAAA, while CCCCCC goes to 'O' and replaces nothing.
             EXPECT_STREQ(Only(l, 'N').className.data(), "BBBBBB");
             EXPECT_STREQ(Only(l, 'O').className.data(), "CCCCCC");
         }},
        {"last symbol wins, first pattern and line style stay",
         "<line-styles><line-style RCID='1'><name>LINE0001</name><HPGL>SPA;</HPGL></line-style>"
         "<line-style RCID='2'><name>LINE0001</name><HPGL>SPB;</HPGL></line-style></line-styles>"
         "<patterns><pattern RCID='3'><name>PATT0001</name><definition>V</definition><HPGL>P1;</HPGL></pattern>"
         "<pattern RCID='4'><name>PATT0001</name><HPGL>P2;</HPGL></pattern></patterns>"
         "<symbols><symbol RCID='5'><name>SYMB0001</name><definition>R</definition></symbol>"
         "<symbol RCID='6'><name>SYMB0001</name><definition>R</definition></symbol></symbols>",
         [](const Loaded& l) {
             // Duplicate names are settled differently by kind: line styles and patterns keep the
             // first record, here RCID 1 and 3, while symbols take the last, RCID 6.
             EXPECT_EQ(l.tables.lineStyles.at(L"LINE0001")->RCID, 1);
             EXPECT_EQ(l.tables.patterns.at(L"PATT0001")->RCID, 3);
             EXPECT_EQ(l.tables.symbols.at(L"SYMB0001")->RCID, 6);
             // Two line styles, two patterns and two symbols make six: records that lost to a
             // duplicate name are still held in the allocations.
             EXPECT_EQ(l.tables.allocations.symbols.size(), 6u);
         }},
        {"definition codes and geometry",
         "<symbols>"
         "<symbol RCID='1'><name>VBITMAP1</name><bitmap width='10' height='12'><pivot x='5' y='6'/>"
         "<graphics-location x='100' y='200'/></bitmap><vector width='300' height='400'><pivot x='1' y='2'/>"
         "<HPGL>SPA;</HPGL></vector><definition>V</definition></symbol>"
         "<symbol RCID='2'><name>VPREFNO1</name><prefer-bitmap>no</prefer-bitmap><bitmap width='10' height='12'/>"
         "<vector width='300' height='400'><HPGL>SPA;</HPGL></vector><definition>V</definition></symbol>"
         "<symbol RCID='3'><name>RDEFINE1</name><vector width='3' height='4'/><definition>R</definition></symbol>"
         "</symbols><patterns><pattern RCID='4'><name>PVECTOR1</name><definition>V</definition>"
         "<bitmap width='8' height='9'><graphics-location x='1' y='2'/></bitmap><vector width='30' height='40'/>"
         "</pattern></patterns>",
         [](const Loaded& l) {
             const S52Symbol& a = *l.tables.symbols.at(L"VBITMAP1");
             // With both forms present the bitmap is taken, so the definition becomes 'R' although
             // the text says V, and box and pivot are the bitmap's 10 and 5 rather than the
             // vector's 300 and 1.
             EXPECT_EQ(a.definition, 'R');
             EXPECT_EQ(a.boxWidth, 10);
             EXPECT_EQ(a.pivotX, 5);
             EXPECT_EQ(l.tables.symbols.at(L"VPREFNO1")->definition, 'V');
             // prefer-bitmap set to no turns the choice round: the vector's 300 counts although a
             // bitmap of width 10 is there.
             EXPECT_EQ(l.tables.symbols.at(L"VPREFNO1")->boxWidth, 300);
             // A vector element alone does not make a vector symbol; the R of the definition
             // stays.
             EXPECT_EQ(l.tables.symbols.at(L"RDEFINE1")->definition, 'R');
             // Patterns follow their definition: V selects the vector box of 30 by 40, even with a
             // bitmap present and no preference given.
             EXPECT_EQ(l.tables.patterns.at(L"PVECTOR1")->definition, 'V');
             EXPECT_EQ(l.tables.patterns.at(L"PVECTOR1")->boxWidth, 30);
             auto rects = l.store.ColourTables().size();  // no tables here
             EXPECT_EQ(rects, 0u);
         }},
        {"colour tables",
         "<color-tables><color-table name='DAY_BRIGHT'><graphics-file name='rastersymbols-day.png'/>"
         "<color name='CHBLK' r='1' g='2' b='3'/><color name='LONGTOKEN' r='300'/></color-table></color-tables>",
         [](const Loaded& l) {
             ASSERT_EQ(l.store.ColourTables().size(), 1u);
             const S52ColourTable& t = *l.store.ColourTables()[0];
             EXPECT_EQ(t.graphicsFile, L"rastersymbols-day.png");
             EXPECT_EQ(t.rgb.at(L"CHBLK").b, 3);
             // The map key is the full name, while the token inside the record is cut to five
             // characters.
             const S52RgbColour& longer = t.rgb.at(L"LONGTOKEN");
             EXPECT_STREQ(longer.token.data(), "LONGT");
             // Components are kept as bytes, so 300 becomes 44.
             EXPECT_EQ(longer.r, 300 & 0xFF);
             EXPECT_EQ(longer.g, 2);  // kept from the colour before
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto l = Load(c.xml);
        ASSERT_TRUE(l->ok);
        c.check(*l);
    }
}

TEST(ChartSymbolsReader, TheStoreKeepsEachSymbolsSheetRectangle)
{
    auto l = Load("<symbols><symbol RCID='1'><name>SYMB0001</name><bitmap width='10' height='12'>"
                  "<graphics-location x='100' y='200'/></bitmap><definition>R</definition></symbol></symbols>");
    ASSERT_TRUE(l->ok);
    // The position comes from graphics-location and the size from the bitmap's own attributes, in
    // the order x, y, width, height.
    EXPECT_EQ(l->store.SymbolRects().at(L"SYMB0001"), (S52SymbolRect{100, 200, 10, 12}));
}

TEST(ChartSymbolsReader, AnUnparsableDocumentFailsTheLoad)
{
    // A document cut off after two opening tags, a text without markup and an empty text all have
    // to fail.
    for (const char* text : {"<chartsymbols><lookups>", "not xml at all", ""}) {
        S52LibraryTables tables;
        tables.CreateTables();
        S52SymbolStore store;
        EXPECT_FALSE(store.LoadChartSymbolsText(tables, text, "broken.xml")) << text;
        // The tables created before the failed load are still there and hold no entry.
        EXPECT_TRUE(tables.GetLUPArray('R')->empty());
    }
    S52LibraryTables tables;
    S52SymbolStore store;
    // The folder does not exist, so there is no file to read, and the load has to report that by
    // its result.
    store.SetFolder("/nonexistent-folder");
    EXPECT_FALSE(store.LoadChartSymbols(tables));
}

} // namespace
