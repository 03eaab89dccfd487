/*
 * Composes the tooltips' texts and draws them in boxes beside the mouse, or under the time bar for
 * the displayed files. The draw functions test the shared hover flags and indexes first, then
 * fetch the data and build the text. Most boxes go through DrawTextBox, which measures the text
 * and places it with TooltipBoxAt; the displayed files and AIS boxes have their own placement and
 * colours. DrawDisplayedFilesTooltip also sets SweepTitleTop, so it has to run before
 * DrawSweepTitle for the title to clear its box in the same frame.
 */
#include "mapview/TooltipTexts.h"

#include "shellstate/ShellState.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "navobjects/MeasureLine.h"
#include "nmea/AisTarget.h"
#include "routing/StoredRouting.h"
#include "navobjects/Route.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"

#include <cstdio>

namespace {

constexpr double kMilesPerMetre = 0.0005399568034557236;

// The client width converted from pixels to DIPs: 1920 pixels at scale 1.5 give 1280. A scale that
// is not positive counts as 1, which avoids dividing by zero, and without a client width the
// frame's right edge is used.
float RightLimit()
{
    const float sx = DpiScale.x > 0.0f ? DpiScale.x : 1.0f;
    return MainViewport.ClientWidth > 0 ? float(MainViewport.ClientWidth) / sx : CurrentFrame.dips.right;
}

// Formats are read as Windows-1252, which is why the degree sign is written as the single byte
// \xB0; UTF-8 text passed in here would come out garbled. Arguments go to snprintf, so strings
// must be given as C strings, and results are cut at 511 characters.
std::wstring Printf(const char* format, auto... values)
{
    char text[512] = {};
    std::snprintf(text, sizeof text, format, values...);
    return Windows1252ToWide(text);
}

bool AnimationRunningNow() { return MapSources.animationRunning && MapSources.animationRunning(); }

} // namespace

// DrawStationTooltip shows nothing while this is empty.
std::wstring StationHoverName;

// The box starts 10 right of and 20 below the mouse, and moves back when it would cross a limit.
// With mx 1200, w 100 and a right limit of 1280, left 1210 and right 1326 become 1140 and 1260.
// With my 700, h 30 and a bottom limit of 720, top 720 and bottom 756 become 684 and 720.
gfx::RectF TooltipBoxAt(int mx, int my, float w, float h, float rightLimit, float bottomLimit)
{
    gfx::RectF r;
    r.left = float(mx) + 10.0f;
    r.right = r.left + w + 16.0f;
    if (r.right > rightLimit) {
        r.right = rightLimit - 20.0f;
        r.left = r.right - w - 20.0f;
    }
    r.top = float(my) + 20.0f;
    r.bottom = r.top + h + 6.0f;
    if (r.bottom > bottomLimit) {
        r.bottom = bottomLimit;
        r.top = r.bottom - h - 6.0f;
    }
    return r;
}

void DrawTextBox(RenderContext& rc, const std::wstring& text, float maxWidth, float maxHeight)
{
    // Callers depend on this test: they pass on an empty text to mean that there is no tooltip.
    if (text.empty())
        return;
    // The maximum size is given to the layout, while the box follows the measured text, so short
    // texts get small boxes.
    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(text, rc.TextShell11, maxWidth, maxHeight, layout)))
        return;
    const gfx::TextMetrics m = layout.GetMetrics();
    const gfx::RectF box =
        TooltipBoxAt(MouseGeoPosition.x, MouseGeoPosition.y, m.width, m.height, RightLimit(), CurrentFrame.dips.bottom);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.FillRectangle(box, rc.Theme(ThemeSlotId::ToolbarsColorTooltipBckgrd));
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    // The text starts 8 inside the box's left edge and 2 below its top, within the padding that
    // TooltipBoxAt added.
    rc.Target.DrawTextLayout({box.left + 8.0f, box.top + 2.0f}, layout, rc.Theme(ThemeSlotId::ToolbarsColorTooltipText));
}

void DrawDisplayedFilesTooltip(RenderContext& rc)
{
    const gfx::RectF bar = TimeBar.GetOuterRectF();
    const WidgetRect inner = TimeBar.GetRect();
    SweepTitleTop = float(inner.bottom) + 8.0f;  // under the bar, or under the box when it shows
    const bool fillsScreen = MainViewport.Borderless || (MainWindow && MainWindow->IsFullScreen());
    // While the window fills the screen, the pointer anywhere from the top to 10 below the time
    // bar brings up the box, provided the toolbar is shown. Hovering the repeater's GRIB cell
    // works in any window state.
    const bool overBars =
        MainToolbar.Shown && MouseGeoPosition.y >= 0 && MouseGeoPosition.y <= inner.bottom + 10 && fillsScreen;
    if (!RepeaterGribCellHovered && !overBars)
        return;
    std::string wind, current;
    int windIntensity = 100, currentIntensity = 100;
    // The intensities stay at 100 unless a source changes them; a source that is unset counts as
    // having no file.
    const bool hasWind = MapSources.windFile && MapSources.windFile(wind, windIntensity);
    const bool hasCurrent = MapSources.currentFile && MapSources.currentFile(current, currentIntensity);
    // Long file names are cut by snprintf at 500 bytes, so they cannot overrun the buffer.
    char text[501] = {};
    const LanguageStrings& lang = LanguageTable;
    // A uniform wind has no file, so text 191 takes the place of the wind line and the current
    // file, if there is one, follows it.
    if (CurrentRoutingConfig.UniqueWind) {
        if (hasCurrent)
            std::snprintf(text, sizeof text, "%s\n%s %s (%d%%)", lang.Text(191).c_str(), lang.Text(442).c_str(),
                          current.c_str(), currentIntensity);
        else
            std::snprintf(text, sizeof text, "%s", lang.Text(191).c_str());
    } else if (hasWind && hasCurrent) {
        std::snprintf(text, sizeof text, "%s %s (%d%%)\n%s %s (%d%%)", lang.Text(220).c_str(), wind.c_str(),
                      windIntensity, lang.Text(442).c_str(), current.c_str(), currentIntensity);
    } else if (hasWind) {
        std::snprintf(text, sizeof text, "%s %s (%d%%)", lang.Text(220).c_str(), wind.c_str(), windIntensity);
    }
    if (text[0] == 0)
        return;  // no file shown: no empty box
    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(std::string_view(text), rc.TextShell11, 400, 50, layout)))
        return;
    const gfx::TextMetrics m = layout.GetMetrics();
    // Centred on the time bar by the text's width, then kept inside the right and bottom limits in
    // the way TooltipBoxAt does it.
    gfx::RectF box;
    box.left = bar.left + (bar.Width() - m.width) * 0.5f;
    box.right = box.left + m.width + 16.0f;
    if (box.right > RightLimit()) {
        box.right = RightLimit() - 20.0f;
        box.left = box.right - m.width - 20.0f;
    }
    box.top = float(inner.bottom) + 8.0f;
    box.bottom = box.top + m.height + 6.0f;
    if (box.bottom > CurrentFrame.dips.bottom) {
        box.bottom = CurrentFrame.dips.bottom;
        box.top = box.bottom - m.height - 6.0f;
    }
    // Moves the sweep title and the banners below the box; on the earlier returns they keep the
    // place directly under the bar.
    SweepTitleTop = box.bottom + 8.0f;
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.FillRectangle(box, rc.Theme(ThemeSlotId::ToolbarsColorPanels));
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    rc.Target.DrawTextLayout({box.left + 8.0f, box.top + 2.0f}, layout, rc.Black);
}

void DrawGpsStatusTooltip(RenderContext& rc)
{
    if (!GpsIndicatorHovered)
        return;
    const LanguageStrings& lang = LanguageTable;
    // Three states in order: no NMEA input, input without live mode, and live mode, the one that
    // adds the HDOP figure. A missing HDOP source prints as 0.0.
    if (!NmeaReceiving[0] && !NmeaReceiving[1]) {
        DrawTextBox(rc, lang.Wide(715), 200, 30);
    } else if (!LiveMode) {
        DrawTextBox(rc, lang.Wide(714), 200, 30);
    } else {
        const double hdop = MapSources.hdop ? MapSources.hdop() : 0.0;
        DrawTextBox(rc, lang.Wide(713) + Printf("\r\nHDOP : %0.1f m", hdop), 250, 60);
    }
}

void DrawMarkTooltip(RenderContext& rc)
{
    // An empty MarkHoverText needs no test here, as DrawTextBox ignores it.
    if (MainViewport.Marks.Type == 1)
        DrawTextBox(rc, MarkHoverText, 100, 20);
}

void DrawStationTooltip(RenderContext& rc)
{
    if (!StationHoverName.empty() && MainViewport.Currents.ShowTides)
        DrawTextBox(rc, StationHoverName, 100, 20);
}

void DrawBarrierTooltip(RenderContext& rc)
{
    if (!HoveredBarrierName.empty())
        DrawTextBox(rc, HoveredBarrierName, 400, 22);
}

void DrawTimeBarTooltip(RenderContext& rc)
{
    const TimeScaleBar* bar = nullptr;
    // The first bar must be hovered and visible; if it is hidden, the second bar's flag still gets
    // its turn.
    if (TimeBarHoverFlags[0] && TimeBar.visible)
        bar = &TimeBar;
    else if (TimeBarHoverFlags[1])
        bar = &SecondTimeBar;
    if (!bar || bar->Width() <= 0)  // a bar not laid out has no dates
        return;
    DrawTextBox(rc, bar->DateAtPixel(MouseGeoPosition.x).FormatWeekdayDayTimeW(LanguageTable), 200, 20);
}

// Buttons 1 and 2 show the increment they would lead to, so 10 gives "9 min" and "11 min". Once a
// valid track point is selected they have no text, and button 3 changes from the film's step to
// "Play" or "Stop". Any other button number gives an empty text.
std::wstring FilmButtonTooltipText(int hovered, int movieIncrement, int trackPoints, int selectedPoint,
                                   bool playbackRunning)
{
    // The selected index must fall inside the track; -1 or an index left from a longer track
    // counts as not loaded.
    const bool loaded = trackPoints > 0 && selectedPoint >= 0 && selectedPoint < trackPoints;
    if (hovered == 1 && !loaded)
        return Printf("%d min", movieIncrement - 1);
    if (hovered == 2 && !loaded)
        return Printf("%d min", movieIncrement + 1);
    if (hovered == 3) {
        if (loaded)
            return playbackRunning ? L"Stop" : L"Play";
        return Printf("Film (1 image / %d min)", movieIncrement);
    }
    return {};
}

void DrawFilmButtonTooltips(RenderContext& rc)
{
    if (!MainToolbar.Shown || LiveMode || CurrentRoutingConfig.UniqueWind || AnimationRunningNow())
        return;
    // If several flags are set, the lowest button wins; 0 means none and yields an empty text.
    // Flag 0 is not a button but the playback state passed on below.
    const int hovered = FilmButtonFlags[1] ? 1 : FilmButtonFlags[2] ? 2 : FilmButtonFlags[3] ? 3 : 0;
    const int points = MapSources.trackPointCount ? MapSources.trackPointCount() : 0;
    const std::wstring text =
        FilmButtonTooltipText(hovered, Settings.Windows.MovieIncrement, points, SelectedTrackPointNow(), FilmButtonFlags[0]);
    DrawTextBox(rc, text, hovered == 3 ? 120.0f : 50.0f, 30.0f);
}

void DrawInstrumentGraphTooltip(RenderContext& rc)
{
    if (InstrumentGraphClickText.shown) {
        // Cut after the conversion to wide characters, so that no UTF-8 sequence is split.
        std::wstring text = Utf8ToWide(InstrumentGraphClickText.text);
        if (text.size() > 259)
            text.resize(259);
        DrawTextBox(rc, text, 150, 30);
    }
}

void DrawRouteTooltip(RenderContext& rc)
{
    const Route& r = UserRoute;
    const int legs = int(r.LegDistances.size());
    // HitLeg is an index into LegDistances and is checked before it is used below. A hovered
    // routing point takes precedence, which keeps two tooltips from overlapping at the mouse.
    if (!RouteHoverFlags[0] || RoutingPointHovered || r.HitLeg < 0 || r.HitLeg >= legs || r.Points.empty())
        return;
    DrawTextBox(rc, RouteTooltipText(legs, r.HitLeg, r.LegDistances[std::size_t(r.HitLeg)], r.TotalDistance,
                                     r.HitBearing),
                170, 22);
}

void DrawMeasureLineTooltip(RenderContext& rc)
{
    const MeasureLine& m = TheMeasureLine;
    const int legs = int(m.LegDistances.size());
    // The same range checks as for the route, with the measure line's own hover flag.
    if (!RouteHoverFlags[1] || m.HitLeg < 0 || m.HitLeg >= legs || m.Points.empty())
        return;
    DrawTextBox(rc, MeasureLineTooltipText(legs, m.HitLeg, m.LegDistances[std::size_t(m.HitLeg)], m.TotalDistance,
                                           m.HitBearing),
                170, 22);
}

std::string AisTargetTooltipText(const AisTarget& t)
{
    // The name is chosen in steps: the aid's name with its extension or the ship's name, then the
    // MMSI text, then the number padded to the nine digits of an MMSI, as in 2345678 giving
    // "002345678".
    std::string name = t.fixedStation ? t.aidName + t.aidNameExtension : t.name;
    if (name.empty()) {
        char mmsi[16] = {};
        std::snprintf(mmsi, sizeof mmsi, "%09u", unsigned(t.MMSI));
        name = t.mmsiText.empty() ? std::string(mmsi) : t.mmsiText;
    }
    if (name.empty())
        return {};
    const int status = t.navigationalStatus;
    // In the AIS standard these are at anchor, moored and aground. Such a target hardly moves, so
    // its status is shown in place of the speed.
    if (status == 1 || status == 5 || status == 6)
        return name + "\r" + t.navigationalStatusText;
    if (t.fixedStation)
        return name + "\rAid to navigation";
    char sog[32] = {};
    std::snprintf(sog, sizeof sog, "%.1f", t.speedOverGround);
    return name + "\rSOG: " + sog + " kn";
}

void DrawAisTargetTooltip(RenderContext& rc)
{
    if (!AisShown || !HoveredAisTarget.active || HoveredAisTarget.mmsi == 0 || !MapSources.aisTargets)
        return;
    // The details view takes the tooltip's place while it is open.
    if (MapSources.aisDetailsVisible && MapSources.aisDetailsVisible())
        return;
    const std::map<std::uint32_t, AisTarget>* targets = MapSources.aisTargets();
    if (!targets || targets->empty())
        return;
    // The target is looked up by MMSI at every draw, so one that has left the map since it was
    // hovered simply gives no tooltip.
    const auto found = targets->find(HoveredAisTarget.mmsi);
    if (found == targets->end())
        return;
    const std::string text = AisTargetTooltipText(found->second);
    gfx::TextLayout layout;
    if (text.empty() || !gfx::Succeeded(gfx::TextLayout::Create(Utf8ToWide(text), rc.TextShell12, 150, 30, layout)))
        return;
    const gfx::TextMetrics m = layout.GetMetrics();
    // The huge right limit switches off TooltipBoxAt's own shift to the left, leaving that to the
    // clamp below; the bottom limit still applies.
    gfx::RectF box = TooltipBoxAt(MouseGeoPosition.x, MouseGeoPosition.y, m.width, m.height, 1e9f,
                                  CurrentFrame.dips.bottom);
    if (box.right > RightLimit()) {  // its own clamp: 16 inside, w + 26 wide
        box.right = RightLimit() - 16.0f;
        box.left = box.right - m.width - 10.0f;
    }
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.FillRectangle(box, rc.Yellow);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    rc.Target.DrawTextLayout({box.left + 8.0f, box.top + 2.0f}, layout, rc.Black);
}

std::string StoredRoutingTooltipText(const StoredRouting& r, int index, bool scanBoats, const LanguageStrings& lang)
{
    const RoutingRunInfo& run = r.runInfo;
    std::string number = std::to_string(r.number);
    // A one-digit number gets a leading zero: 7 becomes "07", 12 stays.
    if (number.size() == 1)
        number = "0" + number;
    std::string duration;
    // The time between the first and the last step's start. With fewer than two steps there is no
    // span, and the duration stays empty.
    if (r.track.size() > 1)
        duration = DateTime::FromDayCount(r.track.back().startTime.dayCount - r.track.front().startTime.dayCount)
                       .DurationHoursMinutesText(lang);
    std::string s = lang.Text(304) + " " + number + " - " + duration + "\n";
    // The run number comes from the position in the list, counted from one, not from the routing's
    // stored number above.
    s += scanBoats ? run.polarName : lang.Text(245) + " " + std::to_string(index + 1);
    // A plain run keeps an empty summary: 100 %, no lag, no shift.
    const bool plain = run.powerPercent == 0 && run.windFactorPercent == 0 && run.currentFactorPercent == 0;
    // The defaults apply only when all three percentages are zero; a single zero beside other
    // values is printed as 0 %.
    const int power = plain ? 100 : run.powerPercent;
    const int wind = plain ? 100 : run.windFactorPercent;
    const int current = plain ? 100 : run.currentFactorPercent;
    s += "\n" + lang.Text(246) + " " + std::to_string(power) + " %";
    s += "\n" + lang.Text(247) + " " + std::to_string(wind) + " %";
    s += "\n" + lang.Text(489) + " " + std::to_string(run.windLagHours) + " " + lang.Text(249);
    s += "\n" + lang.Text(218) + " " + std::to_string(current) + " %";
    s += "\n" + lang.Text(583) + " " + std::to_string(run.currentLagHours) + " " + lang.Text(249);
    s += "\n" + lang.Text(248) + " " + std::to_string(run.startShiftHours) + " " + lang.Text(249);
    return s;
}

void DrawStoredRoutingTooltip(RenderContext& rc)
{
    // The route and the measure line take precedence under the mouse, so a stored routing's
    // tooltip waits until neither is hovered.
    if (RouteHoverFlags[0] || RouteHoverFlags[1] || HoveredStoredRouting < 0 || !MapSources.storedRoutingCount ||
        !MapSources.storedRouting)
        return;
    // The hovered index is compared with the present count, since the list may have become shorter
    // since the index was set.
    if (HoveredStoredRouting >= MapSources.storedRoutingCount())
        return;
    const StoredRouting* r = MapSources.storedRouting(HoveredStoredRouting);
    if (!r)
        return;
    DrawTextBox(rc,
                Utf8ToWide(StoredRoutingTooltipText(*r, HoveredStoredRouting, CurrentRoutingConfig.ScanBoats,
                                                    LanguageTable)),
                200, 100);
}

std::wstring MeasureLineDistanceText(double totalMetres, int segment, double segmentMetres, double bearing)
{
    // One unit for both lines: metres under 1000 m, else nautical miles,
    // whose symbol "NM" cannot be read as the metre's "m".
    if (totalMetres < 1000.0)
        return Printf("Distance: %.1f m\nSegment %d: %.1f m - %.1f \xB0", totalMetres, segment, segmentMetres, bearing);
    // The total chooses the unit for the segment as well, which gets a second decimal so that
    // short ones stay readable: 400 m out of 2000 m prints as 0.22 NM of 1.1 NM.
    return Printf("Distance: %.1f NM\nSegment %d: %.2f NM - %.1f \xB0", totalMetres * kMilesPerMetre, segment,
                  segmentMetres * kMilesPerMetre, bearing);
}

std::wstring MeasureLineTooltipText(int legCount, int leg, double legMetres, double totalMetres, double bearing)
{
    // A single leg needs no segment line, so its length and bearing share one. The unit still
    // depends on the total, with 1000 m exactly already in nautical miles.
    if (legCount <= 1)
        return totalMetres >= 1000.0 ? Printf("Distance: %.1f NM - %.1f \xB0", legMetres * kMilesPerMetre, bearing)
                                     : Printf("Distance: %.1f m - %.1f \xB0", legMetres, bearing);
    // Legs are indexed from zero but shown from one.
    return MeasureLineDistanceText(totalMetres, leg + 1, legMetres, bearing);
}

std::wstring RouteTooltipText(int legCount, int leg, double legMetres, double totalMetres, double bearing)
{
    // Routes stay in nautical miles at any length, unlike the measure line: 500 m prints as 0.3 M.
    // With one leg the bearing joins the first line; with more, the total comes first and the
    // hovered leg below it.
    if (legCount <= 1)
        return Printf("Route: %.1f M - %.1f \xB0", legMetres * kMilesPerMetre, bearing);
    return Printf("Route: %.1f M\nSegment %d: %.1f M - %.1f \xB0", totalMetres * kMilesPerMetre, leg + 1,
                  legMetres * kMilesPerMetre, bearing);
}
