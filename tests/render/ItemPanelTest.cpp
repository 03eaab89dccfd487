/*
 * Checks the legend panels: how they size and place themselves, how they are dragged, turned,
 * rebuilt and hit, and what they draw. A description fixes the window, anchor and stacking; adding
 * items makes the panel grow, layout puts it inside the client area, and drawing gives the items
 * the rectangles that hit tests use afterwards. PanelList owns the panels handed to it, while
 * LegendPanels and ResultRows are plain pointers to panels and rows, which a rebuild has to renew.
 * These tables are shared by the tests, so they are cleared between uses.
 */
#include "WidgetFixture.h"

#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/WindColorScale.h"
#include "render/ImageFolder.h"
#include "render/LegendPanels.h"
#include "support/TempHome.h"

#include <fstream>

namespace {

using namespace widgets_test;

PanelDescription Description(const gfx::Window* window, int anchor, int x = 100, int y = 200, bool vertical = true,
                             int size = 32)
{
    PanelDescription d;
    d.window = window;
    d.bottomOffset = 23;
    d.x = x;
    d.y = y;
    d.sizeAcross = size;
    d.spacing = 2;
    d.anchor = anchor;
    d.vertical = vertical;
    return d;
}

// 32 wide and 14 + 12 + 10 + 10 = 46 high with three 24 x 8 swatches.
std::unique_ptr<ItemPanel> Legend(const PanelDescription& d, int items = 3)
{
    auto p = std::make_unique<ItemPanel>(d);
    for (int i = 0; i < items; ++i)
        p->AddItem(std::make_unique<ItemClr>(i, 24, 8, 0x0000FF, L"swatch " + std::to_wstring(i)));
    return p;
}

TEST(ItemKinds, KindLettersAndFontCodes)
{
    ItemListDesc list;
    ItemTxt12Desc row;
    EXPECT_STREQ(ItemList(list).GetKind(), "L");
    EXPECT_STREQ(ItemTxt12(row).GetKind(), "T");
    EXPECT_STREQ(ItemClr(0, 24, 8, 0, L"").GetKind(), "C");
    EXPECT_STREQ(ItemBtn32(0, L"PNG_Boat0", L"").GetKind(), "B");
    EXPECT_EQ(ItemBtn32(0, L"", L"").hoverMargin, 2);
    EXPECT_EQ(ItemClr(0, 24, 8, 0, L"").hoverMargin, 1);
    EXPECT_EQ(ItemClr(0, 24, 8, 0, std::wstring(300, L'x')).name.size(), Item::kMaxName);

    RenderContext rc;
    struct Case {
        int code;
        const gfx::TextFormat* format;
    };
    // Codes 0 to 9 pick one format each, and others such as 10 and -1 fall back to that of code 5.
    // The formats are compared by address, since the function returns a reference into rc.
    const Case cases[] = {
        {0, &rc.TextShell8},  {1, &rc.TextShell9},          {2, &rc.TextShell12},
        {3, &rc.TextShell16}, {4, &rc.TextShell17},         {5, &rc.TextConsole13},
        {6, &rc.TextConsole13Bold}, {7, &rc.TextConsole14Bold}, {8, &rc.TextMono13},
        {9, &rc.TextMono13Bold},    {10, &rc.TextConsole13},    {-1, &rc.TextConsole13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&TextFormatForCode(rc, c.code), c.format) << c.code;
}

using PanelLayout = WidgetTest;

TEST_F(PanelLayout, GrowsAlongItsStackingFromTheTitleBar)
{
    auto v = Legend(Description(&window, AnchorFree), 0);
    EXPECT_EQ(v->width, 32);
    EXPECT_EQ(v->height, 14);
    // An empty panel is 14 high. The first swatch adds 12 and the next two 10 each, their 8 plus
    // the spacing of 2.
    const int heights[] = {26, 36, 46};
    for (int h : heights) {
        v->AddItem(std::make_unique<ItemClr>(0, 24, 8, 0, L""));
        EXPECT_EQ(v->height, h);
    }
    // Laid across, the two sizes change places, and the title bar becomes a strip 10 wide and 32 -
    // 2 x 2 = 28 high.
    auto horizontal = Legend(Description(&window, AnchorFree, 100, 200, false), 3);
    EXPECT_EQ(horizontal->height, 32);
    EXPECT_EQ(horizontal->width, 46);
    EXPECT_EQ(horizontal->titleWidth, 10);
    EXPECT_EQ(horizontal->titleHeight, 28);
}

TEST_F(PanelLayout, AnchorsPlaceThePanelInTheClientArea)
{
    // Anchors 0 to 3 fix both coordinates at a corner, 4 keeps the stored point, 5 and 6 keep just
    // y, and 7 and 8 just x. The far sides come out at 1000 - 32 = 968 and 700 - 23 - 46 = 631.
    struct Case {
        int anchor, x, y;
    };
    // Client 1000 x 700, 23 kept at the bottom, panel 32 x 46 stored at (100, 200).
    const Case cases[] = {
        {0, 0, 0},     {1, 968, 0},     {2, 0, 631},   {3, 968, 631}, {4, 100, 200},
        {5, 0, 200},   {6, 968, 200},   {7, 100, 0},   {8, 100, 631},
    };
    for (const Case& c : cases) {
        auto p = Legend(Description(&window, c.anchor));
        EXPECT_EQ(p->x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(p->y, c.y) << "anchor " << c.anchor;
        EXPECT_EQ(p->panelRect, (gfx::RectF{float(c.x), float(c.y), float(c.x + 32), float(c.y + 46)}));
        // The title bar lies 2 in from the panel's sides and is 10 high; the corner box sits at
        // its right end, so x + 25 hits and x + 19 misses.
        EXPECT_EQ(p->titleRect, (gfx::RectF{float(c.x + 2), float(c.y + 2), float(c.x + 30), float(c.y + 12)}));
        EXPECT_TRUE(p->HitCornerBox(c.x + 25, c.y + 7));
        EXPECT_FALSE(p->HitCornerBox(c.x + 19, c.y + 7));
    }
}

TEST_F(PanelLayout, ClampsToTheClientAreaEvenWhenTooWide)
{
    struct Case {
        int x, y, size, expectedX, expectedY;
    };
    // For a panel wider than the window both limits cannot hold. The right-hand one wins: 1000 -
    // 1200 = -200.
    const Case cases[] = {
        {-50, -9, 32, 0, 0},
        {990, 690, 32, 968, 631},
        {50, 100, 1200, -200, 100},  // wider than the window: ends at x = W - width
    };
    for (const Case& c : cases) {
        auto p = Legend(Description(&window, AnchorFree, c.x, c.y, true, c.size));
        EXPECT_EQ(p->x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(p->y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(PanelLayout, NoOverlapPushesBelowTheBarsAndRightOfTheRoutingToolbar)
{
    // The bars as spans: main toolbar x 400 to 600 down to 52, time bar x 100 to 900 down to 74,
    // second time bar x 200 to 800 down to 92. A panel is pushed to the lowest bottom among the
    // bars it meets.
    MainToolbar.X = 400, MainToolbar.Right = 600, MainToolbar.Y = 4, MainToolbar.Bottom = 52;
    TimeBar.Setup(nullptr, 100, 60, 800, 14, 3, L"");
    SecondTimeBar.Setup(nullptr, 200, 82, 600, 10, 1, L"");
    RoutingToolbar.X = 0, RoutingToolbar.Right = 40, RoutingToolbar.Y = 52, RoutingToolbar.Bottom = 776;
    struct Case {
        int x, y, size;
        bool borderless;
        int expectedX, expectedY;
    };
    // A bar counts when the panel's left or right edge lies in its span. At x 90 the right edge is
    // 122, inside the time bar, giving y 74; a panel 900 wide at x 50 has edges at 50 and 950,
    // outside the spans, and stays at 0.
    const Case cases[] = {
        {450, 0, 32, false, 450, 92},  // under all three bars
        {90, 0, 32, false, 90, 74},    // right edge under the time bar only
        {50, 0, 32, false, 50, 0},     // clear of everything
        {10, 300, 32, false, 40, 300}, // beside the routing toolbar
        {50, 0, 900, false, 50, 0},    // covers the bars: both edges outside their spans
        {50, 0, 32, true, 50, 52},     // a borderless bar spans the window
    };
    for (const Case& c : cases) {
        MainToolbar.FullWidth = c.borderless;
        auto p = std::make_unique<ItemPanel>(Description(&window, AnchorFree, c.x, c.y, true, c.size));
        // Set after the constructor, so Layout is called once more when the item is in, to place
        // the finished panel under this rule.
        p->noOverlap = true;
        p->AddItem(std::make_unique<ItemClr>(0, 24, 8, 0, L""));
        p->Layout();
        EXPECT_EQ(p->x, c.expectedX) << c.x << "," << c.y << " size " << c.size;
        EXPECT_EQ(p->y, c.expectedY) << c.x << "," << c.y << " size " << c.size;
    }
}

TEST_F(PanelLayout, DragsMoveOnlyAlongTheFreeCoordinate)
{
    // An anchored coordinate ignores the drag: anchor 6 stays at x 968 while y goes from 200 to
    // 240, and a corner panel does not move. A panel that is not draggable can still be selected,
    // but stays put.
    struct Case {
        int anchor;
        bool draggable;
        int x, y;
    };
    // From (100, 200), moved by (-30, +40).
    const Case cases[] = {
        {4, true, 70, 240}, {6, true, 968, 240}, {5, true, 0, 240}, {7, true, 70, 0},
        {8, true, 70, 631}, {0, true, 0, 0},     {4, false, 100, 200},
    };
    for (const Case& c : cases) {
        PanelList.Clear();
        // The list takes ownership and p is a borrowed pointer, good until the next Clear.
        ItemPanel* p = PanelList.Add(Legend(Description(&window, c.anchor)));
        p->draggable = c.draggable;
        p->visible = true;
        ASSERT_TRUE(PanelList.SelectByTitleBar(p->x + 5, p->y + 5)) << c.anchor;
        PanelList.MoveSelected(-30, 40);
        EXPECT_EQ(p->x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(p->y, c.y) << "anchor " << c.anchor;
    }
    EXPECT_FALSE(PanelList.SelectByTitleBar(999, 699));
    EXPECT_EQ(PanelList.selected, -1);
    PanelList.MoveSelected(5, 5);  // nothing selected: nothing moves
}

TEST_F(PanelLayout, OnlyASwitchablePanelTurns)
{
    // Without the switchable flag the call changes nothing; with it, the panel lies across and 32
    // x 46 becomes 46 x 32.
    for (bool switchable : {false, true}) {
        PanelDescription d = Description(&window, AnchorFree);
        d.switchable = switchable;
        auto p = Legend(d);
        p->ToggleOrientation();
        EXPECT_EQ(p->vertical, !switchable);
        EXPECT_EQ(p->width, switchable ? 46 : 32);
        EXPECT_EQ(p->height, switchable ? 32 : 46);
    }
}

TEST_F(PanelLayout, RebuildingReplacesThePanelInItsSlot)
{
    PanelList.window = &window;
    ItemPanel* a = PanelList.Add(Legend(Description(&window, 0)));
    ItemPanel* b = PanelList.Add(Legend(Description(&window, 1)));
    a->id = 0;
    b->id = 1;
    // From here on a must not be used: its slot and its id pass to the new panel, and b keeps its
    // index.
    ItemPanel* c = PanelList.Replace(a, Legend(Description(&window, 2), 5));
    ASSERT_EQ(PanelList.Size(), 2u);
    EXPECT_EQ(PanelList.At(0), c);
    EXPECT_EQ(PanelList.At(1), b);
    EXPECT_EQ(c->id, 0);
    EXPECT_EQ(c->items.size(), 5u);
    // A panel not in the list is appended.
    ItemPanel* d = PanelList.Replace(nullptr, Legend(Description(&window, 3)));
    EXPECT_EQ(PanelList.At(2), d);
}

// Sets the globals that BuildLegendPanels works from: language, settings file, wind colours,
// placements and boat names. A test may change them before it builds.
class LegendPanelsTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(LoadLanguage(kSource, "English"));
        config = home.path() / "Config.ini";
        std::ofstream(config) << "[Panel Routings]\r\nMaxItems=0\r\n";
        ConfigIni = IniFile(config);
        WindColors = BuiltInWindColors();
        WindColorCount = int(WindColors.size());
        WindColorInterval = 3;
        for (PanelPlacement& p : PanelPlacements)
            p = PanelPlacement{0, 0, 4, true, true, true, false};
        for (int i = 0; i < 4; ++i)
            BoatComment[i] = L"Boat " + std::to_wstring(i + 1);
    }
    void TearDown() override
    {
        // Clear frees the panels, so the borrowed pointers in LegendPanels are nulled straight
        // after, before the base class does its part.
        PanelList.Clear();
        for (ItemPanel*& p : LegendPanels)
            p = nullptr;
        WidgetTest::TearDown();
    }

    TempHome home;
    std::filesystem::path config;
};

TEST_F(LegendPanelsTest, BuildsTwelvePanelsWithTheirLegends)
{
    MainViewport.Winds.ShowScale = true;
    ASSERT_TRUE(BuildLegendPanels(&window));
    ASSERT_EQ(PanelList.Size(), std::size_t(PanelCount));
    // titleLine is the line in the language table for the caption. A null title marks the two
    // panels whose title comes from the same table, checked after the loop.
    struct Case {
        int panel;
        const wchar_t* title;
        int titleLine;
        std::size_t items;
        const char* kind;
    };
    const Case cases[] = {
        {PanelWind, L"WND", 504, 26, "C"},          {PanelCloud, L"CLD", 507, 10, "C"},
        {PanelCape, L"CAPE", 283, 20, "C"},         {PanelPrecipitation, L"PCP", 506, 15, "C"},
        {PanelHumidity, L"H", 284, 19, "C"},        {PanelTemp, L"T", 678, 20, "C"},
        {PanelPressure, L"P", 285, 31, "C"},        {PanelWave, L"WAV", 724, 20, "C"},
        {PanelCurrent, L"CUR", 505, 9, "C"},        {PanelResult, nullptr, 569, 33, "T"},
        {PanelBoats, L"SEL", 571, 4, "B"},          {PanelRoutings, nullptr, 30, 0, ""},
    };
    for (const Case& c : cases) {
        ItemPanel* p = LegendPanels[c.panel];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PanelList.At(std::size_t(c.panel)), p);
        EXPECT_EQ(p->id, c.panel);
        EXPECT_EQ(p->caption, LanguageTable.Text(c.titleLine)) << c.panel;
        if (c.title) {
            EXPECT_EQ(p->title, c.title);
        }
        ASSERT_EQ(p->items.size(), c.items) << c.panel;
        for (const auto& item : p->items)
            EXPECT_STREQ(item->GetKind(), c.kind);
        EXPECT_TRUE(PanelPlacements[c.panel].Built);
    }
    EXPECT_EQ(LegendPanels[PanelResult]->title, LanguageTable.Wide(588));
    EXPECT_EQ(LegendPanels[PanelRoutings]->title, LanguageTable.Wide(30));

    // There are 26 colours of 3 kt each, so the last row starts at 25 x 3 = 75 and ends at 78.
    const auto& wind = LegendPanels[PanelWind]->items;
    EXPECT_EQ(wind.front()->name, L"00 - 03 kt");
    EXPECT_EQ(wind.back()->name, L"75 - 78 kt");
    EXPECT_EQ(LegendPanels[PanelCloud]->items.back()->id, 100);
    EXPECT_EQ(LegendPanels[PanelCloud]->items[8]->name, L"80 - 90 %");
    auto colour = [](const std::unique_ptr<Item>& item) { return static_cast<ItemClr&>(*item).colour; };
    EXPECT_EQ(colour(LegendPanels[PanelCloud]->items[2]), 0xFF3838u);       // R = G = 56, B = 255
    EXPECT_EQ(colour(LegendPanels[PanelHumidity]->items.back()), 0x9600FEu); // c20
    EXPECT_EQ(LegendPanels[PanelTemp]->items[1]->name, L"-2 - -4 \u00B0C");
    EXPECT_EQ(colour(LegendPanels[PanelPressure]->items[15]), 0xFFFFFFu);
    for (int i = 0; i < PanelRoutings; ++i)
        EXPECT_FALSE(LegendPanels[i]->paged);
    EXPECT_FALSE(LegendPanels[PanelRoutings]->paged);
    EXPECT_EQ(LegendPanels[PanelRoutings]->pageSize, -1);
    EXPECT_FALSE(LegendPanels[PanelBoats]->visible);  // Routing/Selector off
    EXPECT_FALSE(LegendPanels[PanelCurrent]->visible);
    EXPECT_TRUE(LegendPanels[PanelWind]->visible);
    EXPECT_FALSE(LegendPanels[PanelResult]->switchable);
    EXPECT_TRUE(LegendPanels[PanelBoats]->switchable);
    EXPECT_FALSE(LegendPanels[PanelBoats]->vertical);
}

TEST_F(LegendPanelsTest, ResultRowsAndBoatButtonsFollowTheirTables)
{
    // Both changes come before the build, which picks the selected boat from Number. The file is
    // rewritten after SetUp opened it, so the page size of 6 checked below shows that the build
    // sees the new contents.
    Settings.Routing.Number = 2;
    std::ofstream(config) << "[Panel Routings]\r\nMaxItems=6\r\n";
    BuildLegendPanels(&window);
    for (int i = 0; i < kResultRowCount; ++i) {
        ASSERT_NE(ResultRows[i], nullptr);
        EXPECT_EQ(ResultRows[i], LegendPanels[PanelResult]->items[std::size_t(i)].get());
        EXPECT_EQ(ResultRows[i]->width, 139);
        EXPECT_EQ(ResultRows[i]->height, 18);
        EXPECT_EQ(ResultRows[i]->secondFont, FontMono13Bold);
    }
    struct Row {
        int id;
        const wchar_t* label;
        int twoTexts, font, valueX;
        uint32_t text, fill, frame;
        bool framed;
    };
    // Sample rows from the 33 of the panel. Rows 0 and 4 have twoTexts off, the bold font 9 and
    // the value at 40; the others here have it on, with font 8 and the value at 45. Of the samples
    // only AWS is framed.
    const Row rows[] = {
        {0, L"Result time", 0, 9, 40, 0x0000FF, 0xFFFFFF, 0x808080, false},
        {4, L"Time", 0, 9, 40, 0xFF0000, 0xFFFFFF, 0x808080, false},
        {7, L"CD", 1, 8, 45, 0, 0xC8FFC8, 0x808080, false},
        {15, L"AWA", 1, 8, 45, 0, 0xC8C8FF, 0x0000FF, false},
        {16, L"AWS", 1, 8, 45, 0, 0xC8C8FF, 0x0000FF, true},
        {19, L"COG", 1, 8, 45, 0, 0x60DCFF, 0x808080, false},
        {32, L"SWPER", 1, 8, 45, 0, 0xFFFFFF, 0x808080, false},
    };
    for (const Row& r : rows) {
        const ItemTxt12& row = *ResultRows[r.id];
        EXPECT_EQ(row.first, r.label);
        EXPECT_EQ(row.twoTexts, r.twoTexts) << r.id;
        EXPECT_EQ(row.firstFont, r.font) << r.id;
        EXPECT_EQ(row.secondX, r.valueX) << r.id;
        EXPECT_EQ(row.textColour, r.text) << r.id;
        EXPECT_EQ(row.fillColour, r.fill) << r.id;
        EXPECT_EQ(row.frameColour, r.frame) << r.id;
        EXPECT_EQ(row.framed, r.framed) << r.id;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(BoatButtons[i]->selected, i == 2);
        EXPECT_EQ(BoatButtons[i]->text, L"PNG_Boat" + std::to_wstring(i));
        EXPECT_EQ(BoatButtons[i]->name, BoatComment[i]);
    }
    EXPECT_TRUE(LegendPanels[PanelRoutings]->paged);
    EXPECT_EQ(LegendPanels[PanelRoutings]->pageSize, 6);
}

TEST_F(LegendPanelsTest, AFileScaleGivesItsOwnWindRowsAndARebuildLeavesNoStalePanel)
{
    // Ten colours at 5 kt each give a last row from 9 x 5 = 45 to 50 kt, in place of the built-in
    // 26 rows.
    WindColors.assign(10, 0x00FF00);
    WindColorCount = 10;
    WindColorInterval = 5;
    BuildLegendPanels(&window);
    ItemPanel* firstWind = LegendPanels[PanelWind];
    ASSERT_EQ(firstWind->items.size(), 10u);
    EXPECT_EQ(firstWind->items.front()->name, L"00 - 05 kt");
    EXPECT_EQ(firstWind->items.back()->name, L"45 - 50 kt");

    WindColors = BuiltInWindColors();
    WindColorCount = int(WindColors.size());
    WindColorInterval = 3;
    // The second build replaces the panels in their slots, so the list still holds twelve.
    // firstWind points to a panel that has been replaced and must not be read after this.
    BuildLegendPanels(&window);
    ASSERT_EQ(PanelList.Size(), std::size_t(PanelCount));
    for (int i = 0; i < PanelCount; ++i) {
        EXPECT_EQ(PanelList.At(std::size_t(i)), LegendPanels[i]);
        EXPECT_EQ(LegendPanels[i]->id, i);
    }
    EXPECT_EQ(LegendPanels[PanelWind]->items.size(), 26u);
    for (int i = 0; i < kResultRowCount; ++i)
        EXPECT_EQ(ResultRows[i], LegendPanels[PanelResult]->items[std::size_t(i)].get());
    PanelList.LayoutAll();  // walks only live panels
}

using PanelDrawing = DrawingTest;

TEST_F(PanelDrawing, PagedPanelShowsOneWindowOfItems)
{
    Begin(400, 400);
    PanelDescription d = Description(&window, AnchorFree, 10, 10);
    d.paged = true;
    d.pageSize = 5;
    auto p = Legend(d, 7);
    EXPECT_EQ(p->height, 14 + 12 + 4 * 10);  // grows for the first five only
    // Item 4 cannot head a full page of 5 out of 7, so the start is pulled back to 7 - 5 = 2 and
    // items 2 to 6 are shown.
    p->firstShown = 4;
    p->Draw(rc, -1, -1);
    End();
    // The panel's top at 10, a gap of 2, the title bar of 10 and another gap of 2 make 24; later
    // rows follow 10 apart.
    const int a = 10 + 2 + 10 + 2;  // first item top
    for (int i = 0; i < 7; ++i) {
        const bool shown = i >= 2;
        EXPECT_EQ(p->items[std::size_t(i)]->drawn, shown) << i;
        if (shown) {
            EXPECT_FLOAT_EQ(p->items[std::size_t(i)]->layoutRect.top, float(a + (i - 2) * 10)) << i;
        }
    }
    // Hit tests answer with the id of the item seen at that place: 4 below the top of the first
    // and fifth visible rows gives 2 and 6.
    EXPECT_EQ(p->ItemIdAt(20, a + 4), 2);
    EXPECT_EQ(p->ItemIdAt(20, a + 44), 6);
}

TEST_F(PanelDrawing, ItemsStackBottomUpOrAcrossByThePanelKind)
{
    Begin(400, 400);
    PanelDescription d = Description(&window, AnchorFree, 10, 10);
    d.switchable = true;
    auto up = Legend(d, 3);
    // Draw returns the id of the item under the pointer. Item 0 spans y 44 to 52, so y 48 hits it.
    EXPECT_EQ(up->Draw(rc, 22, 48), 0);  // the bottom row is item 0
    d.vertical = false;
    d.y = 100;
    auto across = Legend(d, 3);
    across->Draw(rc, -1, -1);
    End();
    const int a = 10 + 2 + 10 + 2;
    EXPECT_FLOAT_EQ(up->items[2]->layoutRect.top, float(a));
    EXPECT_FLOAT_EQ(up->items[0]->layoutRect.top, float(a + 20));
    EXPECT_EQ(up->items[0]->layoutRect, (gfx::RectF{14, float(a + 20), 38, float(a + 28)}));
    EXPECT_EQ(up->items[0]->hoverRect, (gfx::RectF{13, float(a + 19), 39, float(a + 29)}));
    // Across: 8 along the panel and 24 across it.
    const gfx::RectF r = across->items[1]->layoutRect;
    EXPECT_FLOAT_EQ(r.Width(), 8);
    EXPECT_FLOAT_EQ(r.Height(), 24);
    // The title strip takes 2 + 10 + 2 and item 0 the next 10, so items run from left to right;
    // across the panel, the 24 is centred in the 32.
    EXPECT_FLOAT_EQ(r.left, 10 + 2 + 10 + 2 + 10);
    EXPECT_FLOAT_EQ(r.top, 100 + (32 - 24) / 2);
}

TEST_F(PanelDrawing, TooltipGoesLeftOfTheItemAtTheRightEdge)
{
    Begin(400, 300);
    PanelList.window = &window;
    for (int anchor : {AnchorTopLeft, AnchorTopRight}) {
        PanelList.Clear();
        ItemPanel* p = PanelList.Add(Legend(Description(&window, anchor)));
        p->visible = p->tooltips = true;
        // A white ground lets one pixel tell whether the tip covers it, and removes the tip drawn
        // in the pass before.
        rc.Target.Clear(gfx::Color::FromRgb(0xFFFFFF));
        const int mx = p->x + 16, my = 28;  // inside item 1 (rows at 14, 24, 34)
        PanelList.Draw(rc, mx, my);
        const gfx::RectF item = p->items[1]->layoutRect;
        ASSERT_FLOAT_EQ(item.top, 24);
        // The tip shows as 0x6A6A6A. At the left edge it stands to the right of the item and the
        // pixel on the other side stays white; at the right edge it is the other way round.
        if (anchor == AnchorTopLeft) {
            EXPECT_EQ(Rgb(uint32_t(item.right) + 7, uint32_t(item.top) + 4), 0x6A6A6Au);
            EXPECT_EQ(Rgb(uint32_t(item.left) - 2, uint32_t(item.top) - 3), 0xFFFFFFu);
        } else {
            EXPECT_EQ(Rgb(uint32_t(item.left) - 2, uint32_t(item.top) - 3), 0x6A6A6Au);
            EXPECT_EQ(Rgb(uint32_t(item.right) + 1, uint32_t(item.top) + 4), 0xFFFFFFu);
        }
    }
    End();
}

TEST_F(PanelDrawing, LegendAndListGolden)
{
    RegisterImageFolder(kSource / "Data" / "Images");
    Begin(260, 220, 0x00A08060);
    auto wind = std::make_unique<ItemPanel>(Description(&window, AnchorFree, 4, 4));
    wind->SetTitle(L"WND");
    const std::vector<int>& colours = BuiltInWindColors();
    for (int i = 0; i < 12; ++i)
        wind->AddItem(std::make_unique<ItemClr>(i, 24, 8, uint32_t(colours[std::size_t(i)]), L""));
    wind->Draw(rc, -1, -1);

    auto list = std::make_unique<ItemPanel>(Description(&window, AnchorFree, 50, 4, true, 185));
    for (int i = 0; i < 3; ++i) {
        ItemListDesc d;
        d.id = i;
        d.width = 181;
        d.height = 18;
        d.fontCode = FontShell9;
        d.text = L"Routing " + std::to_wstring(i + 1);
        d.textIndent = 4;
        d.fillColour = 0x00E0E0E0;
        d.frameColour = 0x000000FF;
        // The three rows put three states into one picture: plain, selected, and with shown off.
        d.selected = i == 1;
        auto* row = list->Add(std::make_unique<ItemList>(d));
        row->shown = i != 2;
    }
    list->Draw(rc, -1, -1);
    ItemTxt12Desc t;
    t.width = 139;
    t.height = 18;
    t.twoTexts = 1;
    t.firstFont = FontMono13;
    t.first = L"TWS";
    t.firstX = 5;
    t.secondFont = FontMono13Bold;
    t.second = L"18.5 kt";
    t.secondX = 45;
    t.fillColour = 0x00FFFFFF;
    t.frameColour = 0x000000FF;
    t.framed = true;
    auto data = std::make_unique<ItemPanel>(Description(&window, AnchorFree, 50, 120, true, 143));
    data->AddItem(std::make_unique<ItemTxt12>(t));
    data->Draw(rc, -1, -1);
    End();
    auto* row = static_cast<ItemList*>(list->items[0].get());
    // The rectangle is filled in by Draw, so the part tests come after it. Within the row, 8 from
    // the left gives part 0, 60 gives 1, and 5 from the right end gives 2.
    const gfx::RectF r = row->layoutRect;
    EXPECT_EQ(row->HitTestPart(int(r.left) + 8, int(r.top) + 8), 0);
    EXPECT_EQ(row->HitTestPart(int(r.left) + 60, int(r.top) + 8), 1);
    EXPECT_EQ(row->HitTestPart(int(r.right) - 5, int(r.top) + 8), 2);
    ExpectMatchesGolden(rc.Target.TargetBitmap(), "panels");
}

// A row keeps its laid-out texts between frames: a new value is drawn as a
// row that always showed it draws it, never the value before.
TEST_F(PanelDrawing, ATextRowDrawsItsNewValue)
{
    ItemTxt12Desc t;
    t.width = 139;
    t.height = 18;
    t.twoTexts = 1;
    t.firstFont = FontMono13;
    t.first = L"SOG";
    t.firstX = 5;
    t.secondFont = FontMono13Bold;
    t.secondX = 45;
    t.fillColour = 0x00FFFFFF;
    const auto panel = [&] {
        auto p = std::make_unique<ItemPanel>(Description(&window, AnchorFree, 10, 10, true, 143));
        p->AddItem(std::make_unique<ItemTxt12>(t));
        return p;
    };
    const auto draw = [this](ItemPanel& p, std::wstring_view value) {
        static_cast<ItemTxt12*>(p.items[0].get())->SetSecond(value);
        Begin(200, 60);
        p.Draw(rc, -1, -1);
        End();
        return rc.Target.TargetBitmap().Clone();
    };
    const auto same = [](const gfx::Bitmap& a, const gfx::Bitmap& b) {
        for (uint32_t y = 0; y < 60; ++y)
            for (uint32_t x = 0; x < 200; ++x)
                if (a.PixelAt(x, y) != b.PixelAt(x, y))
                    return false;
        return true;
    };
    const auto changing = panel(), steady = panel();
    const gfx::Bitmap before = draw(*changing, L"6.2 kt");
    const gfx::Bitmap after = draw(*changing, L"11.8 kt");
    // Drawn once before the compared draw, so the steady row, too, is compared on its second
    // frame, with texts kept from the first.
    draw(*steady, L"11.8 kt");
    EXPECT_FALSE(same(before, after));
    EXPECT_TRUE(same(after, draw(*steady, L"11.8 kt")));
}

// A name longer than its row stays on one line inside the name's box: the
// rows under it and the close box beside it are drawn as with no name.
TEST_F(PanelDrawing, ALongNameStaysInItsBox)
{
    const auto draw = [this](const std::wstring& name, gfx::RectF& box) {
        auto list = std::make_unique<ItemPanel>(Description(&window, AnchorFree, 10, 10, true, 185));
        ItemListDesc d;
        d.width = 180;
        d.height = 18;
        d.fontCode = FontShell12;
        d.text = name;
        d.textIndent = 3;
        d.textColour = 0x00FFFFFF;
        d.fillColour = 0x003C00EA;
        auto* row = list->Add(std::make_unique<ItemList>(d));
        Begin(260, 120, 0x00A08060);
        list->Draw(rc, -1, -1);
        End();
        // Copied out after Draw, while the row still exists; the panel owning it goes when this
        // function returns.
        box = row->labelBox;
        return rc.Target.TargetBitmap().Clone();
    };
    gfx::RectF box, unused;
    const gfx::Bitmap named = draw(L"02 - a routing whose name goes on far past the end of its row", box);
    // The same row without a name: whatever differs between the two pictures was drawn by the
    // name.
    const gfx::Bitmap bare = draw(L"", unused);
    int inside = 0, outside = 0;
    for (uint32_t y = 0; y < 120; ++y)
        for (uint32_t x = 0; x < 260; ++x) {
            if (named.PixelAt(x, y) == bare.PixelAt(x, y))
                continue;
            const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            ++(in ? inside : outside);
        }
    // Guards the check below, which would also hold if the name were not drawn at all.
    EXPECT_GT(inside, 100) << "the name is drawn";
    EXPECT_EQ(outside, 0) << "nothing of it outside its box";
}

} // namespace
