#pragma once

// Low-precision solar almanac: is a UTC time at a position in the dark,
// before the morning twilight or after the evening one? The boat sails with
// its night power setting then. The object keeps its last inputs and
// angles, so one question must end before the next (user-interface thread).

class SunCalc {
public:
    double solarDiameter = 0.53;       // degrees
    double refraction = 34.0 / 60.0;   // degrees
    double twilightAngle = 12.0;       // degrees below the horizon at the end of twilight
    double meanLongitude = 0.0;        // radians, of the last computation
    double meanAnomaly = 0.0;          // radians, of the last computation
    double year = 0.0, month = 0.0, day = 0.0;  // date of the last question
    double latitude = 0.0, longitude = 0.0;     // degrees, of the last question
    double timeZoneOffset = 0.0;       // hours; always 0: all times are UTC

    SunCalc() = default;

    bool IsDark(double longitude, double latitude, int year, int month, int day, int hour, int minute);

    // Ecliptic longitude of the sun on day number d (days from 2000-01-01),
    // radians in [0, 2pi); stores the mean longitude and mean anomaly.
    double EclipticLongitude(double d);

    // Half the day arc, radians: the hour angle at which the sun's centre
    // stands at the altitude of sunrise (half the diameter and the refraction
    // below the horizon), or at the twilight angle below it. pi when the sun
    // stays above that altitude all day, 0 when it never reaches it.
    double RiseSetHourAngle(double latitude, double declination) const;
    double TwilightHourAngle(double latitude, double declination) const;
};

extern SunCalc SunAlmanac;
