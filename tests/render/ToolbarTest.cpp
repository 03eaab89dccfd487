/*
 * Checks the horizontal main toolbar, the vertical routing toolbar and the time bars placed under
 * the main one. The layout tests build a bar with Init, AddButton and Relayout and compare edges,
 * all of which follow from the button size and the window width. The setup tests run the functions
 * that fill the program's shared toolbars from the settings, the viewport and the icon folder, and
 * the drawing tests then read pixels for hover, tooltips and themes. Init has to come before any
 * button is added, and Relayout after a change of button size or DPI.
 */
#include "WidgetFixture.h"

#include "core/Configuration.h"
#include "render/ImageFolder.h"
#include "render/ToolbarSetup.h"
#include "support/TempHome.h"

#include <cmath>
#include <tuple>

namespace {

using namespace widgets_test;

// Expected edges in the order of the button's own fields, so that cases can be written as plain
// lists.
struct Rect {
    float left, top, right, bottom;
};

void ExpectRect(const ToolbarButton& b, Rect r, const char* what)
{
    EXPECT_FLOAT_EQ(b.Left, r.left) << what;
    EXPECT_FLOAT_EQ(b.Top, r.top) << what;
    EXPECT_FLOAT_EQ(b.Right, r.right) << what;
    EXPECT_FLOAT_EQ(b.Bottom, r.bottom) << what;
}

using ToolbarLayout = WidgetTest;

// With buttons of 32 the gap and the margin are 8, which gives a height of 32 + 2 x 8 = 48. The
// empty bar is two gaps wide and centred on 500, so X is 492. Init returns the bottom edge, 52
// with the bar at 4 and 48 when a borderless window puts it at 0.
TEST_F(ToolbarLayout, InitPlacesTheEmptyBarByTheBorderlessFlag)
{
    struct Case {
        bool borderless;
        float y, bottom;
    };
    const Case cases[] = {{false, 4, 52}, {true, 0, 48}};
    for (const Case& c : cases) {
        MainViewport.Borderless = c.borderless;
        Toolbar bar;
        EXPECT_FLOAT_EQ(bar.Init(&window, MainViewport), c.bottom);
        EXPECT_FLOAT_EQ(bar.Gap, 8);
        EXPECT_FLOAT_EQ(bar.Margin, 8);
        EXPECT_FLOAT_EQ(bar.Height, 48);
        EXPECT_FLOAT_EQ(bar.Y, c.y);
        EXPECT_FLOAT_EQ(bar.Width, 16);
        EXPECT_FLOAT_EQ(bar.X, 492);
        EXPECT_TRUE(bar.Shown);
        EXPECT_EQ(bar.FullWidth, c.borderless);
    }
}

// Each button adds its size and a gap, 40 in all. As the bar stays centred on 500, it grows by 20
// on either side, and every button added earlier has to move 20 to the left.
TEST_F(ToolbarLayout, ButtonsAreAddedCentredWithGapsAndRelayoutEvensTheEnds)
{
    Toolbar bar;
    bar.Init(&window, MainViewport);
    bar.AddButton(0, L"a.png", L"first", true);
    EXPECT_FLOAT_EQ(bar.Width, 56);
    EXPECT_FLOAT_EQ(bar.X, 472);
    ExpectRect(bar.Buttons[0], {480, 12, 512, 44}, "first button");

    for (int i = 1; i < 6; ++i) {
        const float before = bar.Buttons[0].Left;
        bar.AddButton(i, L"b.png", L"next", true);
        EXPECT_FLOAT_EQ(bar.Buttons[0].Left, before - 20) << "button " << i;
        EXPECT_FLOAT_EQ((bar.X + bar.Right) * 0.5f, 500) << "button " << i;
        EXPECT_FLOAT_EQ(bar.Buttons[i].Left, bar.Buttons[i - 1].Right + 8) << "button " << i;
    }
    // Gap on the left, twice the gap on the right after adding ...
    EXPECT_FLOAT_EQ(bar.Buttons.front().Left - bar.X, bar.Gap);
    EXPECT_FLOAT_EQ(bar.Right - bar.Buttons.back().Right, 2 * bar.Gap);
    // ... and one gap on each side after a relayout.
    bar.Relayout(MainViewport);
    // Relayout counts the buttons from the whole part of X, so a fraction of a pixel may be left
    // over at the right end; hence the looser check there.
    EXPECT_FLOAT_EQ(bar.Buttons.front().Left - std::trunc(bar.X), bar.Gap);
    EXPECT_NEAR(bar.Right - bar.Buttons.back().Right, bar.Gap, 1.0f);
    for (const ToolbarButton& b : bar.Buttons) {
        EXPECT_FLOAT_EQ(b.Right - b.Left, 32);
        EXPECT_FLOAT_EQ(b.Top, 12);
    }
}

// The gap is a quarter of the button size, so 48 gives a gap of 12, a height of 72 and a top of 6.
// The text field keeps its 160 by 20 and is only centred anew, while the icon buttons take the new
// size.
TEST_F(ToolbarLayout, RelayoutAtANewButtonSizeKeepsTheTextField)
{
    Toolbar bar;
    bar.Init(&window, MainViewport);
    bar.AddButton(0, L"a.png", L"", true);
    bar.AddSpacer(1, 160, 20, true);
    bar.AddButton(2, L"b.png", L"", true);
    // The field is centred in the height of the bar: 4 + (48 - 20) / 2 = 18.
    ExpectRect(bar.Buttons[1], {bar.Buttons[0].Right + 8, 18, bar.Buttons[0].Right + 168, 38}, "spacer");

    MainViewport.SizeButtons = 48;
    bar.Relayout(MainViewport);
    EXPECT_FLOAT_EQ(bar.Gap, 12);
    EXPECT_FLOAT_EQ(bar.Height, 72);
    EXPECT_FLOAT_EQ(bar.Y, 6);
    // One gap at the left end, then each element followed by a gap: 12 + 60 + 172 + 60 = 304.
    EXPECT_FLOAT_EQ(bar.Width, 12 + (12 + 48) + (160 + 12) + (12 + 48));
    for (int i : {0, 2}) {
        EXPECT_FLOAT_EQ(bar.Buttons[i].Right - bar.Buttons[i].Left, 48);
        EXPECT_FLOAT_EQ(bar.Buttons[i].Bottom - bar.Buttons[i].Top, 48);
        EXPECT_FLOAT_EQ(bar.Buttons[i].Top, 18);
    }
    EXPECT_FLOAT_EQ(bar.Buttons[1].Right - bar.Buttons[1].Left, 160);
    EXPECT_FLOAT_EQ(bar.Buttons[1].Bottom - bar.Buttons[1].Top, 20);
    EXPECT_FLOAT_EQ(bar.Buttons[1].Top, 6 + (72 - 20) * 0.5f);
}

// A point exactly on an edge misses the button. ButtonAt leaves out invisible buttons but reports
// disabled ones, so a caller that wants to act on the result has to look at Enabled itself.
TEST_F(ToolbarLayout, HitTestsAreStrictAndFindDisabledButtons)
{
    Toolbar bar;
    bar.Init(&window, MainViewport);
    for (int i = 0; i < 3; ++i)
        bar.AddButton(i, L"a.png", L"", i != 2);
    bar.Relayout(MainViewport);
    bar.Buttons[1].Enabled = false;
    const ToolbarButton& b0 = bar.Buttons[0];
    const int l = int(b0.Left), r = int(b0.Right), t = int(b0.Top), bo = int(b0.Bottom);
    struct Case {
        int x, y, index;
    };
    const Case cases[] = {
        {l + 1, t + 1, 0},        {r - 1, bo - 1, 0},   {l, t + 10, -1},  {r, t + 10, -1},
        {l + 10, t, -1},          {l + 10, bo, -1},     {r + 4, t + 10, -1},  // in the gap
        {int(bar.Buttons[1].Left) + 5, t + 5, 1},  // disabled, still found
        {int(bar.Buttons[2].Left) + 5, t + 5, -1}, // invisible
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.ButtonAt(c.x, c.y), c.index) << c.x << "," << c.y;

    EXPECT_TRUE(bar.Contains(int(bar.X) + 1, int(bar.Y) + 1));
    EXPECT_FALSE(bar.Contains(int(bar.X), int(bar.Y) + 1));
    // The band is in device pixels: at 1.5 DPI its height is 1.5 x 48.
    MainViewport.DpiX = MainViewport.DpiY = 1.5f;
    bar.Relayout(MainViewport);
    // InBand does not need a button or even the bar under the point: x = 10 is far left of the bar
    // and still counts. The window's outer columns, 0 and 1000, do not.
    EXPECT_TRUE(bar.InBand(10, 71));
    EXPECT_FALSE(bar.InBand(10, 72));
    EXPECT_FALSE(bar.InBand(0, 10));
    EXPECT_FALSE(bar.InBand(1000, 10));
}

// The name needs 220 pixels, so the limit is the client width less 220. A bar of just that width
// still fits: 628 - 220 = 408 is not too wide, but 407 is.
TEST_F(ToolbarLayout, TooWideWhenTheBarPassesTheWindowLessTheNameRoom)
{
    struct Case {
        uint32_t clientWidth;
        bool tooWide;
    };
    // 10 buttons: width 8 + 10 x 40 = 408.
    const Case cases[] = {{1000, false}, {628, false}, {627, true}, {300, true}};
    for (const Case& c : cases) {
        window.SetClientPixelSize({c.clientWidth, 600});
        Toolbar bar;
        bar.Init(&window, MainViewport);
        for (int i = 0; i < 10; ++i)
            bar.AddButton(i, L"a.png", L"", true);
        bar.Relayout(MainViewport);
        EXPECT_FLOAT_EQ(bar.Width, 408);
        EXPECT_EQ(bar.WidthLimit, int(c.clientWidth) - 220);
        EXPECT_EQ(bar.TooWide, c.tooWide) << c.clientWidth;
    }
}

// Here the gap is an eighth of the button size, 4. Each button takes 36, so twenty need 4 + 20 x
// 36 = 724, and button k starts at 52 + 4 + 36k.
TEST_F(ToolbarLayout, RoutingToolbarStacksTwentyButtonsBelowTheMainBar)
{
    MainViewport.ToolbarBottom = 52;
    VerticalToolbar bar;
    bar.Init(&window, MainViewport);
    EXPECT_FLOAT_EQ(bar.Gap, 4);
    EXPECT_FLOAT_EQ(bar.Width, 40);
    for (int i = 0; i < 20; ++i)
        bar.AddButton(i, L"RTG_Line", L"Line");
    EXPECT_FLOAT_EQ(bar.Height, 724);
    EXPECT_FLOAT_EQ(bar.Bottom, 52 + 724);
    // A copy, because Relayout writes new positions into the same list. Both sets must match:
    // unlike the horizontal bar, adding alone already gives the final places.
    std::vector<ToolbarButton> added = bar.Buttons;
    bar.Relayout(MainViewport);
    for (int k = 0; k < 20; ++k) {
        const Rect expected{4, float(52 + 4 + 36 * k), 36, float(52 + 4 + 36 * k + 32)};
        ExpectRect(added[k], expected, "added");
        ExpectRect(bar.Buttons[k], expected, "relaid");
    }
    EXPECT_EQ(bar.ButtonAt(20, 52 + 4 + 36 * 3 + 16), 3);
    EXPECT_EQ(bar.ButtonAt(20, 52 + 4 + 36 * 3 + 32), -1);  // the bottom edge
    EXPECT_EQ(bar.ButtonAt(20, 52 + 4 + 36 * 3 + 34), -1);  // the gap
}

using ToolbarSetup = WidgetTest;

// Ids, list positions and the entries of MainToolbarEntries must agree, as the buttons are found
// by using the id as an index. The date field is the one element without an icon.
TEST_F(ToolbarSetup, MainToolbarHasItsTwentyFiveElementsAndTheirIcons)
{
    IconFolder = kSource / "Data" / "Icons" / "Set05";
    // Off here, so the bar must start hidden, which is checked at the end.
    Settings.Toolbars.AlwaysVisible = false;
    Settings.Toolbars.ShowTooltips = true;
    MainViewport.Winds.ShowArrows = true;
    MainViewport.Currents.ShowArrows = true;
    MainViewport.Marks.Show = true;
    MainToolbarInputs in;
    in.gustLayer = true;
    in.currentEntryCount = 1;
    in.currentSelected = true;
    in.anyMarks = true;
    ASSERT_TRUE(InitMainToolbar(&window, in));
    ASSERT_EQ(MainToolbar.Buttons.size(), std::size_t(MainToolbarCount));
    for (int i = 0; i < MainToolbarCount; ++i) {
        const ToolbarButton& b = MainToolbar.Buttons[std::size_t(i)];
        EXPECT_EQ(b.Id, i);
        if (i == MainBtnDateTime) {
            EXPECT_EQ(b.Kind, ToolbarButton::TextField);
            EXPECT_FLOAT_EQ(b.Right - b.Left, 160);
            EXPECT_FLOAT_EQ(b.Bottom - b.Top, 20);
            EXPECT_EQ(b.Caption, L"UTC + 0");
            continue;
        }
        EXPECT_EQ(b.Kind, ToolbarButton::IconButton);
        EXPECT_EQ(std::filesystem::path(b.Source), IconFolder / MainToolbarEntries[i].icon);
        // Fails when a table entry names a picture that the icon set does not have, before a user
        // finds an empty button.
        EXPECT_TRUE(std::filesystem::is_regular_file(b.Source)) << "missing icon " << MainToolbarEntries[i].icon;
        EXPECT_EQ(b.Tooltip, MainToolbarEntries[i].tooltip);
    }
    const int checked[] = {MainBtnWindArrows, MainBtnGusts, MainBtnCurrents, MainBtnMarks};
    for (int i : checked)
        EXPECT_TRUE(MainToolbar.Buttons[std::size_t(i)].Checked) << i;
    EXPECT_FALSE(MainToolbar.Buttons[MainBtnClouds].Checked);
    // Starts hidden because AlwaysVisible is off.
    EXPECT_FALSE(MainToolbar.Shown);
    EXPECT_TRUE(MainToolbar.TooltipsOn);
}

// Currents can be switched on when there is at least one entry, but are shown only if one is
// selected as well; a selection without entries does not count. Marks depend on anyMarks alone.
TEST_F(ToolbarSetup, CurrentAndMarkButtonsFollowWhatThereIsToShow)
{
    struct Case {
        int entries;
        bool selected, anyMarks;
        bool currentsEnabled, currentsChecked, marksEnabled, marksChecked;
    };
    const Case cases[] = {
        {0, false, false, false, false, false, false},  // nothing at all
        {0, true, true, false, false, true, true},
        {3, false, true, true, false, true, true},      // entries, none selected
        {3, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Both flags start as true in each case, to show that the setup writes false back into the
        // viewport when there is nothing to display.
        MainViewport.Currents.ShowArrows = true;
        MainViewport.Marks.Show = true;
        // The toolbar is shared by the whole program, so the buttons of the case before must go
        // first.
        MainToolbar = Toolbar();
        MainToolbarInputs in;
        in.currentEntryCount = c.entries;
        in.currentSelected = c.selected;
        in.anyMarks = c.anyMarks;
        InitMainToolbar(&window, in);
        const ToolbarButton& cur = MainToolbar.Buttons[MainBtnCurrents];
        const ToolbarButton& marks = MainToolbar.Buttons[MainBtnMarks];
        EXPECT_EQ(cur.Enabled, c.currentsEnabled) << c.entries << c.selected;
        EXPECT_EQ(cur.Checked, c.currentsChecked) << c.entries << c.selected;
        EXPECT_EQ(MainViewport.Currents.ShowArrows, c.currentsChecked);
        EXPECT_EQ(marks.Enabled, c.marksEnabled);
        EXPECT_EQ(marks.Checked, c.marksChecked);
        EXPECT_EQ(MainViewport.Marks.Show, c.marksChecked);
    }
}

// The sign stands between spaces and the hours are printed without it, so -3 must not come out as
// UTC + -3.
TEST_F(ToolbarSetup, TimeZoneCaption)
{
    struct Case {
        int hours;
        const wchar_t* caption;
    };
    const Case cases[] = {{0, L"UTC + 0"}, {2, L"UTC + 2"}, {-3, L"UTC - 3"}, {-12, L"UTC - 12"}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeZoneCaption(c.hours), c.caption);
}

// Everything is stacked from the toolbar's bottom at 52: the first bar starts 8 lower at 60, the
// second 5 under the first one's outer edge at 82, and the layers 8 under the second at 100. The
// main toolbar is set up first, since its bottom is where the stack begins.
TEST_F(ToolbarSetup, TimeBarsAreCentredUnderTheMainToolbar)
{
    Settings.Toolbars.AlwaysVisible = true;
    InitMainToolbar(&window, {});
    InitTimeBar(&window);
    EXPECT_EQ(MainViewport.ToolbarBottom, 52);
    EXPECT_EQ(TimeBar.GetRect(), (WidgetRect{100, 60, 900, 74}));
    EXPECT_EQ(TimeBar.GetOuterRect(), (WidgetRect{100, 57, 900, 77}));
    EXPECT_EQ(SecondTimeBar.GetRect(), (WidgetRect{200, 82, 800, 92}));
    EXPECT_EQ(MainViewport.TimeBarBottom, 92);
    EXPECT_FLOAT_EQ(LayerTop, 100);
    EXPECT_TRUE(TimeBar.visible);
    EXPECT_TRUE(SecondTimeBar.visible);
}

// Pictures are loaded without scaling, so a file of the wrong size is noticed here and not hidden
// by a resize while drawing.
TEST_F(ToolbarSetup, EveryBuiltInPictureExistsAndLoadsAtItsSize)
{
    const int registered = RegisterImageFolder(kSource / "Data" / "Images");
    // Four boats and the eye are looked up by name below, so at least five pictures must have been
    // registered.
    EXPECT_GE(registered, 5);
    IconFolder = kSource / "Data" / "Icons" / "Set05";
    ASSERT_TRUE(InitRoutingToolbar(&window));
    ASSERT_EQ(RoutingToolbar.Buttons.size(), std::size_t(RoutingToolbarCount));
    RenderContext rc;
    // The routing bar's icons are files of the icon set, the others
    // registered pictures.
    std::vector<std::tuple<std::wstring, uint32_t, bool>> pictures;
    for (const ToolbarButton& b : RoutingToolbar.Buttons)
        pictures.push_back({b.Source, 32, true});
    for (int i = 0; i < 4; ++i)
        pictures.push_back({L"PNG_Boat" + std::to_wstring(i), 32, false});
    pictures.push_back({L"PNG_Eye", 16, false});
    for (const auto& [name, size, file] : pictures) {
        gfx::Bitmap natural;
        ASSERT_EQ(file ? rc.LoadBitmapFromFileUnscaled(std::filesystem::path(name), natural)
                       : rc.LoadBitmapFromResource(name, 0, 0, natural),
                  gfx::Status::Ok)
            << gfx::ToUtf8(name);
        EXPECT_EQ(natural.PixelSize(), (gfx::SizeU{size, size})) << gfx::ToUtf8(name);
        // A glyph on a transparent ground: both are there.
        EXPECT_EQ(natural.PixelAt(0, 0) >> 24, 0u) << gfx::ToUtf8(name);
        bool opaque = false;
        for (uint32_t y = 0; y < size && !opaque; ++y)
            for (uint32_t x = 0; x < size && !opaque; ++x)
                opaque = natural.PixelAt(x, y) >> 24 == 0xFF;
        EXPECT_TRUE(opaque) << gfx::ToUtf8(name);
    }
}

using ToolbarDrawing = DrawingTest;

// Draw takes the mouse position and returns the index of the button under it, so hover and tooltip
// come from the same call that paints.
TEST_F(ToolbarDrawing, HoverRecoloursTheIconAndShowsItsTooltip)
{
    IconFolder = kSource / "Data" / "Icons" / "Set05";
    Settings.Toolbars.AlwaysVisible = true;
    Settings.Toolbars.ShowTooltips = true;
    Begin(1300, 200);
    InitMainToolbar(&window, {});
    MainToolbar.Relayout(MainViewport);
    // The reference stays good because no button is added after this point.
    const ToolbarButton& first = MainToolbar.Buttons[0];
    const int mx = int(first.Left) + 16, my = int(first.Top) + 16;
    EXPECT_EQ(MainToolbar.Draw(rc, mx, my, MainViewport), 0);
    End();
    // The tooltip box hangs 10 below the button, its colour at its corner.
    EXPECT_EQ(Rgb(uint32_t(first.Left) + 2, uint32_t(first.Bottom) + 11), 0x6A6A6Au);
    // The hovered icon is drawn on the accent colour (15066880 = 0xE5E800 as 0x00BBGGRR).
    EXPECT_TRUE(Close(Rgb(uint32_t(first.Left) + 1, uint32_t(first.Top) + 1), 0x00E8E5u));
}

// The counterpart to the test above: ButtonAt still finds the disabled button, while Draw returns
// -1 and leaves Hovered false.
TEST_F(ToolbarDrawing, DisabledButtonReportsNoHoverAndShowsNoTooltip)
{
    IconFolder = kSource / "Data" / "Icons" / "Set05";
    Settings.Toolbars.ShowTooltips = true;
    Begin(1300, 200);
    InitMainToolbar(&window, {});
    // Set directly, so that the bar is shown whatever the AlwaysVisible setting holds.
    MainToolbar.Shown = true;
    MainToolbar.Buttons[0].Enabled = false;
    const ToolbarButton& first = MainToolbar.Buttons[0];
    const int mx = int(first.Left) + 16, my = int(first.Top) + 16;
    EXPECT_EQ(MainToolbar.ButtonAt(mx, my), 0);
    EXPECT_EQ(MainToolbar.Draw(rc, mx, my, MainViewport), -1);
    End();
    EXPECT_FALSE(MainToolbar.Buttons[0].Hovered);
    // The same spot as in the hover test, where the box would be; it must have kept the white
    // background.
    EXPECT_EQ(Rgb(uint32_t(first.Left) + 2, uint32_t(first.Bottom) + 11), 0xFFFFFFu);
}

// The bar stands at the left edge of the window, so the box opens sideways and not downwards.
TEST_F(ToolbarDrawing, RoutingToolbarTooltipSitsRightOfTheButton)
{
    IconFolder = kSource / "Data" / "Icons" / "Set05";
    Settings.Toolbars.ShowTooltips = true;
    MainViewport.ToolbarBottom = 52;
    Begin(400, 800);
    InitRoutingToolbar(&window);
    const ToolbarButton& b = RoutingToolbar.Buttons[5];
    EXPECT_EQ(RoutingToolbar.Draw(rc, 20, int(b.Top) + 16, MainViewport), 5);
    End();
    // One pixel inside the box and two just outside it. They fix its left edge between 8 and 11
    // right of the button, and its top between 4 and 7 below the button's top.
    EXPECT_EQ(Rgb(uint32_t(b.Right) + 11, uint32_t(b.Top) + 7), 0x6A6A6Au);
    EXPECT_EQ(Rgb(uint32_t(b.Right) + 8, uint32_t(b.Top) + 7), 0xFFFFFFu);
    EXPECT_EQ(Rgb(uint32_t(b.Right) + 11, uint32_t(b.Top) + 4), 0xFFFFFFu);
}

// The mouse is at -1, -1, over no button, so the reference picture contains neither a hover colour
// nor a tooltip.
TEST_F(ToolbarDrawing, MainToolbarGolden)
{
    IconFolder = kSource / "Data" / "Icons" / "Set05";
    Settings.Toolbars.AlwaysVisible = true;
    MainViewport.Winds.ShowArrows = true;
    Begin(1200, 64, 0x00604020);
    InitMainToolbar(&window, {0, false, 1, true, true});
    MainToolbar.Relayout(MainViewport);
    // A fixed text keeps the picture the same from run to run.
    MainToolbar.Buttons[MainBtnDateTime].SetFieldText(L"05/03 09:07");
    MainToolbar.Draw(rc, -1, -1, MainViewport);
    End();
    ExpectMatchesGolden(rc.Target.TargetBitmap(), "main_toolbar");
}

} // namespace

namespace {

using namespace widgets_test;

// Adds a public reader for drawn pixels, which come as 0xRRGGBB, while the theme colours in the
// viewport are 0x00BBGGRR.
class ThemedToolbarTest : public DrawingTest {
public:
    uint32_t Pixel(uint32_t x, uint32_t y) const { return Rgb(x, y); }
};

// The bar with three buttons is 8 + 3 x 40 = 128 wide. A window of 1000 leaves 780 for it and the
// name is drawn; one of 300 leaves only 80, so the bar counts as too wide and the name is dropped.
TEST_F(ThemedToolbarTest, ThemeBandFallsBackToItsColourAndTheNameNeedsRoom)
{
    TempHome home;
    MainViewport.Theme = true;
    MainViewport.ThemesFolder = home.path().wstring();
    // The themes folder is empty, so no picture has this name and the band must be filled with
    // TbBckgrd instead.
    MainViewport.Headband = L"Missing";
    MainViewport.TbBckgrd = 0x000000FF;  // red
    MainViewport.BtnDesign = 0x00FF0000;
    MainViewport.Borderless = true;
    struct Case {
        uint32_t width;
        bool name;
    };
    for (const Case& c : {Case{1000, true}, Case{300, false}}) {
        Begin(c.width, 60);
        Toolbar bar;
        bar.Init(&window, MainViewport);
        for (int i = 0; i < 3; ++i)
            bar.AddButton(i, (kSource / "Data" / "Icons" / "Set05" / "Wave.png").wstring(), L"", true);
        bar.Relayout(MainViewport);
        bar.Draw(rc, -1, -1, MainViewport);
        End();
        EXPECT_EQ(bar.TooWide, !c.name);
        // Both points lie far from the buttons, near the right and left ends of the window. They
        // show that the colour fills the full width and nearly the whole height of 48.
        EXPECT_EQ(Pixel(c.width - 3, 3), 0xFF0000u) << "the band spans the window";
        EXPECT_EQ(Pixel(5, 45), 0xFF0000u);
        bool white = false;  // the program's name, in white on a theme
        for (uint32_t y = 5; y < 45 && !white; ++y)
            for (uint32_t x = 15; x < 140 && !white; ++x)
                white = Pixel(x, y) == 0xFFFFFFu;
        EXPECT_EQ(white, c.name) << c.width;
        // The icons' dark parts take the theme's design colour.
        const ToolbarButton& b = bar.Buttons[1];
        bool blue = false;
        for (uint32_t y = uint32_t(b.Top); y < uint32_t(b.Bottom) && !blue; ++y)
            for (uint32_t x = uint32_t(b.Left); x < uint32_t(b.Right) && !blue; ++x)
                blue = (Pixel(x, y) & 0xFF) > 0xB0 && (Pixel(x, y) >> 8) < 0x2020;
        EXPECT_TRUE(blue);
    }

    // With its picture the band is tiled from it.
    gfx::Bitmap tile = gfx::Bitmap::Create({4, 4});
    {
        // The canvas lives in a block of its own, so it is gone before the bitmap is written to
        // disk.
        gfx::Canvas c(tile);
        c.BeginDraw();
        c.Clear(gfx::Color::FromRgb(0x00FF00));
        c.EndDraw();
    }
    // The headband setting is the file's name without the extension.
    ASSERT_EQ(tile.WritePng(home.path() / "Band.png"), gfx::Status::Ok);
    MainViewport.Headband = L"Band";
    Begin(1000, 60);
    Toolbar bar;
    bar.Init(&window, MainViewport);
    bar.Relayout(MainViewport);
    bar.Draw(rc, -1, -1, MainViewport);
    End();
    // Green here shows that the picture wins over TbBckgrd, which is still red. A bar without
    // buttons draws the full band as well.
    EXPECT_EQ(Pixel(997, 3), 0x00FF00u);
    // Drops the picture loaded for the band, which leaves BandBitmap empty.
    bar.ReleaseBackground();
    EXPECT_FALSE(bar.BandBitmap);
}

} // namespace
