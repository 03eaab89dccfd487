/*
 * Builds the status strip's texts from the values at the mouse position and draws them in fixed
 * columns along the bottom of the frame, then the sweep title, the banners and the window outline.
 * The text functions and BatteryIconIndex take what they need as arguments and draw nothing;
 * DrawStatusStrip asks the MapSources callbacks, passes the answers through them and prints the
 * results. A callback that is unset or returns false leads to a fallback text or an omitted part.
 * DrawSweepTitle takes its height from the shared SweepTitleTop, which DrawDisplayedFilesTooltip
 * writes, so it follows a new placement when drawn after it.
 */
#include "mapview/StatusStrip.h"

#include "shellstate/ShellState.h"
#include "core/Beaufort.h"
#include "core/FixedPositionText.h"
#include "core/LanguageTable.h"
#include "core/NavMath.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "render/RenderContext.h"
#include "render/TimeScaleBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kDegree = "\xC2\xB0";  // UTF-8

// Rounds to the given number of decimals; a result longer than 63 characters is cut by the buffer.
std::string Fixed(double value, int decimals)
{
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

std::string PadDirection(const std::string& printed)
{
    const double v = std::atof(printed.c_str());
    if (v < 10.0)
        return "00" + printed;
    if (v < 100.0)
        return "0" + printed;
    return printed;
}

// For a wind set by hand: the direction is rounded here, whereas WeatherFieldText truncates its
// own.
std::string ManualWindFieldText(double direction, double knots, const LanguageStrings& lang)
{
    return lang.Text(220) + " " + PadDirection(Fixed(direction, 0)) + kDegree + " " + Fixed(knots, 1) + " kt (" +
           std::to_string(KnotsToBeaufort(knots)) + " Bf)";
}

std::string WeatherFieldText(const WeatherSample& w, const LanguageStrings& lang)
{
    // Wind is the required part: without it the whole field is text 221, even if pressure or
    // temperature are valid. Every later part is added behind its own validity test, so a missing
    // one leaves no empty separator.
    if (!w.windValid)
        return lang.Text(221);
    // The wind direction is truncated, not rounded.
    std::string s = lang.Text(220) + " " + PadDirection(std::to_string(int(w.windDirection))) + kDegree + " " +
                    Fixed(w.windSpeed, 1) + " kt (" + std::to_string(KnotsToBeaufort(w.windSpeed)) + " Bf)";
    if (w.gustValid)
        s += " +" + Fixed(w.gust, 1) + " kt";
    // A pressure of zero counts as absent, while zero cloud, rain, humidity or CAPE is a real
    // reading and is printed.
    if (w.pressureValid && w.pressure > 0)
        s += " | " + Fixed(w.pressure, 1) + " hPa";
    if (w.cloudValid && w.cloud >= 0)
        s += " | " + Fixed(w.cloud, 0) + " %";
    if (w.rainValid && w.rain >= 0)
        s += " | " + Fixed(w.rain, 1) + " mm";
    if (w.humidityValid && w.humidity >= 0)
        s += " | H: " + Fixed(w.humidity, 0) + " %";
    if (w.temperatureValid) {
        const double t = w.temperature;
        s += " | " + Fixed(t, 1) + kDegree + "C";
        // The chill formula takes km/h, while the sample's wind speed is in knots, hence the
        // factor 1.852.
        const double u = w.windSpeed * 1.852;  // km/h
        // Outside these wind and temperature ranges the formula is not applied and the chill is
        // left out. Example: 0 degrees and 20 kt give u = 37.04 and p = 1.782, so chill = 13.12 -
        // 11.37 * 1.782 = -7.1. The min below keeps the printed figure from exceeding the air
        // temperature.
        if (u >= 4.8 && u <= 177 && t >= -50 && t <= 10) {
            const double p = std::pow(u, 0.16);
            const double chill = 13.12 + 0.6215 * t - 11.37 * p + 0.3965 * t * p;
            s += " | " + Fixed(std::min(chill, t), 1) + " Wind Chill";
        }
    }
    if (w.capeValid && w.cape >= 0)
        s += " | " + Fixed(w.cape, 0) + " J/kg";
    return s;
}

std::string CurrentFieldText(double direction, double knots, const LanguageStrings& lang)
{
    return lang.Text(218) + " " + PadDirection(Fixed(direction, 0)) + kDegree + " " + Fixed(knots, 1) + " kt";
}

std::string WaveFieldText(const WeatherSample& w, const LanguageStrings& lang)
{
    // The label is printed even when no value passes its test. The upper limits drop implausibly
    // large values that are still flagged valid, and a period of 1 s or less is not shown.
    // Direction and period are tested separately, and the period follows without a space, as in
    // "270°(6s)".
    std::string s = lang.Text(725) + " ";
    if (w.heightValid && w.height < 100)
        s += Fixed(w.height, 1) + " m";
    if (w.windWaveDirValid && w.windWaveDir < 1000)
        s += " | " + lang.Text(726) + ": " + PadDirection(Fixed(w.windWaveDir, 0)) + kDegree;
    if (w.windWavePeriodValid && w.windWavePeriod > 1 && w.windWavePeriod < 1000)
        s += "(" + Fixed(w.windWavePeriod, 0) + "s)";
    if (w.swellDirValid && w.swellDir < 1000)
        s += " | " + lang.Text(727) + ": " + PadDirection(Fixed(w.swellDir, 0)) + kDegree;
    if (w.swellPeriodValid && w.swellPeriod > 1 && w.swellPeriod < 1000)
        s += "(" + Fixed(w.swellPeriod, 0) + "s)";
    return s;
}

std::string BearingFieldText(bool live, double bearing, double metres, bool hasDepth, double depth)
{
    // The sign selects the form: -12.5 prints as "(12.5 m)", while zero and above get a plus, as
    // in "(+3.0 m)".
    std::string depthText;
    if (hasDepth)
        depthText = depth < 0 ? "(" + Fixed(-depth, 1) + " m)" : "(+" + Fixed(depth, 1) + " m)";
    // Without live input there is no bearing to show; if the depth is missing too, the result is
    // empty and the strip draws nothing in this column.
    if (!live)
        return depthText;
    std::string s = "-> " + PadDirection(Fixed(bearing, 1)) + kDegree + " - ";
    // 926 m is half a nautical mile and still prints in metres; 927 m prints as "0.5 NM". The
    // factor is 1 / 1852.
    s += metres <= 926.0 ? Fixed(metres, 0) + " m" : Fixed(metres * 0.0005399568034557236, 1) + " NM";
    if (hasDepth)
        s += " " + depthText;
    return s;
}

int BatteryIconIndex(int percent, bool powerKnown, bool onMains, const bool available[5])
{
    if (!powerKnown)
        return -1;
    // Mains power has a single icon and no fallback to a charge level's icon.
    if (onMains)
        return available[0] ? 0 : -1;
    // The limits belong to the higher level: 75 gives 1, 74 gives 2. The search then moves towards
    // 4: at 60 % with icons 2 and 3 missing the result is 4. The bound is tested before the array
    // is read, so the index never passes its end.
    int index = percent >= 75 ? 1 : percent >= 50 ? 2 : percent >= 25 ? 3 : 4;
    while (index <= 4 && !available[index])
        ++index;
    return index <= 4 ? index : -1;
}

void DrawStatusStrip(RenderContext& rc)
{
    // The strip is left out entirely while the polar diagram is shown.
    if (PolarDiagramShown)
        return;
    const LanguageStrings& lang = LanguageTable;
    const float top = CurrentFrame.dips.bottom - StatusStripHeight;
    const float bottom = CurrentFrame.dips.bottom, right = CurrentFrame.dips.right;
    const gfx::Brush dark = gfx::Brush::Solid({0.196f, 0.196f, 0.196f, 1});
    const bool darkTheme = MainViewport.Theme;
    const gfx::Brush& text = darkTheme ? rc.White : rc.Black;
    // Aliased filling keeps the strip's edges sharp; the mode is put back before the texts are
    // drawn.
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.FillRectangle({0, top, right, bottom}, darkTheme ? dark : rc.Theme(ThemeSlotId::ToolbarsBackground));
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    // One line per field, cut at the field's end: our fonts run wider than
    // the fields were measured for.
    gfx::TextFormat format = rc.TextShell12;
    format.SetWordWrapping(gfx::WordWrapping::NoWrap);
    // Draws UTF-8 text between two x positions in DIPs, 2 below the strip's top. Neighbouring
    // fields share their borders, so widening one means moving the next. Empty text draws nothing,
    // which callers use for an absent value.
    auto field = [&](float left, float fieldRight, const std::string& utf8, const gfx::Brush& brush) {
        if (!utf8.empty())
            rc.Target.DrawText(utf8, format, {left, top + 2.0f, fieldRight, bottom}, brush, gfx::TextOptions::Clip);
    };

    const float lon = MouseGeoPosition.lon, lat = MouseGeoPosition.lat;
    std::string position;
    // An unlisted format leaves the position empty, so its field stays blank.
    switch (MainViewport.FormatLatLon) {
    case 0: position = FormatLatLonDmThousandths(lat, lon); break;
    case 1: position = FormatLatLonDms(lat, lon); break;
    case 2: position = FormatLatLonDecimal(lat, lon); break;
    default: break;
    }
    // The position passes from Windows-1252 through wide text to UTF-8, because the field function
    // expects UTF-8 and the degree sign is encoded differently in the two.
    field(3, 170, gfx::ToUtf8(Windows1252ToWide(position)), text);

    const double time = CurrentTime.dayCount;
    // With UniqueWind the configured wind applies everywhere, so the weather source is not asked.
    if (CurrentRoutingConfig.UniqueWind) {
        field(170, 770, ManualWindFieldText(CurrentRoutingConfig.WindDirection, CurrentRoutingConfig.WindForce, lang),
              text);
    } else {
        WeatherSample w;
        // A missing source or a failed query is marked as no wind, which makes WeatherFieldText
        // return its fallback text whatever the sample holds.
        if (!MapSources.weatherAt || !MapSources.weatherAt(lon, lat, time, w))
            w.windValid = false;
        field(170, 770, WeatherFieldText(w, lang), text);
    }

    double direction = 0, knots = 0;
    if (MapSources.currentAt && MapSources.currentAt(lon, lat, time, direction, knots))
        field(770, 900, CurrentFieldText(direction, knots, lang), text);
    else
        field(770, 900, lang.Text(219), rc.Gray);

    WeatherSample waves;
    if (MapSources.wavesAt && MapSources.wavesAt(lon, lat, time, waves))
        field(900, 1130, WaveFieldText(waves, lang), text);
    else
        field(900, 1130, lang.Text(728), rc.Gray);

    double depth = 0;
    const bool hasDepth = MapSources.depthAt && MapSources.depthAt(lon, lat, depth);
    // One receiving NMEA input is enough to count as live. The depth under the mouse does not
    // depend on it.
    const bool live = NmeaReceiving[0] || NmeaReceiving[1];
    const float boatLon = Settings.BoatData.Lon, boatLat = Settings.BoatData.Lat;
    field(1130, 1300,
          BearingFieldText(live, InitialBearing(boatLon, boatLat, lon, lat),
                           GreatCircleDistance(boatLon, boatLat, lon, lat), hasDepth, depth),
          text);

    // 255: no battery in this machine; -1: the charge is not known.
    const int battery = GetBatteryPercent();
    if (battery >= 0 && battery != 255) {
        static gfx::Bitmap icons[5];  // loaded once at 16 x 16
        static bool loaded = false;
        if (!loaded) {
            // One pass over the five resources serves later frames; an icon that did not load is
            // not tried again, and BatteryIconIndex passes over it through the available array.
            for (int i = 0; i < 5; ++i)
                rc.LoadBitmapFromResource(L"BAT_Battery" + std::to_wstring(i), 16, 16, icons[i]);
            loaded = true;
        }
        const bool available[5] = {bool(icons[0]), bool(icons[1]), bool(icons[2]), bool(icons[3]), bool(icons[4])};
        bool mains = false;
        // The mains value counts only if the callback reported success; otherwise no icon is
        // drawn, though the percentage still is.
        const bool powerKnown = MapSources.onMainsPower && MapSources.onMainsPower(mains);
        const int icon = BatteryIconIndex(std::min(battery, 100), powerKnown, mains, available);
        if (icon >= 0)
            rc.Target.DrawBitmap(icons[icon], {1300, top + 3.0f, 1316, top + 19.0f});
        field(1320, 1370, std::to_string(std::min(battery, 100)) + "%", text);
    }

    if (Settings.Windows.ShowMemory)
        field(1370, right,
              "MB : " + std::to_string(ProcessMemoryMB) + " / " + std::to_string(AvailablePhysicalMB), text);
}

void DrawSweepTitle(RenderContext& rc)
{
    const gfx::RectF bar = TimeBar.GetOuterRectF();
    const LanguageStrings& lang = LanguageTable;
    gfx::TextFormat format = rc.TextShell16Bold;  // a copy: the shared one stays leading
    format.SetTextAlignment(gfx::TextAlignment::Center);
    // Every box starts at the same SweepTitleTop and spans the time bar less 200 at either side.
    // When several conditions below hold at once, the later box is therefore painted over the
    // earlier ones.
    auto box = [&](float h, const std::string& utf8) {
        const gfx::RectF r{bar.left + 200.0f, SweepTitleTop, bar.right - 200.0f, SweepTitleTop + h};
        rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        rc.Target.FillRectangle(r, rc.Green);
        rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
        rc.Target.DrawText(utf8, format, r, rc.White);
    };
    if (SweepRunning) {
        const SweepTitleValues& v = SweepTitle;
        std::string title;
        // A sweep over boats is named by the polar alone, without a run number.
        if (CurrentRoutingConfig.ScanBoats) {
            title = v.polarName;
        } else {
            // The counter starts at zero and is shown from one. The first scan flag set in the
            // chain adds the single suffix: runCounter 2 with ScanPolar and power 95 gives run 3
            // and "95%". With no flag set the run number stands alone.
            title = lang.Text(245) + " " + std::to_string(v.runCounter + 1);
            const RoutingConfig& c = CurrentRoutingConfig;
            if (c.ScanPolar)
                title += " - " + lang.Text(246) + " " + std::to_string(v.power) + "%";
            else if (c.ScanWindIntensity)
                title += " - " + lang.Text(247) + " " + std::to_string(v.windIntensity) + "%";
            else if (c.ScanWindLag)
                title += " - " + lang.Text(489) + " " + std::to_string(v.windLag) + " " + lang.Text(333);
            else if (c.ScanCurrentIntensity)
                title += " - " + lang.Text(442) + " " + std::to_string(v.currentIntensity) + "%";
            else if (c.ScanCurrentLag)
                title += " - " + lang.Text(582) + " " + std::to_string(v.currentLag) + " " + lang.Text(333);
            else if (c.ScanStart)
                title += " - " + lang.Text(248) + " " + std::to_string(v.startShift) + " " + lang.Text(249);
        }
        box(26, title);
    }
    if (BathymetryImportBusy)
        box(24, lang.Text(556));
    if (BathymetryLoadBusy)
        box(24, lang.Text(532));
    if (ScreenshotSaved)
        box(24, lang.Text(102));
    if (RoutingClearedNoticeShown)
        box(44, lang.Text(1047));  // two lines in the longer languages
}

// Needs both settings: a window with a normal border, or one with OuterBorder off, gets no frame.
void DrawWindowOutline(RenderContext& rc)
{
    if (!MainViewport.Borderless || !MainViewport.OuterBorder)
        return;
    // The client rectangle's pixel values taken as DIP.
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.DrawRectangle({1, 1, float(CurrentFrame.pixels.right), float(CurrentFrame.pixels.bottom)}, rc.Black,
                            1.0f);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}
