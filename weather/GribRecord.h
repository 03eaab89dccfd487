#pragma once
// One GRIB field of a file as the loaders find it: what it is, when, on
// which grid, and where its message lies. The grid builder reads the values
// from the message when it packs the steps, straight into their place.

#include "core/DateTime.h"
#include "weather/GribGrid.h"

#include <cstdint>
#include <string>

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
    // The start of the period of an accumulated or otherwise statistical
    // field, in hours after the reference time; 0 when the product gives none.
    int periodStart = 0;
    GribGrid grid;
    // Its message in the file.
    bool decodedWhole = false;  // unpacked whole (not row by row) before its rows are read
    int edition = 0;
    int message = 0;  // number in the file, from 1
    int field = 1;    // in its message (edition 2), from 1
    long long offset = 0;
    uint64_t length = 0;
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
