#include "core/SunAlmanac.h"
#include "core/SunMoonTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "GeoOracle.h"
#include "support/TempHome.h"

namespace {

constexpr double UnixEpochJd = 2440587.5;
constexpr double DayCountEpochJd = 2444239.5;  // 1980-01-01, valid 1900-2100

// python3-ephem: for each "kind lon lat year month day" line, the Julian days
// of that UTC date's events, computed the way libnova defines them (centre
// of the sun 50' below the horizon; upper limb of the moon 34' below it).
//   sun:  rise transit set      moon: rise transit set fraction
//   dark: dawn dusk (centre 12 degrees below) around the date's transit
const char* kEphemScript = R"(import sys, datetime, ephem
for line in sys.stdin:
    kind, lon, lat, y, m, d = line.split()
    o = ephem.Observer(); o.lon = lon; o.lat = lat; o.pressure = 0
    o.date = ephem.Date(datetime.datetime(int(y), int(m), int(d)))
    jd = ephem.julian_date
    if kind == 'sun':
        b = ephem.Sun(); o.horizon = '-0:50'
    elif kind == 'moon':
        b = ephem.Moon(); o.horizon = '-0:34'
    else:
        b = ephem.Sun(); o.horizon = '-12'
        t = o.next_transit(b); o.date = t
        print(jd(o.previous_rising(b, use_center=True)), jd(o.next_setting(b, use_center=True)))
        continue
    start = o.date
    centre = kind == 'sun'
    try:
        r = jd(o.next_rising(b, use_center=centre))
    except ephem.CircumpolarError:
        r = 0
    o.date = start; tr = jd(o.next_transit(b))
    o.date = start
    try:
        s = jd(o.next_setting(b, use_center=centre))
    except ephem.CircumpolarError:
        s = 0
    if kind == 'moon':
        b.compute(start)
        print(r, tr, s, b.moon_phase)
    else:
        print(r, tr, s)
)";

std::optional<std::vector<std::string>> RunEphem(const std::string& input)
{
    TempHome home;  // holds the script
    const auto script = home.path() / "events.py";
    std::ofstream(script) << kEphemScript;
    const std::string python = "/usr/bin/python3";
    if (!ToolExists(python) || std::system((python + " -c 'import ephem' 2>/dev/null").c_str()) != 0)
        return std::nullopt;
    return geooracle::Run(python, "'" + script.string() + "'", input);
}

struct Place { const char* name; double lon, lat; int year, month, day; };
const Place kPlaces[] = {
    {"Brest", -4.49, 48.39, 2025, 6, 21},     {"Brest", -4.49, 48.39, 2025, 12, 21},
    {"Sydney", 151.21, -33.87, 2026, 3, 20},  {"San Francisco", -122.42, 37.77, 2025, 9, 22},
    {"Quito", -78.47, -0.18, 2026, 1, 10},    {"Reykjavik", -21.94, 64.15, 2026, 2, 14},
    {"Honolulu", -157.86, 21.31, 2025, 7, 4}, {"Cape Town", 18.42, -33.92, 2025, 11, 1},
    {"Auckland", 174.76, -36.85, 2026, 5, 30},
};

std::string Line(const char* kind, const Place& p)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s %.4f %.4f %d %d %d\n", kind, p.lon, p.lat, p.year, p.month, p.day);
    return text;
}

std::int64_t UnixTime(int year, int month, int day, int hour)
{
    const DateTime t(day, month, year, hour, 0, 0, 0);
    return std::llround((t.dayCount + DayCountEpochJd - UnixEpochJd) * 86400.0);
}

double Jd(const DateTime& t) { return t.dayCount + DayCountEpochJd; }

// IsDark at a Julian day, whole minutes.
bool DarkAt(double jd, double lon, double lat)
{
    DateTime t;
    t.SetJulianDay(jd);
    return SunAlmanac.IsDark(lon, lat, t.year, t.month, t.day, t.hour, t.minute);
}

}  // namespace

TEST(SunMoonTimes, SunMatchesEphemWithinTwoMinutes)
{
    std::string input;
    for (const Place& p : kPlaces) input += Line("sun", p) + Line("moon", p);
    const auto out = RunEphem(input);
    if (!out) GTEST_SKIP() << "python3-ephem not installed";
    ASSERT_EQ(out->size(), 2 * std::size(kPlaces));
    for (size_t i = 0; i < std::size(kPlaces); ++i) {
        const Place& p = kPlaces[i];
        const auto sun = geooracle::Numbers((*out)[2 * i]);
        const auto moon = geooracle::Numbers((*out)[2 * i + 1]);
        ASSERT_EQ(sun.size(), 3u);
        ASSERT_EQ(moon.size(), 4u);
        SunMoonTimes t;
        ComputeSunMoonTimes(t, UnixTime(p.year, p.month, p.day, 15), p.lon, p.lat);
        const double minute = 1.0 / 1440.0;
        // libnova runs about a minute and a half early against ephem (its
        // time-scale difference and shorter series); where the sun meets the
        // horizon at a grazing angle (64 N in February) that grows past two.
        const double tolerance = (std::fabs(p.lat) > 60.0 ? 3.0 : 2.0) * minute;
        EXPECT_NEAR(Jd(t.sunrise), sun[0], tolerance) << p.name << " sunrise";
        EXPECT_NEAR(Jd(t.sunTransit), sun[1], tolerance) << p.name << " transit";
        EXPECT_NEAR(Jd(t.sunset), sun[2], tolerance) << p.name << " sunset";
        // libnova interpolates the fast moon between whole days: minutes off.
        if (moon[0] != 0) {
            EXPECT_NEAR(Jd(t.moonrise), moon[0], 8 * minute) << p.name << " moonrise";
        }
        if (moon[2] != 0) {
            EXPECT_NEAR(Jd(t.moonset), moon[2], 8 * minute) << p.name << " moonset";
        }
        EXPECT_NEAR(t.moonIlluminatedFraction, moon[3], 0.01) << p.name;
        EXPECT_EQ(t.latitude, p.lat);
        EXPECT_EQ(t.longitude, p.lon);
    }
}

TEST(SunMoonTimes, OneAnswerPerUtcDate)
{
    SunMoonTimes first, other;
    ComputeSunMoonTimes(first, UnixTime(2025, 8, 3, 0), -4.49, 48.39);
    for (int hour : {1, 11, 23}) {
        ComputeSunMoonTimes(other, UnixTime(2025, 8, 3, hour) + 59 * 60, -4.49, 48.39);
        EXPECT_EQ(other.sunrise.dayCount, first.sunrise.dayCount) << hour;
        EXPECT_EQ(other.moonset.dayCount, first.moonset.dayCount) << hour;
        EXPECT_EQ(other.moonPhaseAngle, first.moonPhaseAngle) << hour;
    }
    // Midnight starts the next date.
    ComputeSunMoonTimes(other, UnixTime(2025, 8, 4, 0), -4.49, 48.39);
    EXPECT_NEAR(other.sunrise.dayCount - first.sunrise.dayCount, 1.0, 0.01);
}

TEST(SunMoonTimes, MidnightSunGivesJulianDayZero)
{
    SunMoonTimes t;
    ComputeSunMoonTimes(t, UnixTime(2025, 6, 21, 12), 15.6, 78.2);  // Longyearbyen
    DateTime zero;
    zero.SetJulianDay(0.0);
    for (const DateTime* d : {&t.sunrise, &t.sunTransit, &t.sunset}) {
        EXPECT_EQ(d->dayCount, zero.dayCount);
        EXPECT_EQ(d->year, zero.year);
    }
}

TEST(SunAlmanac, TwilightMatchesEphem)
{
    std::string input;
    for (const Place& p : kPlaces) input += Line("dark", p);
    const auto out = RunEphem(input);
    if (!out) GTEST_SKIP() << "python3-ephem not installed";
    ASSERT_EQ(out->size(), std::size(kPlaces));
    const double minute = 1.0 / 1440.0;
    const double tolerance = 4 * minute;  // a low-precision almanac at whole minutes
    for (size_t i = 0; i < std::size(kPlaces); ++i) {
        const Place& p = kPlaces[i];
        const auto v = geooracle::Numbers((*out)[i]);
        ASSERT_EQ(v.size(), 2u);
        const double dawn = v[0], dusk = v[1];
        EXPECT_TRUE(DarkAt(dawn - tolerance, p.lon, p.lat)) << p.name << " before dawn";
        EXPECT_FALSE(DarkAt(dawn + tolerance, p.lon, p.lat)) << p.name << " after dawn";
        EXPECT_FALSE(DarkAt(dusk - tolerance, p.lon, p.lat)) << p.name << " before dusk";
        EXPECT_TRUE(DarkAt(dusk + tolerance, p.lon, p.lat)) << p.name << " after dusk";
        EXPECT_FALSE(DarkAt((dawn + dusk) / 2.0, p.lon, p.lat)) << p.name << " at noon";
    }
}

TEST(SunAlmanac, EquatorHasTwilightAndPolesKeepTheirAnswers)
{
    SunCalc sun;
    // At the equator the twilight is the sun's 12 degrees at 15 degrees an hour: 48 minutes.
    const double H = sun.RiseSetHourAngle(0.0, 0.0), Ht = sun.TwilightHourAngle(0.0, 0.0);
    EXPECT_NEAR(12.0 * (Ht - H) / 3.141592653589793 * 60.0, 48.0 - 3.3, 0.5);
    EXPECT_GT(H, 3.141592653589793 / 2.0);  // refraction and the half disc lengthen the day

    const double june = 23.4 * 3.141592653589793 / 180.0;
    EXPECT_EQ(sun.RiseSetHourAngle(75.0, june), 3.141592653589793);   // midnight sun
    EXPECT_EQ(sun.RiseSetHourAngle(75.0, -june), 0.0);                // polar night
    EXPECT_EQ(sun.RiseSetHourAngle(-75.0, june), 0.0);                // the south in June
    EXPECT_EQ(sun.TwilightHourAngle(85.0, -june), 0.0);

    // Never dark within 12 hours of transit in the midnight sun; dark but for
    // the twilight around noon in the polar night.
    for (int hour = 0; hour < 24; ++hour) {
        EXPECT_FALSE(sun.IsDark(15.6, 78.2, 2025, 6, 21, hour, 30)) << hour;
        EXPECT_FALSE(sun.IsDark(-150.0, 75.0, 2025, 6, 21, hour, 30)) << hour;
        EXPECT_TRUE(sun.IsDark(15.6, 87.0, 2025, 12, 21, hour, 30)) << hour;
    }
    // 75 N in December: the sun comes within 12 degrees of the horizon at noon.
    EXPECT_FALSE(sun.IsDark(0.0, 75.0, 2025, 12, 21, 12, 0));
    EXPECT_TRUE(sun.IsDark(0.0, 75.0, 2025, 12, 21, 6, 0));
    EXPECT_EQ(sun.latitude, 75.0);
    EXPECT_EQ(sun.day, 21.0);

    // Far east of Greenwich the local day spans two UTC dates.
    EXPECT_FALSE(sun.IsDark(151.21, -33.87, 2026, 3, 19, 21, 0));  // 07:00 in Sydney
    EXPECT_TRUE(sun.IsDark(151.21, -33.87, 2026, 3, 20, 11, 0));   // 21:00 in Sydney
}
