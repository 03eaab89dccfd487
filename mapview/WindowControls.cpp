/*
 * Draws the controls and indicators that lie over the map, reading global state such as the
 * viewport, the toolbars, the live-input flags and the MapSources callbacks. What the mouse
 * handling needs afterwards goes back into globals: the button rectangles, the right edge of the
 * button row, the radius of the touch switch and the cleared caption hover flags. The transform
 * and the antialias mode belong to the shared render target, so a function that changes one of
 * them restores it before it ends. Positions are worked out afresh on every draw, so a moved panel
 * or a resized window needs no extra notification.
 */
#include "mapview/WindowControls.h"

#include "shellstate/ShellState.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "core/WindColorScale.h"
#include "mapview/RenderFrame.h"
#include "render/DpiScale.h"
#include "render/ItemPanel.h"
#include "render/LegendPanels.h"
#include "render/RenderContext.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/VerticalToolbar.h"

#include <algorithm>
#include <cstdio>

std::vector<BoatDisplayButton> BoatDisplayButtons;
float ScaleBarRight = 0.0f;

namespace {

// One receiving input of the two is enough to count as live; LiveMode is a separate switch and is
// tested beside this where it matters.
bool Live() { return NmeaReceiving[0] || NmeaReceiving[1]; }
float MapBottom() { return CurrentFrame.dips.bottom - StatusStripHeight; }

// The left edge of the scale box: right of the routing bar when the bar
// reaches down into the box's row (a short window), and right of every
// shown panel that the box would cover there (the Routings panel at the
// bottom left).
float ScaleBarLeft(float mapBottom)
{
    // Zero is the window's left edge and stays the answer when nothing reaches into the box's row,
    // the 20 DIP above mapBottom.
    float left = 0.0f;
    const VerticalToolbar& bar = RoutingToolbar;
    if (bar.Shown && !bar.Buttons.empty() && bar.Bottom > mapBottom - 20.0f)
        left = bar.Right + 2.0f;
    // Moving past one panel can push the box onto another that was already checked, so the scan
    // repeats until a full pass moves nothing. With panels spanning 0 to 120 and 130 to 200, left
    // goes to 122, where the box would end at 207 and touch the second panel, and then to 202. It
    // must end: a move needs r.right + 2 to be greater than left and then makes them equal, so
    // left only grows and no panel moves the box twice.
    for (bool moved = true; moved;) {
        moved = false;
        for (const ItemPanel* p : LegendPanels) {
            if (!p || !p->visible)
                continue;
            const gfx::RectF& r = p->panelRect;
            // The box is 85 DIP wide and 20 high; this is a plain rectangle overlap test, with the
            // 2 DIP gap counted on the panel's right side.
            if (r.bottom > mapBottom - 20.0f && r.top < mapBottom && r.left < left + 85.0f && r.right + 2.0f > left) {
                left = r.right + 2.0f;
                moved = true;
            }
        }
    }
    return left;
}

// An arrow 50 DIP long with its tip up and its middle at the origin, so that a rotation turns it
// on the spot. It is built on the first call and reused.
const gfx::PathGeometry& TrueWindArrowGeometry()
{
    static const gfx::PointF points[] = {{0, -25}, {8, -9}, {4, -9}, {4, 25}, {-4, 25}, {-4, -9}, {-8, -9}};
    static const gfx::PathGeometry arrow = gfx::PathGeometry::Polygon(points);
    return arrow;
}

} // namespace

std::string ScaleBarText(double viewWidthMetres, int clientWidthPixels)
{
    // The negated comparison also turns away a NaN width, which a plain "less than zero" test
    // would let through.
    if (clientWidthPixels <= 0 || !(viewWidthMetres >= 0.0))
        return {};
    // The ground distance covered by 65 units of the window's width. A view of 20000 m over 1000
    // pixels gives 1300 m, which prints as "0.7 NM"; the last limit, 18520 m, is ten nautical
    // miles, from where the decimal is dropped.
    const double d = viewWidthMetres * 65.0 / clientWidthPixels;
    char text[64] = {};
    if (d < 1000.0)
        std::snprintf(text, sizeof text, "%.0f m", d);
    else if (d < 18520.0)
        std::snprintf(text, sizeof text, "%.1f NM", d / 1852.0);
    else
        std::snprintf(text, sizeof text, "%.0f NM", d / 1852.0);
    return text;
}

void DrawTrueWindArrow(RenderContext& rc)
{
    double twd = 0, tws = 0;
    // Nothing is drawn when no wind source is set or the source reports no value; twd and tws are
    // used only after it returned true.
    if (!MapSources.trueWind || !MapSources.trueWind(twd, tws))
        return;
    // The arrow hangs below the lowest bar at the top: the time bar while the main toolbar is
    // shown, else the toolbar's own bottom edge.
    const float b = MainToolbar.Shown ? float(TimeBar.GetRect().bottom) : MainToolbar.Bottom;
    // ClientWidth is in pixels and drawing is in DIP, so the scale is divided out: 1920 pixels at
    // 1.5 put the centre at 640. A scale not yet set counts as 1, which avoids a division by zero.
    const float sx = DpiScale.x > 0.0f ? DpiScale.x : 1.0f;
    const float centreX = float(MainViewport.ClientWidth) / sx / 2.0f;
    // twd is where the wind comes from, so half a turn is added to point the arrow downwind: 270
    // gives 450 degrees, a quarter turn, and the tip points right. The rotation must come before
    // the translation, or the arrow would swing around the window's corner. With its half length
    // of 25, the 30 DIP offset keeps it clear of the bar.
    rc.Target.SetTransform(gfx::Matrix3x2::Rotation(float(twd + 180.0)) *
                           gfx::Matrix3x2::Translation(centreX, b + 30.0f));
    const gfx::PathGeometry& arrow = TrueWindArrowGeometry();
    if (!rc.ScaleBrushes.empty()) {
        const int interval = WindColorInterval > 0 ? WindColorInterval : 3;
        const int last = int(rc.ScaleBrushes.size()) - 1;
        // One brush per interval of wind speed: 14 at an interval of 3 truncates to index 4.
        // Speeds beyond the scale take the last brush. Without any brushes only the outline is
        // drawn.
        const int index = std::clamp(int(tws / interval), 0, last);
        rc.Target.FillGeometry(arrow, rc.ScaleBrushes[std::size_t(index)]);
    }
    rc.Target.DrawGeometry(arrow, rc.Black, 2.0f);
    rc.Target.SetTransform(gfx::Matrix3x2::Identity());
}

void DrawScaleBar(RenderContext& rc)
{
    const float m = MapBottom();
    const float left = ScaleBarLeft(m);
    gfx::TextFormat format = rc.TextShell12;
    format.SetTextAlignment(gfx::TextAlignment::Center);
    // Type 1 is the ratio in a framed box, type 0 the graphic bar; any other value draws neither.
    // The button row below keeps its place even when the scale is hidden.
    if (MainViewport.ShowScale) {
        if (MainViewport.TypeOfScale == 1) {
            char text[64] = {};
            std::snprintf(text, sizeof text, "1 : %.0f", MainViewport.ScaleDenominator);
            gfx::TextLayout layout;
            if (gfx::Succeeded(gfx::TextLayout::Create(std::string_view(text), format, 80, 20, layout))) {
                const gfx::RectF box{left, m - 20.0f, left + 85.0f, m};
                rc.Target.FillRectangle(box, rc.Theme(ThemeSlotId::ToolbarsBackground));
                rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
                rc.Target.DrawRectangle(box, rc.Gray, 1.0f);
                rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
                rc.Target.DrawTextLayout({left, m - 18.0f}, layout, rc.Black);
            }
        } else if (MainViewport.TypeOfScale == 0) {
            // The bar runs from left + 10 to left + 75, and these 65 DIP are the length
            // ScaleBarText computes for; change both together.
            rc.Target.DrawLine({left + 10, m - 3}, {left + 75, m - 3}, rc.Black, 2.0f);
            rc.Target.DrawLine({left + 10, m - 3}, {left + 10, m - 8}, rc.Black, 2.0f);
            rc.Target.DrawLine({left + 75, m - 3}, {left + 75, m - 8}, rc.Black, 2.0f);
            const std::string text = ScaleBarText(MainViewport.ViewWidthMetres, MainViewport.ClientWidth);
            rc.Target.DrawText(text, format, {left, m - 19.0f, left + 80.0f, m + 1.0f}, rc.Black);
        }
    }
    // Cleared before the live test, so that no rectangles of an earlier draw stay behind once the
    // input stops.
    BoatDisplayButtons.clear();
    if (!Live())
        return;
    // The boat display buttons, from 2 DIP right of the scale box.
    const LanguageStrings& lang = LanguageTable;
    float x = left + 87.0f;
    // Appends a button at x and then moves x on; each advance is the width plus a 2 DIP gap. With
    // left at 0 the schema row starts at 87 and its fourth button ends at 333.
    auto add = [&](float width, std::wstring text, bool on, float advance) {
        BoatDisplayButtons.push_back({{x, m - 20.0f, x + width, m}, std::move(text), on});
        x += advance;
    };
    // Hover flags are matched to buttons by position, so adding or reordering entries here changes
    // which flag belongs to which button. Buttons passed a fixed false are plain commands and
    // light up only under the mouse.
    if (MainViewport.Boat.SchemaDisplay) {
        add(60, lang.Wide(296), false, 62);
        add(60, lang.Wide(135), MainViewport.Boat.ShowPolar, 62);
        add(60, L"VMG", VmgPanelShown, 62);
        add(60, L"Reset", false, 62);
    } else {
        add(60, lang.Wide(297), false, 62);
        for (int minutes : {15, 30, 45, 60})
            add(50, std::to_wstring(minutes) + UnitSuffix2, MainViewport.Boat.LengthArrow == minutes, 52);
        add(50, L"Trace", MainViewport.Boat.ShowTrace, 52);
    }
    for (std::size_t i = 0; i < BoatDisplayButtons.size(); ++i) {
        const BoatDisplayButton& b = BoatDisplayButtons[i];
        // The hover list is sized elsewhere and may be shorter than the row just built, for
        // instance after a switch between the two sets; a missing flag counts as not hovered.
        const bool hovered = i < BoatDisplayButtonHover.size() && BoatDisplayButtonHover[i];
        rc.Target.FillRectangle(b.rect, (b.on || hovered) ? rc.Theme(ThemeSlotId::ToolbarsButton)
                                                          : rc.Theme(ThemeSlotId::ToolbarsBackground));
        rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        rc.Target.DrawRectangle(b.rect, rc.Gray, 1.0f);
        rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
        rc.Target.DrawText(b.text, format, b.rect, hovered ? rc.White : rc.Black);
        ScaleBarRight = b.rect.right;
    }
}

void DrawPlaybackControls(RenderContext& rc)
{
    const int points = MapSources.trackPointCount ? MapSources.trackPointCount() : 0;
    const bool animation = MapSources.animationRunning && MapSources.animationRunning();
    // Playback has no place while the toolbar is hidden, while the animation runs, or while live
    // input is being followed; LiveMode without any input does not hide it. A single uniform wind
    // leaves nothing to play unless there is a track.
    if (!MainToolbar.Shown || animation || (Live() && LiveMode) || (CurrentRoutingConfig.UniqueWind && points == 0))
        return;
    // The shapes are built on first use, and all of them again if one is missing.
    if (!rc.ArrowHeadLeft || !rc.ArrowHeadRight || !rc.ArrowHeadRightLarge || !rc.ArrowBar)
        rc.BuildArrowHeadGeometries();
    const RectF4& minus = PlaybackControls[0];
    const RectF4& play = PlaybackControls[1];
    const RectF4& plus = PlaybackControls[2];
    const int selected = SelectedTrackPointNow();
    // A selected index outside the track is treated like no selection, so an index left from a
    // longer track does no harm here.
    const bool noPoint = points == 0 || selected < 0 || selected >= points;
    auto rect = [](const RectF4& r) { return gfx::RectF{r.left, r.top, r.right, r.bottom}; };
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    const gfx::Brush& background = rc.Theme(ThemeSlotId::ToolbarsBackground);
    if (noPoint) {
        rc.Target.FillRectangle(rect(minus), background);
        rc.Target.FillRectangle(rect(plus), background);
    }
    rc.Target.FillRectangle(rect(play), background);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    // The row's middle is taken from the minus button and used for all three, which relies on them
    // sharing one height.
    const float c = (minus.top + minus.bottom) / 2.0f;
    // The margin that centres a 12 DIP wide double arrow: a button 28 wide leaves 8 on each side.
    const float a = (minus.right - minus.left - 12.0f) / 2.0f;
    // Leaves its translation set on the target, so rectangles have to be filled before the first
    // call and the identity is restored at the end.
    auto at = [&](const gfx::PathGeometry& g, float x) {
        rc.Target.SetTransform(gfx::Matrix3x2::Translation(x, c));
        rc.Target.FillGeometry(g, rc.Gray);
    };
    if (noPoint) {
        at(rc.ArrowHeadLeft, minus.left + a + 6.0f);
        at(rc.ArrowHeadLeft, minus.left + a + 12.0f);
        at(rc.ArrowHeadRight, plus.left + a);
        at(rc.ArrowHeadRight, plus.left + a + 6.0f);
    }
    // Two bars make the pause sign while the film flag is set; otherwise the single large head
    // invites to play.
    if (FilmButtonFlags[0]) {
        at(rc.ArrowBar, play.left + 7.0f);
        at(rc.ArrowBar, play.left + 13.0f);
    } else {
        at(rc.ArrowHeadRightLarge, play.left + 7.0f);
    }
    rc.Target.SetTransform(gfx::Matrix3x2::Identity());
}

void DrawLiveIndicator(RenderContext& rc)
{
    // Orange remains when input arrives but LiveMode is off. No input at all gives red whatever
    // LiveMode says, and in LiveMode the lighter green marks that the live layers are off.
    const gfx::Brush* fill = &rc.Orange;
    if (!Live())
        fill = &rc.Red;
    else if (LiveMode)
        fill = LiveLayersOff ? &rc.LightGreen : &rc.Green;
    const gfx::EllipseF e{{LiveButton.x, LiveButton.y}, LiveButton.radius, LiveButton.radius};
    rc.Target.FillEllipse(e, *fill);
    rc.Target.DrawEllipse(e, rc.Theme(ThemeSlotId::ToolbarsBackground), 3.0f);
    if (SimulationRunning) {
        gfx::RectF box{e.center.x - e.radiusX, e.center.y - e.radiusY - 2.0f, e.center.x + e.radiusX,
                       e.center.y + e.radiusY};
        gfx::TextFormat format = rc.TextShell16;
        // On a scaled display the larger font is used, and the box is shifted to suit it.
        if (DpiScale.x != 1.0f) {
            box.left += 5.0f;
            box.top -= 1.0f;
            format = rc.TextShell18;
        }
        format.SetTextAlignment(gfx::TextAlignment::Center);
        rc.Target.DrawText(std::wstring_view(L"S"), format, box, rc.White);
    }
}

void DrawCaptionButtons(RenderContext& rc)
{
    if (!MainViewport.Borderless || !MainToolbar.Shown)
        return;
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    // The order is fixed by index: 0 minimise, 1 maximise, 2 close, which alone turns red under
    // the mouse.
    for (int i = 0; i < 3; ++i) {
        const RectF4& r = CaptionButtonRects[std::size_t(i)];
        const bool hovered = CaptionButtonHover[std::size_t(i)];
        if (hovered)
            rc.Target.FillRectangle({r.left, r.top, r.right, r.bottom}, i == 2 ? rc.Red : rc.Gray);
        // White is needed on the hover fill, and also without hover when Theme is set.
        const gfx::Brush& pen = (hovered || MainViewport.Theme) ? rc.White : rc.Black;
        const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
        if (i == 0)
            rc.Target.DrawLine({cx - 5, cy}, {cx + 5, cy}, pen, 1.0f);
        else if (i == 1)
            rc.Target.DrawRectangle({cx - 5, cy - 5, cx + 5, cy + 5}, pen, 1.0f);
        else {
            rc.Target.DrawLine({cx - 5, cy - 5}, {cx + 5, cy + 5}, pen, 1.0f);
            rc.Target.DrawLine({cx - 5, cy + 5}, {cx + 5, cy - 5}, pen, 1.0f);
        }
        CaptionButtonHover[std::size_t(i)] = false;  // the mouse handler sets it again
    }
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}

void DrawTabletMarkers(RenderContext& rc)
{
    if (!MainViewport.TouchScreen.SwitchVisible)
        return;
    const int size = MainViewport.SizeButtons > 0 ? MainViewport.SizeButtons : 32;
    // Published on every draw, so it follows a changed button size. At 32 the radius is 22.4, just
    // under the 22.6 from the centre to a corner of the picture, so the circle nearly encloses it.
    TouchPadRadius = {0.7f * float(size), 0.7f * float(size)};
    const gfx::EllipseF e{{Settings.TouchScreen.X, Settings.TouchScreen.Y}, TouchPadRadius[0], TouchPadRadius[1]};
    const gfx::Brush button = gfx::Brush::Solid(gfx::Color::FromColorRef(uint32_t(Settings.Toolbars.Button)));
    rc.Target.FillEllipse(e, button);
    rc.Target.DrawEllipse(e, rc.Black, 1.0f);
    static gfx::Bitmap tablet[2];  // loaded once, kept for the program's life
    // One picture per mode, loaded at the size in force at that moment; after a size change the
    // same picture is stretched into the new rectangle. If loading leaves it empty, the circle
    // still shows and the next draw tries again.
    gfx::Bitmap& picture = tablet[TouchScreenMode ? 1 : 0];
    if (!picture)
        rc.LoadBitmapFromResource(TouchScreenMode ? L"Tablet300" : L"Tablet100", uint32_t(size), uint32_t(size),
                                  picture);
    if (picture) {
        const float half = float(size) / 2.0f;
        rc.Target.DrawBitmap(picture, {Settings.TouchScreen.X - half, Settings.TouchScreen.Y - half, Settings.TouchScreen.X + half,
                                       Settings.TouchScreen.Y + half});
    }
}

void DrawNightFilter(RenderContext& rc)
{
    if (!MainViewport.NightMode)
        return;
    const float b = MainViewport.Borderless ? float(CurrentFrame.pixels.bottom) : float(MainViewport.ClientHeight);
    // A fill in the night colour at OpacityNight; it tints only what is already on the target, so
    // anything drawn later keeps its full brightness.
    const gfx::Brush night =
        gfx::Brush::Solid(gfx::Color::FromColorRef(uint32_t(Settings.Windows.ColorNight)), MainViewport.OpacityNight);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.FillRectangle({0, 0, float(CurrentFrame.pixels.right), b}, night);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}
