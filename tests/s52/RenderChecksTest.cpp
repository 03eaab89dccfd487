/*
 * Checks the tests that decide whether an object is drawn: whether its extent meets the view, and
 * whether the display settings let it through. The objects, rules and views are built by hand,
 * with only the fields that the decision needs. The libraries are opened on empty folders, so the
 * settings and class lists come from the tests themselves. IsDrawnInRect must agree with
 * PassesDisplayFilter when the boxes meet, and be false when they do not.
 */
#include "s52/RenderChecks.h"

#include "charts/ChartViewPort.h"
#include "s52/S52plib.h"
#include "support/TempFolder.h"
#include "vector/S57Obj.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

LatLonBox Box(double minLat, double minLon, double maxLat, double maxLon)
{
    LatLonBox b;
    b.Set(minLat, minLon, maxLat, maxLon);
    return b;
}

TEST(RenderChecks, ExtentsMeetAcrossTheAntimeridianAndWhenTouching)
{
    struct Case { LatLonBox object, view; bool meets; const char* why; };
    // Longitudes may lie a full turn apart, so the object's box is also tried shifted by 360
    // degrees either way. In the first row 179 to 181 becomes -181 to -179, which overlaps -179.5
    // to -178. Edges are inclusive: boxes that share just a corner meet.
    const Case cases[] = {
        {Box(0, 179, 1, 181), Box(0, -179.5, 1, -178), true, "k = -360"},
        {Box(0, -181, 1, -179), Box(0, 179, 1, 180), true, "k = +360"},
        {Box(0, 0, 1, 1), Box(1, 1, 2, 2), true, "touching corner"},
        {Box(0, 10, 1, 11), Box(0, 12, 1, 13), false, "apart in longitude"},
        {Box(0, 10, 1, 11), Box(1.5, 10, 2, 11), false, "apart in latitude"},
        {Box(0, 10, 1, 11), Box(0, 370.5, 1, 371), true, "a turn east"},
    };
    for (const Case& c : cases) {
        S57Obj obj;
        obj.bbox = c.object;
        ObjRazRules rules;
        rules.obj = &obj;
        ChartViewPort view;
        view.box = c.view;
        EXPECT_EQ(ObjectExtentMeetsRect(&rules, view), c.meets) << c.why;
    }
    // Rules without an object, and null rules, meet nothing.
    ObjRazRules empty;
    EXPECT_FALSE(ObjectExtentMeetsRect(&empty, {}));
    EXPECT_FALSE(ObjectExtentMeetsRect(nullptr, {}));
}

TEST(RenderChecks, DisplayFilterByMetaCategoryClassSoundingsAndScale)
{
    // The defaults describe an ordinary object that is shown, so each row names only what matters
    // to it. Designated initialisers must follow the order in which the members are declared.
    struct Case {
        int mode;              // DisplayCategory
        char category;         // the object's
        const char* acronym;
        char disc = 'S', priority = '5';
        bool meta = false, soundings = true, scamin = false;
        float scale = 10000;   // view denominator; the object's SCAMIN is 50000
        bool shown = true;
    };
    // The scale rows pin the limit: with SCAMIN 50000 an object is still shown at 1:50000 and gone
    // at 1:50001, and only while the switch is on. Display base and priority 1 are exempt, but
    // $TEXTS is hidden even with display base. In mode M the class list decides in place of the
    // category: HIDDEN drops out with category S, and SHOWN_ stays with category O.
    const Case cases[] = {
        {.mode = 'S', .category = 'O', .acronym = "BOYLAT", .shown = false},
        {.mode = 'O', .category = 'M', .acronym = "BOYLAT", .shown = false},
        {.mode = 1, .category = 'M', .acronym = "BOYLAT"},                         // no category filter
        {.mode = 'D', .category = 'S', .acronym = "BOYLAT", .shown = false},
        {.mode = 'O', .category = 'O', .acronym = "M_QUAL", .meta = true, .shown = false},
        {.mode = 'D', .category = 'D', .acronym = "M_QUAL", .meta = true},
        {.mode = 'O', .category = 'O', .acronym = "M_NPUB", .shown = false},       // meta objects hidden
        {.mode = 'O', .category = 'O', .acronym = "M_NPUB", .meta = true},
        {.mode = 'D', .category = 'S', .acronym = "SOUNDG"},                       // soundings follow their switch
        {.mode = 'O', .category = 'D', .acronym = "SOUNDG", .soundings = false, .shown = false},
        {.mode = 'M', .category = 'D', .acronym = "SOUNDG", .soundings = false, .shown = false},  // also in mariner's
        {.mode = 'D', .category = 'S', .acronym = "SOUNDG", .scamin = true, .scale = 60000, .shown = false},
        {.mode = 'S', .category = 'S', .acronym = "BOYLAT", .scamin = true, .scale = 50000},
        {.mode = 'S', .category = 'S', .acronym = "BOYLAT", .scamin = true, .scale = 50001, .shown = false},
        {.mode = 'S', .category = 'S', .acronym = "BOYLAT", .scamin = false, .scale = 50001},
        {.mode = 'S', .category = 'D', .acronym = "BOYLAT", .disc = 'D', .scamin = true, .scale = 60000},     // display base: exempt
        {.mode = 'S', .category = 'S', .acronym = "BOYLAT", .priority = '1', .scamin = true, .scale = 60000}, // priority 1: exempt
        {.mode = 'S', .category = 'D', .acronym = "$TEXTS", .disc = 'D', .scamin = true, .scale = 60000, .shown = false},
        {.mode = 'M', .category = 'D', .acronym = "HIDDEN", .scamin = true, .scale = 60000},  // display base, class hidden
        {.mode = 'M', .category = 'S', .acronym = "HIDDEN", .shown = false},
        {.mode = 'M', .category = 'O', .acronym = "SHOWN_"},
    };
    for (const Case& c : cases) {
        // A fresh library for each row, so that no setting or class entry carries over to the
        // next.
        TempFolder folder("checks");
        S52plib lib(folder / "none.RLE", false);
        // Only one entry gets visibility 1; the other keeps its default, which counts as hidden.
        ObjectClassEntry hidden, shown;
        std::strcpy(hidden.acronym.data(), "HIDDEN");
        std::strcpy(shown.acronym.data(), "SHOWN_");
        shown.visibility = 1;
        lib.ObjectClassList = {hidden, shown};
        lib.DisplayCategory = c.mode;
        lib.ShowMeta = c.meta;
        lib.ShowSoundg = c.soundings;
        lib.UseSCAMIN = c.scamin;

        LUPrec lup;
        std::strcpy(lup.className.data(), c.acronym);
        lup.DISC = c.disc;
        lup.displayPriority = c.priority;
        S57Obj obj;
        obj.class_acronym = c.acronym;
        obj.display_cat = c.category;
        // The same for each row, so the view's scale alone decides which side of the limit it
        // falls on.
        obj.scamin = 50000;
        obj.bbox = Box(0, 0, 1, 1);
        ObjRazRules rules;
        rules.LUP = &lup;
        rules.obj = &obj;
        ChartViewPort view;
        view.chartScale = c.scale;
        view.box = Box(0, 0, 1, 1);
        EXPECT_EQ(lib.PassesDisplayFilter(&rules, view), c.shown)
            << char(c.mode) << " " << c.category << " " << c.acronym << " 1:" << c.scale;
        // The view covers exactly the object's box, so the extent cannot be the reason for a
        // refusal and the answer must equal the filter's.
        EXPECT_EQ(lib.IsDrawnInRect(&rules, view), c.shown);
        // This view shares no point with the object, and the answer must be false even for rows
        // that pass the filter.
        view.box = Box(2, 2, 3, 3);
        EXPECT_FALSE(lib.IsDrawnInRect(&rules, view));
    }
}

TEST(RenderChecks, AClassMetFirstInMarinersCategoryIsAppendedVisible)
{
    TempFolder folder("checks");
    S52plib lib(folder / "none.RLE", false);
    lib.DisplayCategory = 'M';
    LUPrec lup;
    std::strcpy(lup.className.data(), "NEWCLS");
    S57Obj obj;
    obj.class_acronym = "NEWCLS";
    obj.display_cat = 'S';
    ObjRazRules rules;
    rules.LUP = &lup;
    rules.obj = &obj;
    // Measured and not assumed to be zero, since the constructor may already have put classes into
    // the list.
    const std::size_t before = lib.ObjectClassList.size();
    // The call changes state besides answering: a class that is not in the list is added to it
    // with visibility 1, so it is shown from its first appearance.
    EXPECT_TRUE(lib.PassesDisplayFilter(&rules, {}));
    ASSERT_EQ(lib.ObjectClassList.size(), before + 1);
    // The object remembers the index of the new entry, which is the list's size before the append.
    EXPECT_EQ(obj.class_code, int(before));
    EXPECT_STREQ(lib.ObjectClassList.back().acronym.data(), "NEWCLS");
    EXPECT_EQ(lib.ObjectClassList.back().visibility, 1);
}

} // namespace
