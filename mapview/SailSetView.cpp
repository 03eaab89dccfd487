/*
 * Draws the sail set editor and finds the chart cell under a point. Both build their geometry with
 * DiscOf, so what is hovered and what is drawn agree as long as they get the same size. Drawing
 * also acts: it publishes the button rectangles and, while PolarGridClick is set, writes the
 * selected sail into the set before the chart is painted, so the new colour shows in the same
 * frame. The left half mirrors the chart with the wind actually met, and needs live input.
 */
#include "mapview/SailSetView.h"

#include "core/LanguageTable.h"
#include "core/NavData.h"
#include "mapview/RenderFrame.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"
#include "routing/SailSet.h"
#include "shellstate/ShellState.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Maps speed and angle to the screen, with 36 knots on the rim at R.
struct Disc {
    float cx, cy, R;
    // Angles run clockwise from the right because y grows downwards; callers add 270 to a wind
    // angle so that 0 points up. With R = 360, 18 knots at 270 degrees lies 180 above the centre.
    gfx::PointF At(double screenDegrees, double knots) const
    {
        const double r = knots * R / 36.0;
        return {float(cx + std::cos(screenDegrees * kDeg) * r), float(cy + std::sin(screenDegrees * kDeg) * r)};
    }
    // The annular sector between two screen angles and two speeds.
    gfx::PathGeometry Sector(double a0, double a1, double s0, double s1) const
    {
        // The outer arc forwards, then the inner arc backwards, makes one closed outline. With
        // about one step per degree, a 5-degree cell has 12 points. At least one step keeps the
        // division defined, and the angles may also run downwards, as the mirrored half needs.
        std::vector<gfx::PointF> points;
        const int steps = std::max(1, int(std::ceil(std::fabs(a1 - a0))));
        for (int i = 0; i <= steps; ++i)
            points.push_back(At(a0 + (a1 - a0) * i / steps, s1));
        for (int i = steps; i >= 0; --i)
            points.push_back(At(a0 + (a1 - a0) * i / steps, s0));
        return gfx::PathGeometry::Polygon(points);
    }
};

// The radius follows the height alone: a height of 800 gives 340.
Disc DiscOf(float width, float height) { return {width / 2.0f, height / 2.0f, 0.85f * height / 2.0f}; }

gfx::TextFormat Centred(const gfx::TextFormat& format)
{
    gfx::TextFormat f = format;
    f.SetTextAlignment(gfx::TextAlignment::Center);
    f.SetParagraphAlignment(gfx::ParagraphAlignment::Center);
    return f;
}

// The edges count as outside.
bool Inside(const gfx::RectF& r, float x, float y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

RectF4 Rect4(const gfx::RectF& r) { return {r.left, r.top, r.right, r.bottom}; }

} // namespace

bool SailSetCellAt(float width, float height, float x, float y, float& twa, float& tws)
{
    const Disc d = DiscOf(width, height);
    const double dx = x - d.cx, dy = y - d.cy, distance = std::hypot(dx, dy);
    // The vertical axis and the rim are off the chart; twa and tws are then left untouched.
    if (!(dx > 0.0) || !(distance < d.R))
        return false;
    // Undoes the 270-degree offset of the drawing. A point straight right of the centre has angle
    // 0, which becomes -270 and, after one turn, 90. Right of the axis the result lies between 0
    // and 180.
    double a = std::atan2(dy, dx) / kDeg - 270.0;
    while (a < 0.0)
        a += 360.0;
    while (a >= 360.0)
        a -= 360.0;
    twa = float(a);
    // The inverse of Disc::At: half the radius is 18 knots. Speeds below 4 are reported too, so
    // the caller must treat the empty centre itself.
    tws = float(distance * 36.0 / d.R);
    return true;
}

void DrawSailSetView(RenderContext& rc, const SailSetViewInput& in)
{
    gfx::Canvas& c = rc.Target;
    const float W = CurrentFrame.dips.right - CurrentFrame.dips.left;
    const float H = CurrentFrame.dips.bottom - CurrentFrame.dips.top;
    const Disc d = DiscOf(W, H);
    const float mx = in.mouseX, my = in.mouseY;
    SailSet* set = in.sails;
    const gfx::Brush& highlight = rc.Theme(ThemeSlotId::ToolbarsButton);
    const gfx::TextFormat title = Centred(rc.TextShell16Bold), legend = Centred(rc.TextShell14),
                          hover = Centred(rc.TextShell12), angles = Centred(rc.TextShell11);

    // 1, 2. Title and close button.
    if (set)
        c.DrawText(std::string_view(set->name), title, {W / 2 - 300, 10, W / 2 + 300, 40}, rc.Black);
    PolarViewRects& published = PolarViewButtons;
    published.close = {W - 16, 16, 8};
    c.FillEllipse({{W - 16, 16}, 8, 8}, rc.Red);
    c.DrawLine({W - 20, 12}, {W - 12, 20}, rc.White, 1.0f);
    c.DrawLine({W - 12, 12}, {W - 20, 20}, rc.White, 1.0f);

    // 3-5. Legend, the box below it, the command buttons.
    published.sails.clear();
    // Shared by the legend and the box below it: three sails stand at 40, 66 and 92, and the add
    // button follows at 118.
    float y = 40.0f;
    {
        AliasedScope aliased(c);
        const int count = set ? int(set->configs.size()) : 0;
        for (int i = 0; i < count; ++i, y += 26.0f) {
            const SailConfig& sail = set->configs[std::size_t(i)];
            const gfx::RectF colourBox{W - 180, y, W - 160, y + 20}, nameBox{W - 150, y, W - 50, y + 20};
            c.FillRectangle(colourBox, ColorRefBrush(sail.colour));
            c.DrawRectangle(colourBox, rc.Black, 1.0f);
            const bool selected = i == SelectedSail;
            if (selected || Inside(nameBox, mx, my))
                c.FillRectangle(nameBox, highlight);
            c.DrawRectangle(nameBox, rc.Black, selected ? 3.0f : 1.0f);
            c.DrawText(std::wstring_view(L" " + sail.name), legend, nameBox, rc.Black);
            // Pushed in the order of the configs, so a rectangle's position in the list is the
            // sail's index.
            published.sails.push_back(Rect4(nameBox));
        }
        // Draws and publishes the same box, so a button's click area cannot drift from its
        // picture.
        auto button = [&](const gfx::RectF& box, int entry, RectF4& out) {
            if (Inside(box, mx, my))
                c.FillRectangle(box, highlight);
            c.DrawRectangle(box, rc.Black, 1.0f);
            c.DrawText(std::wstring_view(LanguageTable.Wide(entry)), legend, box, rc.Black);
            out = Rect4(box);
        };
        button({W - 150, y, W - 50, y + 20}, 983, published.addSail);
        button({40, 40, 190, 60}, 984, published.defaults);
        button({40, 68, 190, 88}, 985, published.load);
        button({40, 96, 190, 116}, 37, published.saveAs);
        button({40, 124, 190, 144}, 576, published.save);
    }

    // 6. The cell under the pointer, painted while a press lasts.
    float twa = 0, tws = 0;
    const bool hovering = SailSetCellAt(W, H, mx, my, twa, tws);
    int a0 = 0, s0 = 0;
    if (hovering) {
        // The flag is cleared further down once Ctrl is up, so a plain press paints during a
        // single frame, while holding Ctrl paints the cells the pointer passes.
        if (PolarGridClick && set) {
            // SelectedSail may name no entry of this set, so it is checked before indexing.
            const bool valid = SelectedSail >= 0 && SelectedSail < int(set->configs.size());
            set->SetSail(twa, tws, valid ? set->configs[std::size_t(SelectedSail)].name : std::wstring());
        }
        // Rounds down to the cell's lower edges: 47.3 degrees and 12.8 knots give 45 to 50 and 12
        // to 13. Anything under 4 knots reads as 3 to 4.
        a0 = 5 * int(std::floor(twa / 5.0f));
        s0 = tws < 4.0f ? 3 : int(std::floor(tws));
        char text[96];
        std::snprintf(text, sizeof text, "TWA [%d\u00b0 - %d\u00b0]  :  TWS [%d kt - %d kt]", a0, a0 + 5, s0, s0 + 1);
        c.DrawText(std::string_view(text), hover, {W / 2 - 150, H - 28, W / 2 + 150, H - 10}, rc.Black);
    }

    // 8. The chart, then the hovered cell's outline (none below 4 kt).
    if (set)
        for (int i = 4; i <= 35; ++i)
            for (int a = 0; a <= 175; a += 5)
                if (const std::wstring* sail = set->FindSail(float(a) + 2.5f, float(i) + 0.5f)) {
                    // The set was asked for the middle of the cell, clear of its borders. A sail
                    // without an entry in `colours` leaves the cell blank.
                    const auto colour = set->colours.find(*sail);
                    if (colour != set->colours.end())
                        c.FillGeometry(d.Sector(a + 270.0, a + 275.0, i, i + 1), ColorRefBrush(colour->second));
                }
    if (hovering && tws >= 4.0f)
        c.DrawGeometry(d.Sector(a0 + 270.0, a0 + 275.0, s0, s0 + 1), rc.Black, 2.0f);

    // 7, 9. Painting goes on only while Ctrl is held.
    if (!in.ctrlDown)
        PolarGridClick = false;

    // 10. Grid and angle labels.
    for (int j = 4; j <= 36; ++j)
        c.DrawEllipse({{d.cx, d.cy}, j * d.R / 36.0f, j * d.R / 36.0f}, rc.LightSlateGray, 1.0f);
    for (int a = 0; a <= 180; a += 5) {
        // The spokes begin at 4 knots, where the cells do, and leave the centre open.
        c.DrawLine(d.At(a + 270.0, 4.0), d.At(a + 270.0, 36.0), rc.LightSlateGray, 1.0f);
        // At takes knots, so the 15 units beyond the rim are converted: with R = 360 they are 1.5
        // knots.
        const gfx::PointF p = d.At(a + 270.0, 36.0 + 15.0 * 36.0 / d.R);
        char label[16];
        std::snprintf(label, sizeof label, "%3d\u00b0", a);
        c.DrawText(std::string_view(label), angles, {p.x - 15, p.y - 8, p.x + 15, p.y + 8}, rc.Black);
    }

    // 11. What the boat met, mirrored on the left half, and the present wind.
    if (!in.live)
        return;
    if (set && in.windSpeedByAngle)
        for (const auto& [angle, speed] : *in.windSpeedByAngle) {
            // The key is the lower edge of a 5-degree cell, looked up at its middle like the right
            // half. Subtracting it from 270 mirrors it: 90 becomes 180, straight left.
            const std::wstring* sail = set->FindSail(float(angle) + 2.5f, float(speed) + 0.5f);
            // A missing sail and a missing colour both end as end(), so one test covers them.
            const auto colour = sail ? set->colours.find(*sail) : set->colours.end();
            if (colour != set->colours.end())
                c.FillGeometry(d.Sector(270.0 - angle, 270.0 - angle - 5.0, speed, speed + 1.0),
                               ColorRefBrush(colour->second));
        }
    c.DrawText(std::wstring_view(LanguageTable.Wide(989)), title,
               {W / 2 - d.R - 190, H / 2 - 10, W / 2 - d.R - 40, H / 2 + 10}, rc.Black);
    // Angle and speed are both needed to place the mark.
    if (in.own && in.own->cSWA.valid && in.own->cSWS.valid) {
        c.DrawText(std::wstring_view(LanguageTable.Wide(794)), title,
                   {W / 2 + d.R + 40, H / 2 - 10, W / 2 + d.R + 190, H / 2 + 10}, rc.Black);
        const double screen = 270.0 - in.own->cSWA.value, knots = in.own->cSWS.value;
        const gfx::PointF p = d.At(screen, knots);
        c.DrawEllipse({p, 10, 10}, rc.Black, 2.0f);
        const double ring = 10.0 * 36.0 / d.R;  // the circle's radius in knots along the line
        // The line is broken around the circle so that its inside stays clear. Each part is
        // dropped when the circle already reaches the centre or the rim.
        if (knots - ring > 0.0)
            c.DrawLine({d.cx, d.cy}, d.At(screen, knots - ring), rc.Black, 2.0f);
        if (knots + ring < 36.0)
            c.DrawLine(d.At(screen, knots + ring), d.At(screen, 36.0), rc.Black, 2.0f);
    }
}
