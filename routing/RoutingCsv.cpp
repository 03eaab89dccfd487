/*
 * Turns a computed track into rows of text fields joined by semicolons, and proposes a name for
 * the export. RoutingCsvText drives the work: it writes the header from RoutingCsvColumnNames,
 * then one row from RoutingCsvFields for each point, then the arrival. Header and rows both filter
 * the optional columns through PresentColumns, which keeps them aligned. ColumnValue picks a value
 * by column index alone, so the order of its cases and the order of RoutingCsvColumns have to
 * change together. Nothing here keeps state between calls.
 */
#include "routing/RoutingCsv.h"

#include "core/DateTime.h"
#include "core/FixedPositionText.h"
#include "core/NumberText.h"
#include "core/TextConversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

// The position of an entry is its identity: the `chosen` flags, RoutingCsvSailsColumn and the
// cases of ColumnValue all use the same index. An entry inserted in the middle shifts the later
// ones and needs all three adapted.
const std::array<RoutingCsvColumn, RoutingCsvColumnCount> RoutingCsvColumns = {{
    {"BTW", "Bearing To Waypoint (°)"},
    {"DTW", "Distance To Waypoint (M)"},
    {"CD", "Current Direction (°)"},
    {"CS", "Current Speed (kt)"},
    {"TWD", "True Wind Direction (°)"},
    {"TWS", "True Wind Speed (kt)"},
    {"SWD", "Surface Wind Direction (°)"},
    {"SWS", "Surface Wind Speed (kt)"},
    {"ENG", "Sailing or Engine"},
    {"TWA", "True Wind Angle (°)"},
    {"AWA", "Apparent Wind Angle (°)"},
    {"AWS", "Apparent Wind Speed (kt)"},
    {"HDG", "Boat Heading (°)"},
    {"BSP", "Boat Speed (kt)"},
    {"COG", "Course Over Ground (°)"},
    {"SOG", "Speed Over Ground (kt)"},
    {"Sails", "Set of Sails"},
    {"PRES", "Atmospheric Pressure (hPa)"},
    {"APCP", "Accumulated Precipitation (mm)"},
    {"HUMID", "Humidity (%)"},
    {"TCDC", "Total Could Cover (%)"},
    {"CAPE", "Convective Atmospheric Potential Energy (J/kg)"},
    {"TEMP", "Temperature (°C)"},
    {"HTSGW", "Significant Wave Height (m)"},
    {"WVDIR", "Wind Waves Direction (°)"},
    {"SWDIR", "Swell Direction (°)"},
}};

namespace {

constexpr double MsToKnots = 1.9433722907500877;
// The reciprocal of 1852, so 1852 metres give 1.0 nautical mile.
constexpr double MetresToMiles = 0.0005399568034557236;
// One byte, the degree sign in Windows-1252. The two-byte UTF-8 form would show as two characters
// in the exported text.
const std::string Degree = "\xB0";

// "%<width>.<decimals>f" with a "." whatever the locale.
std::string Fixed(double value, int width, int decimals)
{
    // Fixed notation of the largest double takes 309 digits before the point, so 400 bytes also
    // hold the sign, the point and the few decimals asked for here.
    char buffer[400];
    std::string text;
    if (std::isfinite(value)) {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        text.assign(buffer, r.ec == std::errc() ? r.ptr : buffer);
    } else {
        text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
    }
    // Pads on the left and never cuts: Fixed(12.5, 6, 1) gives two spaces and "12.5", while a
    // longer number simply exceeds the width. The test also keeps the unsigned subtraction below
    // from wrapping round.
    if (int(text.size()) < width)
        text.insert(0, std::size_t(width) - text.size(), ' ');
    return text;
}

// Brings an angle into 0 up to but not including 360. fmod keeps the sign of its input, so -10
// stays -10 and becomes 350 by the added turn.
double Wrap360(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360.0, which has to read as 0.
    return d >= 360.0 ? 0.0 : d;
}

// Expects the day count with the time zone offset already added. Day comes before month and the
// year is left out, as in "05/03 - 14:30:00".
std::string TimeField(double dayCount)
{
    DateTime t;
    t.SetDayCount(dayCount);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d - %02d:%02d:%02d", t.day, t.month, t.hour, t.minute, t.second);
    return buffer;
}

// LAT and LON.
std::array<std::string, 2> PositionFields(LonLat p, int format)
{
    switch (format) {
    case 0: return {FormatLatDmThousandths(p.lat), FormatLonDmThousandths(p.lon)};
    case 1: return {FormatLatDms(p.lat), FormatLonDms(p.lon)};
    case 2: return {FloatToText(p.lat, 6), FloatToText(p.lon, 6)};
    // An unknown format still gives two empty strings, so the row keeps its LAT and LON fields and
    // the later columns stay under their headings.
    default: return {};
    }
}

// Header and rows must both take their columns from here; a test made in only one of them would
// shift the fields against the names.
std::array<bool, RoutingCsvColumnCount> PresentColumns(const RoutingCsvOptions& options)
{
    std::array<bool, RoutingCsvColumnCount> present = options.chosen;
    present[RoutingCsvSailsColumn] = present[RoutingCsvSailsColumn] && options.sailSetLoaded;
    return present;
}

// The fields joined by ";": every line has as many fields as the header.
void AppendFields(std::string& line, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? ";" : "") + fields[i];
}

// A weather pair: the value with its unit, or "- unit".
std::string WeatherField(const StepWeatherValue& v, int width, int decimals, const std::string& unit)
{
    return v.valid ? Fixed(v.value, width, decimals) + " " + unit : "- " + unit;
}

// The case numbers are indices into RoutingCsvColumns. Only the bearing and the heading go through
// Wrap360; the other angles are written as the point holds them.
std::string ColumnValue(std::size_t column, const RoutingPoint& p, const RoutingCsvOptions& o)
{
    auto w = [&p](StepWeather which) { return p.Weather(which); };
    switch (column) {
    case 0: return Fixed(Wrap360(p.bearingAtStart), 6, 1) + " " + Degree;
    case 1: return Fixed(DistanceToWaypointAtStart(p) * MetresToMiles, 6, 1) + " M";
    case 2: return Fixed(p.currentDirection, 6, 1) + " " + Degree;
    case 3: return Fixed(p.currentSpeed * MsToKnots, 6, 1) + " kt";
    case 4: return Fixed(p.windDirection, 6, 1) + " " + Degree;
    case 5: return Fixed(p.windSpeed * MsToKnots, 6, 1) + " kt";
    case 6: return Fixed(p.waterWindDirection, 6, 1) + " " + Degree;
    case 7: return Fixed(p.waterWindSpeed * MsToKnots, 6, 1) + " kt";
    case 8: return WideToWindows1252(p.engineOn ? o.engineText : o.sailingText);
    case 9: return Fixed(p.trueWindAngle, 6, 1) + " " + Degree;
    case 10: return Fixed(p.apparentWindAngle, 6, 1) + " " + Degree;
    case 11: return Fixed(p.apparentWindSpeed * MsToKnots, 6, 1) + " kt";
    case 12: return Fixed(Wrap360(p.heading), 6, 1) + " " + Degree;
    // Width 7 with two decimals leaves four places before the point, as width 6 with one decimal
    // does in the other speed columns.
    case 13: return Fixed(p.boatSpeed * MsToKnots, 7, 2) + " kt";
    case 14: return Fixed(p.courseOverGround, 6, 1) + " " + Degree;
    case 15: return Fixed(p.speedOverGround * MsToKnots, 7, 2) + " kt";
    case 16: return WideToWindows1252(p.sailName);
    case 17: return WeatherField(w(StepWeather::Pressure), 6, 1, "hPa");
    case 18: return WeatherField(w(StepWeather::Rain), 6, 1, "mm");
    case 19: return WeatherField(w(StepWeather::Humidity), 6, 0, "%");
    case 20: return WeatherField(w(StepWeather::CloudCover), 6, 0, "%");
    case 21: return WeatherField(w(StepWeather::Cape), 6, 0, "J/kg");
    case 22: return WeatherField(w(StepWeather::Temperature), 6, 1, Degree + "C");
    case 23: return WeatherField(w(StepWeather::WaveHeight), 7, 2, "m");
    case 24: return WeatherField(w(StepWeather::WaveDirection), 6, 1, Degree);
    case 25: return WeatherField(w(StepWeather::SwellDirection), 6, 1, Degree);
    }
    return {};
}

} // namespace

// Position and time both come from the start of the step (previousPosition, startTime), while the
// offset is a fraction of a day: 0.5 moves the time by twelve hours.
std::vector<std::string> RoutingCsvFields(const RoutingPoint& point, const RoutingCsvOptions& options)
{
    const auto [lat, lon] = PositionFields(point.previousPosition, options.latLonFormat);
    std::vector<std::string> fields{TimeField(point.startTime.dayCount + options.timeZoneOffset), lat, lon};
    const std::array<bool, RoutingCsvColumnCount> present = PresentColumns(options);
    for (std::size_t c = 0; c < RoutingCsvColumnCount; ++c)
        if (present[c])
            fields.push_back(ColumnValue(c, point, options));
    return fields;
}

std::vector<std::string> RoutingCsvColumnNames(const RoutingCsvOptions& options)
{
    std::vector<std::string> names{"Time", "LAT", "LON"};
    const std::array<bool, RoutingCsvColumnCount> present = PresentColumns(options);
    for (std::size_t c = 0; c < RoutingCsvColumnCount; ++c)
        if (present[c])
            names.push_back(RoutingCsvColumns[c].key);
    return names;
}

std::string RoutingCsvText(const std::vector<RoutingPoint>& track, const RoutingCsvOptions& options)
{
    if (track.empty())
        return {};
    std::string text;
    AppendFields(text, RoutingCsvColumnNames(options));
    text += "\r\n";
    for (const RoutingPoint& p : track) {
        AppendFields(text, RoutingCsvFields(p, options));
        text += "\r\n";
    }
    // The end of the last step, without a line end; a track that closes on
    // a step of no length has shown it in its last row already.
    const RoutingPoint& last = track.back();
    // Exact comparison is enough: any difference in time or position earns the arrival line.
    if (last.time.dayCount != last.startTime.dayCount || last.position.lon != last.previousPosition.lon ||
        last.position.lat != last.previousPosition.lat) {
        const auto [lat, lon] = PositionFields(last.position, options.latLonFormat);
        AppendFields(text, {TimeField(last.time.dayCount + options.timeZoneOffset), lat, lon});
    } else {
        // Drops the CR LF of the last row, so the text ends without a line end in this case too.
        // At least the header and one row are present, so two bytes can be removed.
        text.resize(text.size() - 2);
    }
    return text;
}

std::string ProposeRoutingCsvName(const std::vector<RoutingPoint>& track, double timeZoneOffset,
                                  const LanguageStrings& language)
{
    // With an empty track the name is built from day count 0 plus the offset.
    const double departure = (track.empty() ? 0.0 : track.front().startTime.dayCount) + timeZoneOffset;
    return "Routing " + DateTime::FromDayCount(departure).FormatLocalized(10, language) + ".csv";
}
