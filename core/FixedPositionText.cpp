/*
 * Turns single-precision degrees into fixed Windows-1252 position texts. A value is first checked
 * to fit an int, then cut into signed parts, carried upward in the forms that show no fraction of
 * a minute, stripped of its sign and printed with a hemisphere letter. The letter must come from
 * the value itself, since its whole degrees may be 0. Texts holding both coordinates wrap the
 * longitude before anything is derived from it, and the decimal form skips the parts altogether.
 */
#include "core/FixedPositionText.h"

#include "core/PrintfNumber.h"

#include <cmath>
#include <cstdio>

// The degree sign in Windows-1252. Kept apart from the letters after it so
// that the hex escape does not swallow them.
#define DEG "\xB0"

namespace {

// Degrees, minutes, seconds and thousandths of a minute, all truncated toward
// zero, all of the value's sign. Float arithmetic on purpose.
struct Parts {
    // S and T both express the same fraction of a minute, one in sixtieths and one in thousandths,
    // so a text prints one or the other.
    int D, M, S, T;
};

// Each step takes the whole part off and scales up what is left. 12.5078125 gives D 12, then
// 30.46875 minutes, so M 30, and the fraction 0.46875 gives S 28 and T 468. The casts need a value
// that passed Printable.
Parts Split(float v)
{
    Parts p;
    p.D = static_cast<int>(v);
    const float m = (v - static_cast<float>(p.D)) * 60.0f;
    p.M = static_cast<int>(m);
    const float f = m - static_cast<float>(p.M);
    p.S = static_cast<int>(f * 60.0f);
    p.T = static_cast<int>(f * 1000.0f);
    return p;
}

bool Printable(float v)
{
    // The bound stays below 2147483648, where converting to int would be undefined.
    return std::fabs(v) < 2.0e9f; // false for NaN and infinities too
}

// Magnitudes for printing: the hemisphere letter carries the sign.
Parts Magnitudes(Parts p, bool negative)
{
    if (negative)
        return { -p.D, -p.M, -p.S, -p.T };
    return p;
}

// Carries a minute that is within its last thousandth: 12.99999 splits into 12, 59 and T 999 and
// becomes 13 degrees 0 minutes. S and T keep their old values, so only D and M may be printed
// afterwards. It works on signed parts, hence before Magnitudes; the sign is read from T because D
// and M can be 0 in a negative value.
Parts RoundMinutes(Parts p)
{
    if (p.T > 998) {
        if (++p.M > 59) {
            ++p.D;
            p.M = 0;
        }
    } else if (p.T < -998) {
        if (--p.M < -59) {
            --p.D;
            p.M = 0;
        }
    }
    return p;
}

// The same carry for texts with degrees alone: D moves only when the minute carry would have
// passed 59. 12.9999 has T 994 and stays 12, while 12.99999 becomes 13. M is left as it was.
Parts RoundDegrees(Parts p)
{
    if (p.T > 998 && p.M + 1 > 59)
        ++p.D;
    else if (p.T < -998 && p.M - 1 < -59)
        --p.D;
    return p;
}

template <typename... Args>
std::string Print(const char* format, Args... args)
{
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return n < 0 ? std::string() : std::string(buffer);
}

float NormalisedLongitude(float lon)
{
    // Either loop then takes at most two steps: 700 goes to 340 and on to -20. Without fmod a huge
    // value would not change when 360 is subtracted, and the loop would never end.
    if (std::fabs(lon) >= 720.0f)
        lon = std::fmod(lon, 360.0f); // exact; keeps the loops below short
    while (lon < -180.0f)
        lon += 360.0f;
    // 180 itself becomes -180, so the date line is printed as W.
    while (lon >= 180.0f)
        lon -= 360.0f;
    return lon;
}

} // namespace

std::string FormatLatDms(float lat)
{
    if (!Printable(lat))
        return {};
    // Latitude 0 takes the S letter, whereas longitude 0 takes E in the functions below.
    const bool north = lat > 0;
    const Parts p = Magnitudes(Split(lat), !north);
    // No blank stands between minutes and seconds here, unlike in the longitude and combined
    // texts.
    return north ? Print("%02d" DEG "N %02d'%02d\"", p.D, p.M, p.S)
                 : Print("%02d" DEG "S %02d'%02d\"", p.D, p.M, p.S);
}

std::string FormatLatDmThousandths(float lat)
{
    if (!Printable(lat))
        return {};
    const bool north = lat > 0;
    const Parts p = Magnitudes(Split(lat), !north);
    return north ? Print("%02d" DEG "N %02d' %03d", p.D, p.M, p.T)
                 : Print("%02d" DEG "S %02d' %03d", p.D, p.M, p.T);
}

std::string FormatLatDegMin(float lat)
{
    if (!Printable(lat))
        return {};
    const bool north = lat > 0;
    // The carry comes before the sign is dropped, so southern values move away from zero just as
    // northern ones do.
    const Parts p = Magnitudes(RoundMinutes(Split(lat)), !north);
    return north ? Print("%d" DEG "N %02d'", p.D, p.M) : Print("%d" DEG "S %02d'", p.D, p.M);
}

std::string FormatLatDeg(float lat)
{
    if (!Printable(lat))
        return {};
    const bool north = lat > 0;
    const Parts p = Magnitudes(RoundDegrees(Split(lat)), !north);
    return north ? Print("%d" DEG "N", p.D) : Print("%d" DEG "S", p.D);
}

std::string FormatLatCompact(float lat)
{
    if (!Printable(lat))
        return {};
    const bool north = lat > 0;
    const Parts p = Magnitudes(Split(lat), !north);
    // 12.5 has no seconds and gives 12°N 30', 12.5078125 gives 12°N 30'28".
    if (p.M == 0)
        return north ? Print("%02d" DEG "N", p.D) : Print("%02d" DEG "S", p.D);
    if (p.S == 0)
        return north ? Print("%02d" DEG "N %02d'", p.D, p.M) : Print("%02d" DEG "S %02d'", p.D, p.M);
    return north ? Print("%02d" DEG "N %02d'%02d\"", p.D, p.M, p.S)
                 : Print("%02d" DEG "S %02d'%02d\"", p.D, p.M, p.S);
}

std::string FormatLonDms(float lon)
{
    // A longitude printed on its own is not wrapped: 190 stays 190 with the letter E.
    if (!Printable(lon))
        return {};
    const bool east = !(lon < 0);
    const Parts p = Magnitudes(Split(lon), !east);
    return east ? Print("%03d" DEG "E %02d' %02d\"", p.D, p.M, p.S)
                : Print("%03d" DEG "W %02d' %02d\"", p.D, p.M, p.S);
}

std::string FormatLonDmThousandths(float lon)
{
    if (!Printable(lon))
        return {};
    const bool east = !(lon < 0);
    const Parts p = Magnitudes(Split(lon), !east);
    return east ? Print("%03d" DEG "E %02d' %03d", p.D, p.M, p.T)
                : Print("%03d" DEG "W %02d' %03d", p.D, p.M, p.T);
}

std::string FormatLonDegMin(float lon)
{
    if (!Printable(lon))
        return {};
    const bool east = !(lon < 0);
    const Parts p = Magnitudes(RoundMinutes(Split(lon)), !east);
    return east ? Print("%d" DEG "E %02d'", p.D, p.M) : Print("%d" DEG "W %02d'", p.D, p.M);
}

std::string FormatLonDeg(float lon)
{
    if (!Printable(lon))
        return {};
    const bool east = !(lon < 0);
    const Parts p = Magnitudes(RoundDegrees(Split(lon)), !east);
    return east ? Print("%d" DEG "E", p.D) : Print("%d" DEG "W", p.D);
}

std::string FormatLonCompact(float lon)
{
    if (!Printable(lon))
        return {};
    const bool east = !(lon < 0);
    const Parts p = Magnitudes(Split(lon), !east);
    if (p.M == 0)
        return east ? Print("%03d" DEG "E", p.D) : Print("%03d" DEG "W", p.D);
    if (p.S == 0)
        return east ? Print("%03d" DEG "E %02d'", p.D, p.M) : Print("%03d" DEG "W %02d'", p.D, p.M);
    return east ? Print("%03d" DEG "E %02d' %02d\"", p.D, p.M, p.S)
                : Print("%03d" DEG "W %02d' %02d\"", p.D, p.M, p.S);
}

std::string FormatLatLonDms(float lat, float lon)
{
    if (!Printable(lat) || !Printable(lon))
        return {};
    // Wrapping must precede the choice of letter: 190 becomes -170 and prints as 170 W.
    lon = NormalisedLongitude(lon);
    const bool north = lat > 0;
    const bool east = !(lon < 0);
    const Parts a = Magnitudes(Split(lat), !north);
    const Parts o = Magnitudes(Split(lon), !east);
    const char* format =
        north ? (east ? "%02d" DEG "N %02d' %02d\" - %03d" DEG "E %02d' %02d\""
                      : "%02d" DEG "N %02d' %02d\" - %03d" DEG "W %02d' %02d\"")
              : (east ? "%02d" DEG "S %02d' %02d\" - %03d" DEG "E %02d' %02d\""
                      : "%02d" DEG "S %02d' %02d\" - %03d" DEG "W %02d' %02d\"");
    // The four formats take the same six ints in the same order, so one call serves them all.
    return Print(format, a.D, a.M, a.S, o.D, o.M, o.S);
}

std::string FormatLatLonDmThousandths(float lat, float lon)
{
    if (!Printable(lat) || !Printable(lon))
        return {};
    lon = NormalisedLongitude(lon);
    const bool north = lat > 0;
    const bool east = !(lon < 0);
    const Parts a = Magnitudes(Split(lat), !north);
    const Parts o = Magnitudes(Split(lon), !east);
    const char* format =
        north ? (east ? "%02d" DEG "N %02d' %03d - %03d" DEG "E %02d' %03d"
                      : "%02d" DEG "N %02d' %03d - %03d" DEG "W %02d' %03d")
              : (east ? "%02d" DEG "S %02d' %03d - %03d" DEG "E %02d' %03d"
                      : "%02d" DEG "S %02d' %03d - %03d" DEG "W %02d' %03d");
    return Print(format, a.D, a.M, a.T, o.D, o.M, o.T);
}

std::string FormatLatLonDecimal(float lat, float lon)
{
    // Nothing is converted to int here, so finite values beyond the limit of Printable are
    // accepted.
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return {};
    PrintfDirective latForm;
    latForm.zeroPad = true;
    // By printf's rules the width counts the point and decimals too, so six decimals already
    // exceed it: 5.5 gives 5.500000 without a leading zero.
    latForm.width = 2;
    latForm.precision = 6;
    PrintfDirective lonForm = latForm;
    lonForm.width = 3;
    return FormatPrintfReal(latForm, lat) + "   " + FormatPrintfReal(lonForm, lon);
}
