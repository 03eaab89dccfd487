#pragma once
// One decoded GRIB field as the loaders keep it until the grid builder has
// turned the file's records into time steps.

#include "core/DateTime.h"
#include "weather/GribGrid.h"
#include "weather/GribValues.h"

#include <string>
#include <vector>

// Field codes of a record.
enum GribFieldCode : int {
    kGribWindU = 0,          // m/s, 10 m
    kGribWindV = 1,          // m/s, 10 m
    kGribCurrentU = 2,       // m/s
    kGribCurrentV = 3,       // m/s
    kGribPressure = 4,       // Pa, reduced to mean sea level (edition 2: also plain pressure)
    kGribGust = 5,           // m/s
    kGribCloud = 6,          // % total cloud cover
    kGribRain = 7,           // kg/m2 (mm) total precipitation
    kGribTemperature = 8,    // K, 2 m
    kGribCape = 9,           // J/kg
    kGribHumidity = 10,      // %, 2 m
    kGribWaveHeight = 11,    // m, combined wind waves and swell
    kGribWindWaveDir = 12,   // degrees
    kGribWindWavePeriod = 13,// s
    kGribSwellDir = 14,      // degrees
    kGribSwellPeriod = 15,   // s
};

struct GribRecord {
    int index = 0;  // running number of the records kept from the file
    int code = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // reference time
    int forecastHours = 0;
    std::string TimeUnit;  // "min", "hr" or "day": read only by the current code
    GribGrid grid;
    // Rows from the south, each from west to east; NaN where the file has no value.
    GribValues values;
};

// Records of one run: the same reference date and hour (the minute aside).
inline bool SameRun(const GribRecord& a, const GribRecord& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour;
}

// Records of one time step: one run, the same forecast hours, the same grid.
inline bool SameStep(const GribRecord& a, const GribRecord& b)
{
    return SameRun(a, b) && a.forecastHours == b.forecastHours && SameGrid(a.grid, b.grid);
}

// The time a record is valid at, as a day count: its reference hour plus its
// forecast hours.
inline double ValidTime(const GribRecord& r)
{
    return DayCountFromFields(r.day, r.month, r.year, r.hour + r.forecastHours, 0, 0, 0);
}
