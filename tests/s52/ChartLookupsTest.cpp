// A cell ingested with the library's look-ups: every object finds its entry
// and the entry's compiled rules.
#include "s52/S52plib.h"
#include "vector/SencStream.h"
#include "vector/SencTestWriter.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Points take their entries from table 'R' or 'L' by the symbol style, lines from table 'S'. One
// object is written for each class name found in 'R' and in 'S', so the cell is built from the
// library itself and grows with it.
TEST(ChartLookups, EveryObjectOfACellGetsItsEntryAndRules)
{
    S52plib lib(CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    std::set<std::string> pointClasses, lineClasses;
    for (const LUPrec* e : *lib.GetLUPArray('R'))
        pointClasses.insert(e->className.data());
    for (const LUPrec* e : *lib.GetLUPArray('S'))
        lineClasses.insert(e->className.data());
    // An entry that tests one integer attribute, and its object.
    const LUPrec* specific = nullptr;
    // Picks the first entry with one ATTC string that is a six-letter attribute code followed by a
    // value starting with a digit. A value with a comma is passed over, because the object written
    // below carries a single integer.
    for (const LUPrec* e : *lib.GetLUPArray('R'))
        if (e->ATTC.size() == 1 && e->ATTC[0].size() > 6 && std::isdigit(static_cast<unsigned char>(e->ATTC[0][6])) &&
            e->ATTC[0].find(',') == std::string::npos && !specific)
            specific = e;
    ASSERT_NE(specific, nullptr);

    for (int style : {'R', 'L'}) {
        lib.SymbolStyle = style;
        SencTestWriter w;
        w.Header().Line("NAME=Look-ups").Line("SCALE=22000");
        long n = 0;
        for (const std::string& c : pointClasses)
            w.Feature(c, ++n, 1, {}, "POINT").PointBlob(float(pointClasses.size()), 0);
        for (const std::string& c : lineClasses)
            w.Feature(c, ++n, 2, {}, "LINESTRING").LineBlob({{0, 0}, {1, 1}}, -3.9f, -4.0f, 50.1f, 50.0f).References({});
        const std::string& a = specific->ATTC[0];
        // ATTC joins code and value, while the SENC line wants them apart: "WATLEV4" would be
        // written as "WATLEV (I) = 4".
        w.Feature(specific->className.data(), ++n, 1, {a.substr(0, 6) + " (I) = " + a.substr(6)}, "POINT").PointBlob(0, 0);
        s57chart chart;
        // The look-ups and the style must be in place before the ingest, as the rule lists checked
        // below are filled by it.
        chart.lookups = &lib.Lookups();
        SencStream in(w.bytes);
        ASSERT_EQ(chart.IngestSENC(in, L"LOOKUPS"), 0);

        std::size_t listed = 0;
        bool specificFound = false;
        // Each slot holds the head of a linked list, and an empty slot is a null head that the
        // inner loop skips.
        for (const auto& lists : chart.rule_lists)
            for (ObjRazRules* head : lists)
                for (ObjRazRules* r = head; r; r = r->next) {
                    ++listed;
                    ASSERT_NE(r->LUP, nullptr);
                    EXPECT_STREQ(r->LUP->className.data(), r->obj->class_acronym.c_str());
                    EXPECT_NE(r->LUP->rules, nullptr) << r->obj->class_acronym;
                    EXPECT_EQ(r->LUP->tableKind, r->obj->geom_kind == 1 ? 'S' : style);
                    specificFound = specificFound || r->LUP == specific;
                }
        // n was raised once per feature written, so equality shows that no object was lost and
        // none was listed twice.
        EXPECT_EQ(listed, std::size_t(n)) << char(style);
        EXPECT_EQ(specificFound, style == 'R');  // the simplified table has its own entries
    }
}

} // namespace
