/*
 * Fills the rows of the result panel from a computed track; drawing is left to the panel.
 * WriteResultPanel puts the whole route's figures into captions from the first and last points,
 * then the selected point's figures into the rows below. Numbers are formatted by Fixed,
 * DirectionText or WeatherValue and stored through Caption and Value, which look the row up in
 * ResultRows and skip a null entry.
 */
#include "mapview/ResultPanelValues.h"

#include "core/LanguageTable.h"
#include "core/PrintfNumber.h"
#include "core/RoutingPoint.h"
#include "core/Settings.h"
#include "render/LegendPanels.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"

#include <cmath>

namespace {

// Metres per second to knots: 10 m/s gives about 19.4 kt.
constexpr double Knots = 1.9433722907500877;
// Metres to nautical miles: 1852 m gives 1.
constexpr double Miles = 0.0005399568034557236;

// Rows of the panel by the item they show (items 10 to 42).
enum Row {
    // The enumerators count from 0 and index ResultRows directly, so their order must match the
    // order of the rows.
    ResultTime, Dtg, Start, Arrival, PointTime, Btw, Dtw, Cd, Cs, Twd, Tws, Swd, Sws, SailOrEngine, Swa, Awa, Aws,
    Hdg, Bs, Cog, Sog, Gust, Pres, Apcp, Humid, Tcdc, Cape, Temp, Htsgw, Wvdir, Wvper, Swdir, Swper
};

// "%<width>.<precision>f" and a suffix.
std::wstring Fixed(double value, int width, int precision, std::wstring_view suffix = {})
{
    PrintfDirective d;
    d.width = width;
    d.precision = precision;
    const std::string number = FormatPrintfReal(d, value);
    // Widening char by char is enough because a formatted number is plain ASCII.
    std::wstring text(number.begin(), number.end());
    text += suffix;
    return text;
}

double Wrapped(double degrees)
{
    // fmod keeps the sign of its input, hence the correction: -30 stays -30 and becomes 330, while
    // 725 gives 5.
    double v = std::fmod(degrees, 360.0);
    if (v < 0)
        v += 360.0;
    return v;
}

void Caption(int row, std::wstring text)
{
    if (ItemTxt12* item = ResultRows[row])
        item->first = std::move(text);
}

void Value(int row, const std::wstring& text)
{
    if (ItemTxt12* item = ResultRows[row])
        item->SetSecond(text);
}

// A weather value of the point, or an empty text when it is absent or
// fails its range.
void WeatherValue(int row, const RoutingPoint& p, StepWeather which, int width, int precision,
                  std::wstring_view suffix, double min = -HUGE_VAL, double max = HUGE_VAL, bool wrap = false)
{
    const StepWeatherValue& w = p.Weather(which);
    // Written as a negated "inside the range" so that NaN fails too, even with the infinite
    // default limits.
    if (!w.valid || !(w.value >= min && w.value <= max)) {
        // Clearing the text keeps the value of a previously selected point from staying in the
        // row.
        Value(row, {});
        return;
    }
    // Wrapping comes after the range test, so the limits apply to the raw value; a direction of
    // -10 is shown as 350.0.
    Value(row, Fixed(wrap ? Wrapped(w.value) : w.value, width, precision, suffix));
}

void WriteSailRow(const RoutingPoint& p)
{
    ItemTxt12* item = ResultRows[SailOrEngine];
    if (!item)
        return;
    // A sail name takes precedence over the engine and sailing texts, while the frame colour below
    // follows engineOn alone.
    item->first = p.sailName.empty() ? LanguageTable.Wide(p.engineOn ? 585 : 586) : SailCaption(p.sailName);
    const int colour = p.engineOn ? Settings.Routing.ColorEngine : Settings.Routing.ColorSailing;
    item->frameColour = uint32_t(colour);
    item->frameBrush = ColorRefBrush(uint32_t(colour));
    // The frame is switched on once there is a brush to draw it with.
    if (item->frameBrush)
        item->framed = true;
}

}  // namespace

std::wstring DirectionText(double v)
{
    // Pads the whole degrees to three digits: 7.5 gives " 007.5 °" and 45 gives " 045.0 °". The
    // value is expected from 0 to 360, so an angle that may lie outside goes through Wrapped
    // first.
    const wchar_t* prefix = v < 10 ? L" 00" : v < 100 ? L" 0" : L" ";
    return prefix + Fixed(v, 0, 1, L" \u00B0");
}

std::wstring SailCaption(std::wstring_view name)
{
    // Spreads 15 characters between the name and the signs, the odd one going right: a 4-letter
    // name leaves 11, so 5 before and 6 after. A name of 15 characters or more gets just the two
    // spaces.
    const int n = 15 - int(name.size());
    const int left = n / 2, right = n - left;
    std::wstring text;
    if (left >= 1)
        text.append(std::size_t(left), L'=');
    text += L' ';
    text += name;
    text += L' ';
    if (right >= 1)
        text.append(std::size_t(right), L'=');
    return text;
}

void WriteResultPanel(const std::vector<RoutingPoint>& track, int point, double tz)
{
    if (track.empty())
        return;
    const RoutingPoint& first = track.front();
    const RoutingPoint& last = track.back();
    // The duration is a difference of day counts, passed through DateTime only to be formatted.
    Caption(ResultTime, DateTime::FromDayCount(last.time.dayCount - first.startTime.dayCount).FormatTtgW());
    Caption(Dtg, Fixed(last.cumulativeDistance * Miles, 0, 1, L" M"));
    // tz is added to a day count, so it is in days: two hours are 2 / 24.
    Caption(Start, DateTime::FromDayCount(tz + first.startTime.dayCount).FormatDayMonthTimeW());
    Caption(Arrival, DateTime::FromDayCount(tz + last.time.dayCount).FormatDayMonthTimeW());
    // The route captions are already written here; with no valid selection the point's rows keep
    // their previous texts.
    if (point < 0 || point >= int(track.size()))
        return;
    const RoutingPoint& p = track[std::size_t(point)];
    Caption(PointTime, DateTime::FromDayCount(tz + p.startTime.dayCount).FormatDayMonthTimeSecW());
    Value(Btw, DirectionText(Wrapped(p.bearingAtStart)));
    Value(Dtw, Fixed(DistanceToWaypointAtStart(p) * Miles, 6, 1, L" M"));
    Value(Cd, DirectionText(p.currentDirection));
    Value(Cs, Fixed(p.currentSpeed * Knots, 6, 1, L" kt"));
    Value(Twd, DirectionText(p.windDirection));
    Value(Tws, Fixed(p.windSpeed * Knots, 6, 1, L" kt"));
    Value(Swd, DirectionText(p.waterWindDirection));
    Value(Sws, Fixed(p.waterWindSpeed * Knots, 6, 1, L" kt"));
    WriteSailRow(p);
    Value(Swa, Fixed(p.trueWindAngle, 6, 1, L" \u00B0"));
    // The trailing "v" marks a point whose vmgClamped flag is set.
    Value(Awa, Fixed(p.apparentWindAngle, 6, 1, p.vmgClamped ? L" \u00B0 v" : L" \u00B0"));
    Value(Aws, Fixed(p.apparentWindSpeed * Knots, 6, 1, L" kt"));
    Value(Hdg, DirectionText(Wrapped(p.heading)));
    Value(Bs, Fixed(p.boatSpeed * Knots, 7, 2, L" kt"));
    Value(Cog, DirectionText(p.courseOverGround));
    Value(Sog, Fixed(p.speedOverGround * Knots, 7, 2, L" kt"));
    WeatherValue(Gust, p, StepWeather::Gust, 6, 1, L" kt");
    WeatherValue(Pres, p, StepWeather::Pressure, 6, 1, L" hPa");
    // A lower limit of 0 blanks negative amounts, while 0 itself is shown.
    WeatherValue(Apcp, p, StepWeather::Rain, 6, 1, L" mm", 0);
    WeatherValue(Humid, p, StepWeather::Humidity, 6, 0, L" %", 0);
    WeatherValue(Tcdc, p, StepWeather::CloudCover, 6, 0, L" %", 0, 100);
    WeatherValue(Cape, p, StepWeather::Cape, 6, 0, L" J/kg", 0);
    WeatherValue(Temp, p, StepWeather::Temperature, 6, 1, L" \u00B0C");
    WeatherValue(Htsgw, p, StepWeather::WaveHeight, 7, 2, L" m");
    // The infinite limits are spelled out only to reach the last argument, which turns wrapping
    // on.
    WeatherValue(Wvdir, p, StepWeather::WaveDirection, 6, 1, L" \u00B0", -HUGE_VAL, HUGE_VAL, true);
    WeatherValue(Wvper, p, StepWeather::WavePeriod, 6, 1, L" s");
    WeatherValue(Swdir, p, StepWeather::SwellDirection, 6, 1, L" \u00B0", -HUGE_VAL, HUGE_VAL, true);
    WeatherValue(Swper, p, StepWeather::SwellPeriod, 6, 1, L" s");
}
