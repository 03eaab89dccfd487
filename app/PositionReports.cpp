/*
 * Composes two reports on the pointer's position and hands them to ShowMessage. For the sun and
 * moon, times are computed for the displayed local day and for the day before, then set out in one
 * text whose clock times are UTC shifted by the zone offset. The declination arrives ready
 * composed. Position, time and zone are read from shared state in the two commands, while the text
 * function works from its arguments alone.
 */
#include "app/PositionReports.h"

#include "app/ShowMessage.h"
#include "core/Configuration.h"
#include "core/FixedPositionText.h"
#include "core/LanguageTable.h"
#include "core/MagneticModel.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "shellstate/ShellState.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Seconds since 1970 of a day count since 1980.
std::int64_t UnixSeconds(double dayCount) { return std::int64_t(std::floor(dayCount * 86400.0)) + 315532800; }

// "06:12", or "--:--" for a body that neither rises nor sets that day
// (its times carry the date of Julian day 0).
std::wstring Clock(const DateTime& utc, double offsetDays)
{
    if (utc.year < 1900)
        return L"--:--";
    // The shift comes before formatting, so a time can pass midnight without a mark: 23:30 UTC
    // with an offset of 1/24 day reads 00:30.
    return Utf8ToWide(DateTime::FromDayCount(utc.dayCount + offsetDays).TimeTextHM());
}

std::wstring PhaseText(double today, double dayBefore)
{
    // The two limits come first, so a moon lit 0.02 is new whether it grows or shrinks; an
    // unchanged fraction between them counts as waxing.
    if (today < 0.03)
        return L"new moon";
    if (today > 0.97)
        return L"full moon";
    return today >= dayBefore ? L"waxing" : L"waning";
}

} // namespace

std::wstring SunMoonReportText(float lon, float lat, double localDay, const SunMoonTimes& t,
                               const SunMoonTimes& before, double offset)
{
    wchar_t zone[32];
    std::swprintf(zone, 32, L"UTC %+g h", offset * 24.0);
    wchar_t lit[32];
    std::swprintf(lit, 32, L"%.0f %%", t.moonIlluminatedFraction * 100.0);
    return Windows1252ToWide(FormatLatLonDmThousandths(lat, lon)) + L"\n" +
           Utf8ToWide(DateTime::FromDayCount(localDay).Format(3)) + L"  (" + zone + L")\n\n" +
           L"Sun\trise " + Clock(t.sunrise, offset) + L"\ttransit " + Clock(t.sunTransit, offset) + L"\tset " +
           Clock(t.sunset, offset) + L"\n" + L"Moon\trise " + Clock(t.moonrise, offset) + L"\ttransit " +
           Clock(t.moonTransit, offset) + L"\tset " + Clock(t.moonset, offset) + L"\n" + L"Moon phase: " +
           PhaseText(t.moonIlluminatedFraction, before.moonIlluminatedFraction) + L", " + lit + L" lit";
}

void ResultMessageReport()
{
    const float lon = MouseGeoPosition.lon, lat = MouseGeoPosition.lat;
    // Adding the zone first selects the local calendar day: at 23:30 UTC and +1 h it is already
    // tomorrow.
    const double local = CurrentTime.dayCount + TimeZoneOffset;
    SunMoonTimes today, before;
    ComputeSunMoonTimes(today, UnixSeconds(local), lon, lat);
    // The day before serves only the moon's lit fraction, compared in PhaseText.
    ComputeSunMoonTimes(before, UnixSeconds(local - 1.0), lon, lat);
    ShowMessage(LanguageTable.Wide(784), SunMoonReportText(lon, lat, local, today, before, TimeZoneOffset), 1);
}

void ShowMagneticDeclination()
{
    const DeclinationMessage m = ComposeMagneticDeclination(ProgramFolder, CurrentTime, MouseGeoPosition.lat,
                                                            MouseGeoPosition.lon, LanguageTable);
    ShowMessage(m.caption, m.text, 1);
}
