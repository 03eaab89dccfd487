/*
 * Turns a man-overboard event into texts and draws them: two crossed rings on the map, joined by a
 * dashed line, and a 360 x 120 DIP panel of six cells. DrawMobPanel has MakeMobTexts build the
 * strings, then passes each one through Layout to measure it and places it in its cell from the
 * measured size. One TextLayout is reused for the whole panel, so each text has to be drawn before
 * the next is laid out.
 */
#include "mapview/MobPanel.h"

#include "core/FixedPositionText.h"
#include "core/LanguageTable.h"
#include "core/NavMath.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/TimeScaleBar.h"
#include "render/WidgetDrawing.h"
#include "shellstate/ShellState.h"

#include <cstdio>

namespace {

std::string Printf(const char* format, auto... values)
{
    // A result longer than 63 characters is cut, not overrun, because snprintf is given the
    // buffer's size.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

void Marker(RenderContext& rc, LonLat p, const gfx::Brush& brush, const gfx::StrokeStyle& style, gfx::PointF& at,
            bool& shown)
{
    // The screen point and the visibility go back to the caller, which joins the two markers and
    // reads a point only when its flag is true.
    shown = MainViewport.PointToScreen(p, at.x, at.y);
    if (!shown) return;
    rc.Target.DrawLine({at.x - 7, at.y - 7}, {at.x + 7, at.y + 7}, brush, 2, style);
    rc.Target.DrawLine({at.x + 7, at.y - 7}, {at.x - 7, at.y + 7}, brush, 2, style);
    rc.Target.DrawEllipse({at, 10, 10}, brush, 2, style);
}

// The text laid out in at most 120 x 60 and measured; false when no layout.
bool Layout(const std::string& text, const gfx::TextFormat& format, gfx::TextLayout& layout, float& w, float& h)
{
    // On failure w and h keep their former values, so callers draw only after a true result.
    if (text.empty() || !gfx::Succeeded(gfx::TextLayout::Create(std::string_view(text), format, 120, 60, layout)))
        return false;
    const gfx::TextMetrics m = layout.GetMetrics();
    w = m.width;
    h = m.height;
    // Shrinking the box to the measured text leaves no spare room for the format's own alignment,
    // so the drawing origin can be computed from w and h alone.
    layout.SetMaxWidth(w);
    layout.SetMaxHeight(h);
    return true;
}

}  // namespace

MobTexts MakeMobTexts(LonLat boat, LonLat mob, const DateTime& t, double nowLocal)
{
    MobTexts texts;
    texts.date = Printf("%02d/%02d/%04d", t.day, t.month, t.year);
    texts.time = Printf("%02d:%02d:%02d", t.hour, t.minute, t.second);
    texts.latitude = WideToUtf8(Windows1252ToWide(FormatLatDmThousandths(mob.lat)));
    texts.longitude = WideToUtf8(Windows1252ToWide(FormatLonDmThousandths(mob.lon)));
    // Both operands are day counts and must be in the same time zone; a difference of 0.5 is
    // twelve hours.
    texts.elapsed = FormatDayFractionHms(nowLocal - t.dayCount);
    texts.bearing = Printf("%3.0f\u00b0", InitialBearing(boat.lon, boat.lat, mob.lon, mob.lat));
    const double metres = GreatCircleDistance(boat.lon, boat.lat, mob.lon, mob.lat);
    // Exactly 1000 m still prints as "1000 m"; 1001 m becomes 1001 / 1852, printed as "0.54" with
    // the unit left to the panel.
    texts.miles = metres > 1000.0;
    texts.distance = texts.miles ? Printf("%0.2f", metres / 1852.0) : Printf("%0.0f m", metres);
    return texts;
}

void DrawMobPanel(RenderContext& rc)
{
    if (!MobActive) return;
    gfx::PointF a, b;
    bool aShown = false, bShown = false;
    Marker(rc, MobPosition, rc.Red, {}, a, aShown);
    Marker(rc, MobDriftPosition, rc.Green, rc.StrokeDash, b, bShown);
    // With either end off the view there is no valid point to join, so the line is left out.
    if (aShown && bShown) rc.Target.DrawLine(a, b, rc.Green, 1, rc.StrokeDash);

    // The client width is in pixels and the panel in DIP: 1920 pixels at scale 1.5 are 1280 DIP,
    // which puts left at 460. A client narrower than 360 DIP gives a negative left.
    const float left = float((MainViewport.ClientWidth / DpiScale.x - 360.0f) / 2.0f);
    const float top = TimeBar.GetOuterRectF().bottom + 4.0f;
    const gfx::RectF panel{left, top, left + 360, top + 120};
    // Antialiasing is off for the filled box and its border only; it is put back before the inner
    // lines and the texts.
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    const gfx::Brush background = gfx::Brush::Solid(gfx::Color::FromColorRef(0xE0FFFF));  // 255, 255, 224
    rc.Target.FillRectangle(panel, background);
    rc.Target.DrawRectangle(panel, rc.Black, 2);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    rc.Target.DrawLine({left, top + 60}, {left + 360, top + 60}, rc.Black, 1);
    rc.Target.DrawLine({left + 120, top}, {left + 120, top + 120}, rc.Black, 1);
    rc.Target.DrawLine({left + 240, top}, {left + 240, top + 120}, rc.Black, 1);

    const LonLat boat{float(Settings.BoatData.Lon), float(Settings.BoatData.Lat)};
    const MobTexts t = MakeMobTexts(boat, MobPosition, MobTime, UtcNowPlus(TimeZoneOffset));
    gfx::TextLayout layout;
    float w = 0, h = 0;
    // Captures the shared layout by reference, so it draws whichever text was laid out last.
    auto draw = [&](float x, float y) { rc.Target.DrawTextLayout({x, y}, layout, rc.Red); };
    // The small label of a cell, and its measured height.
    auto label = [&](const std::string& text, float x, float y) {
        // Separate lw and lh keep the label from overwriting the w and h of the cell's value. A
        // label that can't be laid out returns 0, and the value below moves up accordingly.
        float lw = 0, lh = 0;
        if (!Layout(text, rc.TextShell11, layout, lw, lh)) return 0.0f;
        draw(x, y);
        return lh;
    };

    if (Layout("MOB", rc.TextShell36Bold, layout, w, h)) draw(left + (120 - w) / 2, top + (60 - h) / 2);

    float lh = label(LanguageTable.Text(619), left + 124, top + 2);
    // The date sits under the label with a quarter of the spare height above it, while the time is
    // centred in the 30 DIP below the cell's middle.
    if (Layout(t.date, rc.TextShell17, layout, w, h)) draw(left + 120 + (120 - w) / 2, top + lh + (30 - h) / 4);
    if (Layout(t.time, rc.TextShell17, layout, w, h)) draw(left + 120 + (120 - w) / 2, top + 30 + (30 - h) / 2);

    lh = label("Position", left + 244, top + 2);
    float wLat = 0, hLat = 0;
    if (Layout(t.latitude, rc.TextShell17, layout, wLat, hLat))
        draw(left + 240 + (120 - wLat) / 2, top + lh + (30 - hLat) / 4);
    // Placed with the latitude's width and height, so both coordinates start at the same x even
    // when their lengths differ.
    if (Layout(t.longitude, rc.TextShell17, layout, w, h)) draw(left + 240 + (120 - wLat) / 2, top + 30 + (30 - hLat) / 2);

    lh = label(LanguageTable.Text(704), left + 4, top + 62);
    // Centred in the lower row, then pushed down by a quarter of the label's height: lh 16 and h
    // 30 give 4 + 15 = 19 DIP below the row's top.
    if (Layout(t.elapsed, rc.TextShell22Bold, layout, w, h)) draw(left + (120 - w) / 2, top + 60 + lh / 4 + (60 - h) / 2);

    lh = label("BTW", left + 124, top + 62);
    if (Layout(t.bearing, rc.TextShell36Bold, layout, w, h))
        draw(left + 120 + (120 - w) / 2, top + 60 + lh / 4 + (60 - h) / 2);

    lh = label("DTW", left + 244, top + 62);
    if (Layout(t.distance, rc.TextShell36Bold, layout, w, h))
        draw(left + 240 + (120 - w) / 2, top + 60 + lh / 4 + (60 - h) / 2);
    // Right-aligned 4 DIP inside the panel; a distance in metres already carries its unit.
    if (t.miles && Layout("NM", rc.TextShell9, layout, w, h)) draw(left + 360 - w - 4, top + 60);
}
