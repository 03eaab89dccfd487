#pragma once
#include "core/SunMoonTimes.h"

#include <string>

// What the map menu reports of the pointer's position (MouseGeoPosition)
// for the displayed time: the sun and moon times and the magnetic
// declination, each in an information box.

// Command 221: the position, the rise, transit and set of the sun and the
// moon on the displayed day (local time: UTC + the time-zone setting) and
// the moon's phase, waxing or waning by the day before.
void ResultMessageReport();
// The report's text for the local day `localDay` (a day count), its times
// `today` and those of the day before; offset in days.
std::wstring SunMoonReportText(float lon, float lat, double localDay, const SunMoonTimes& today,
                               const SunMoonTimes& dayBefore, double offsetDays);

// Command 222: the World Magnetic Model's declination at the pointer on
// the displayed date (Data/Wmm/WMM.COF), or why it cannot be given.
void ShowMagneticDeclination();
