/*
 * Draws the controls and readout of the meteogram: the button row, the cursor line with its dots,
 * the date and value texts, and the tooltip. DrawMeteogramPanel runs the frame under the wind
 * library's lock. It publishes the button boxes and the time under the mouse in shared state, and
 * reads the hover flags from there. The buttons are drawn before the tooltip because the tooltip
 * clears the hover flag it uses.
 */
#include "mapview/MeteogramView.h"

#include "core/Beaufort.h"
#include "core/Configuration.h"
#include "core/DateTime.h"
#include "core/NumberText.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/TooltipTexts.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace {

// The nine buttons: seven curves, then the previous and next file. The
// hover flags follow the same order, then the close button and the plot.
struct ButtonRow {
    float left;  // from x0
    const wchar_t* icon;
    // Indexes the file's presence flags. The -1 has to be tested before the cast to size_t in
    // DrawButtons.
    int flag;   // presence flag, -1 for the file buttons
    int tooltip;  // language entry
};
// The order is fixed by other code: entry i shares its index with the hover flags, boxes and
// bitmaps, and the first seven stand for parameters 1 to 7 of ParameterShown.
constexpr ButtonRow kButtons[9] = {
    {0, L"WindGradient.png", WindGrib::kWind, 1},
    {40, L"Cloud.png", WindGrib::kCloud, 749},
    {80, L"Convection.png", WindGrib::kCape, 752},
    {120, L"Precipitation.png", WindGrib::kRain, 750},
    {160, L"Humidity.png", WindGrib::kHumidity, 753},
    {200, L"Temperature.png", WindGrib::kTemperature, 751},
    {240, L"Isobar.png", WindGrib::kPressure, 601},
    {360, L"Previous.png", -1, 801},
    {400, L"Next.png", -1, 802},
};
// DrawTooltip stops at index 9, so it never clears this flag.
constexpr std::size_t kPlotFlag = 10;

struct ButtonBitmaps {
    gfx::Bitmap normal, recoloured;
};
// Kept between frames, so a button's files are read only until its normal bitmap is there.
std::array<ButtonBitmaps, 9> MeteogramButtonBitmaps;

bool ParameterShown(int parameter)
{
    const auto& m = MainViewport.Meteogram;
    const bool shown[7] = {m.Wind, m.CloudCover, m.Convection, m.Precipitation, m.Humidity, m.Temperature,
                           m.Pressure};
    // The range test comes first, so a number outside 1 to 7 gives false without reading past the
    // array.
    return parameter >= 1 && parameter <= 7 && shown[parameter - 1];
}

// Both bitmaps of a button, loaded once; false while the normal one is missing.
bool EnsureBitmaps(RenderContext& rc, std::size_t i)
{
    ButtonBitmaps& b = MeteogramButtonBitmaps[i];
    if (!b.normal) {
        const std::filesystem::path file = IconFolder / kButtons[i].icon;
        rc.LoadBitmapFromFile(file, 32, 32, b.normal);
        rc.LoadRecoloredBitmapFromFile(file, 32, 32, b.recoloured);
    }
    // The recoloured bitmap may still be empty when this is true, so DrawButtons tests it
    // separately.
    return bool(b.normal);
}

void DrawButtons(RenderContext& rc, const WindGrib& grib, float W, std::size_t entries)
{
    // Centres the seven curve buttons, which end at 240 + 32 = 272. The file buttons stand to
    // their right: with W = 1000, x0 is 364 and Previous starts at 724.
    const float x0 = (W - 272) / 2;
    for (std::size_t i = 0; i < 9; ++i) {
        // Emptied first, so that a skipped button does not keep its box from an earlier frame.
        MeteogramButtons.boxes[i] = {};
        const bool fileButton = kButtons[i].flag < 0;
        if ((fileButton && entries < 2) || !EnsureBitmaps(rc, i))
            continue;
        const RectF4 box{x0 + kButtons[i].left, 20, x0 + kButtons[i].left + 32, 52};
        MeteogramButtons.boxes[i] = box;
        const gfx::RectF r{box.left, box.top, box.right, box.bottom};
        const ButtonBitmaps& b = MeteogramButtonBitmaps[i];
        const bool hover = MeteogramHoverFlags[i];
        if (fileButton) {
            rc.Target.DrawBitmap(hover && b.recoloured ? b.recoloured : b.normal, r);
            continue;
        }
        const bool shown = ParameterShown(int(i) + 1);
        const bool present = grib.flags[std::size_t(kButtons[i].flag)];
        if (shown) {
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
            rc.Target.FillRectangle(r, rc.Gainsboro);
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
        }
        // A parameter the file lacks is drawn at quarter opacity and does not react to hovering,
        // though its frame still shows that the curve is switched on.
        if (present && hover && b.recoloured)
            rc.Target.DrawBitmap(b.recoloured, r);
        else
            rc.Target.DrawBitmap(b.normal, r, present ? 1.0f : 0.25f);
        if (shown) {
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
            rc.Target.DrawRectangle(r, rc.Gray, 1);
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
        }
    }
}

// A dot on every shown curve at the cursor time, within the plot.
void DrawCursorMarks(RenderContext& rc, const MeteogramGeometry& g, const WeatherSample& s, float mx)
{
    rc.Target.DrawLine({mx, 101}, {mx, g.B - 1}, rc.Black, 1, rc.StrokeDash);
    const MeteogramScales& k = MeteogramScale;
    // Scales that start at zero have a range equal to their top. Temperature and pressure need
    // both values, since their lowest line is top minus range.
    const struct {
        int parameter;
        double top, range, value;
        const gfx::Brush& brush;
    } marks[] = {
        {1, k.WindTop, k.WindTop, s.windSpeed, rc.Red},
        {2, 100, 100, s.cloud, rc.Blue},
        {3, k.CapeTop, k.CapeTop, s.cape, rc.Violet},
        {4, k.RainTop, k.RainTop, s.rain, rc.Green},
        {5, 100, 100, s.humidity, rc.Teal},
        {6, k.TemperatureTop, k.TemperatureRange, s.temperature, rc.Orange},
        {7, k.PressureTop, k.PressureRange, s.pressure, rc.Black},
    };
    for (const auto& m : marks) {
        if (!ParameterShown(m.parameter))
            continue;
        const float y = std::clamp(MeteogramScaleY(g, m.top, m.range, m.value), 100.0f, g.B);
        rc.Target.FillEllipse({{mx, y}, 3, 3}, m.brush);
    }
}

void DrawTooltip(RenderContext& rc)
{
    for (std::size_t i = 0; i < 10; ++i) {
        if (!MeteogramHoverFlags[i])
            continue;
        DrawTextBox(rc, i < 9 ? LanguageTable.Wide(kButtons[i].tooltip) : std::wstring(L"Exit"), 100, 20);
        // Each set flag gives one tooltip: it is cleared here, so the tooltip comes back only if
        // the flag is set again. Only the first hovered entry is served per frame.
        MeteogramHoverFlags[i] = false;
        return;
    }
}

std::string Part(const LanguageStrings& language, int entry, const std::string& value, const char* unit)
{
    return language.Text(entry) + " : " + value + unit;
}

} // namespace

std::string MeteogramValueLine(const WeatherSample& s, const LanguageStrings& language)
{
    // Converting a value that is not finite to int is undefined, so such a direction becomes 0.
    // The fraction is cut, not rounded: 7.9 is shown as 007.
    const int direction = std::isfinite(s.windDirection) ? int(s.windDirection) : 0;
    const std::string padding = direction < 10 ? "00" : direction < 100 ? "0" : "";
    std::string line = Part(language, 1, padding + IntToText(direction) + "\u00b0 " + DoubleToText(s.windSpeed, 1),
                            " kt (") +
                       IntToText(KnotsToBeaufort(s.windSpeed)) + " Bf)";
    auto add = [&line](const std::string& part) { line += "\t" + part; };
    if (s.cloudValid && s.cloud >= 0)
        add(Part(language, 749, DoubleToText(s.cloud, 0), " %"));
    if (s.capeValid)
        add(Part(language, 752, DoubleToText(s.cape, 0), " J/kg"));
    if (s.rainValid && s.rain >= 0)
        add(Part(language, 750, DoubleToText(s.rain, 1), " mm"));
    if (s.humidityValid)
        add(Part(language, 753, DoubleToText(s.humidity, 0), " %"));
    if (s.temperatureValid) {
        std::string part = Part(language, 751, DoubleToText(s.temperature, 1), " \u00b0C");
        // Wind chill by the North American formula, which takes km/h, hence the factor 1.852. At
        // 10 kt and 0 degrees, v is 18.52, p is about 1.595 and the result is -5.0. The limits on
        // v and t keep the formula to its range, and the minimum keeps the figure from exceeding
        // the air temperature.
        const double v = s.windSpeed * 1.852, t = s.temperature;
        if (v >= 4.8 && v <= 177 && t >= -50 && t <= 10) {
            const double p = std::pow(v, 0.16);
            const double chill = 13.12 + 0.6215 * t - 11.37 * p + 0.3965 * t * p;
            part += " | " + DoubleToText(std::min(chill, t), 1) + " WC";
        }
        add(part);
    }
    if (s.pressureValid && s.pressure > 0)
        add(Part(language, 601, DoubleToText(s.pressure, 1), " hPa"));
    return line;
}

void DrawMeteogramPanel(RenderContext& rc)
{
    // Held to the end of the function, because grib points into the library's data.
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    const WindGrib* grib = TheWindLibrary.ActiveData();
    if (!grib) {
        MeteogramButtons.boxes = {};
        return;
    }
    const float W = float(MainViewport.ClientWidth / DpiScale.x), H = float(MainViewport.ClientHeight / DpiScale.y);
    const MeteogramGeometry g(W, H, grib->firstTime.dayCount, grib->lastTime.dayCount);
    DrawButtons(rc, *grib, W, TheWindLibrary.entries.size());

    const bool overPlot = MeteogramHoverFlags[kPlotFlag];
    const float mx = float(MouseGeoPosition.x);
    double T = CurrentTime.dayCount;
    // Turns the mouse x back into a time: with Pw = 600 and steps over 3 days, mx = 260 lies 200 /
    // 600 of the way, one day after the first step. A plot without width would divide by zero, so
    // it keeps the current time.
    if (overPlot && g.Pw > 0)
        T = (mx - 60) * (grib->lastStepTime - grib->firstStepTime) / g.Pw + grib->firstStepTime;
    MeteogramHoverTime = T;

    WeatherSample s;
    if (grib->WeatherAt(MeteogramPoint.lon, MeteogramPoint.lat, T, s)) {
        if (overPlot)
            DrawCursorMarks(rc, g, s, mx);
        // The zone offset is added for the text only; the weather lookup above takes T without it.
        rc.Target.DrawText(
            std::string_view(DateTime::FromDayCount(T + TimeZoneOffset).WeekdayDayMonthTimeText(LanguageTable)),
            rc.TextShell14, {60, 30, W - 60, 45}, rc.Black);
        rc.Target.DrawText(std::string_view(MeteogramValueLine(s, LanguageTable)), rc.TextShell14,
                           {60, 65, W - 60, 80}, rc.Black);
    }
    DrawTooltip(rc);
}
