#pragma once
// GRIB files for the catalogue tests, written with ecCodes' grib_filter
// from its samples: one file of any number of messages, each a field with
// its time keys on a grid of its own, every point one value.

#include "EcCodesFixtures.h"

#include "core/DateTime.h"

#include <sstream>
#include <string>
#include <vector>

namespace fixtures {

struct GridKeys {
    int ni, nj;
    double la1, lo1, la2, lo2;  // first and last points, as the file gives them
    double di, dj;
    int jScansPositively;       // 1: rows from the south
};

// The samples' grid: 60 N to the equator, 0 to 30 E, every 2 degrees.
inline const GridKeys kSampleGrid{16, 31, 60, 0, 0, 30, 2, 2, 0};

// Field keys of grib_filter for the common fields (edition 1 or 2), at a
// forecast of `hours` hours.
inline std::string FieldKeys(int edition, const std::string& field, int hours)
{
    const std::string h = std::to_string(hours);
    if (edition == 1) {
        const std::string time = "set timeRangeIndicator=0; set indicatorOfUnitOfTimeRange=1; set P1=" + h + "; set P2=0;";
        if (field == "u") return "set indicatorOfParameter=33; set indicatorOfTypeOfLevel=105; set level=10;" + time;
        if (field == "v") return "set indicatorOfParameter=34; set indicatorOfTypeOfLevel=105; set level=10;" + time;
        if (field == "msl") return "set indicatorOfParameter=2; set indicatorOfTypeOfLevel=102; set level=0;" + time;
        if (field == "swh") return "set indicatorOfParameter=100; set indicatorOfTypeOfLevel=1; set level=0;" + time;
        if (field == "wvdir") return "set indicatorOfParameter=101; set indicatorOfTypeOfLevel=1; set level=0;" + time;
        if (field == "swdir") return "set indicatorOfParameter=104; set indicatorOfTypeOfLevel=1; set level=0;" + time;
        if (field == "ucurr") return "set indicatorOfParameter=49; set indicatorOfTypeOfLevel=1; set level=0;" + time;
        return "set indicatorOfParameter=255;" + time;
    }
    const std::string time = "set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=1; set forecastTime=" + h + ";";
    const std::string tenMetres = "set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=10;";
    if (field == "u") return "set discipline=0; set parameterCategory=2; set parameterNumber=2;" + tenMetres + time;
    if (field == "v") return "set discipline=0; set parameterCategory=2; set parameterNumber=3;" + tenMetres + time;
    if (field == "msl") return "set discipline=0; set parameterCategory=3; set parameterNumber=1; set typeOfFirstFixedSurface=101;" + time;
    if (field == "swh") return "set discipline=10; set parameterCategory=0; set parameterNumber=3; set typeOfFirstFixedSurface=1;" + time;
    if (field == "wvdir") return "set discipline=10; set parameterCategory=0; set parameterNumber=4; set typeOfFirstFixedSurface=1;" + time;
    if (field == "swdir") return "set discipline=10; set parameterCategory=0; set parameterNumber=7; set typeOfFirstFixedSurface=1;" + time;
    if (field == "ucurr") return "set discipline=10; set parameterCategory=1; set parameterNumber=2; set typeOfFirstFixedSurface=1;" + time;
    return "set discipline=0; set parameterCategory=0; set parameterNumber=0; set typeOfFirstFixedSurface=1;" + time;
}

inline std::string GridRules(const GridKeys& g)
{
    std::ostringstream r;
    r.precision(10);
    r << "set Ni=" << g.ni << "; set Nj=" << g.nj << "; set jScansPositively=" << g.jScansPositively
      << "; set latitudeOfFirstGridPointInDegrees=" << g.la1 << "; set longitudeOfFirstGridPointInDegrees="
      << (g.lo1 < 0 ? g.lo1 + 360 : g.lo1) << "; set latitudeOfLastGridPointInDegrees=" << g.la2
      << "; set longitudeOfLastGridPointInDegrees=" << (g.lo2 < 0 ? g.lo2 + 360 : g.lo2)
      << "; set iDirectionIncrementInDegrees=" << g.di << "; set jDirectionIncrementInDegrees=" << g.dj << ";";
    return r.str();
}

struct FixtureMessage {
    std::string keys;  // the field and its time
    double value;
    GridKeys grid = kSampleGrid;
};

// A file of the messages, in order, with one reference time (dataDate
// yyyymmdd, dataTime hhmm); true when ecCodes wrote it.
inline bool MakeGribFile(const GribFolder& dir, const std::string& name, int edition,
                         const std::vector<FixtureMessage>& messages, long date = 20240305, int time = 1200)
{
    std::string rules = "set dataDate=" + std::to_string(date) + "; set dataTime=" + std::to_string(time) +
                        "; set bitsPerValue=16;\n";
    const std::string path = dir / name;
    for (const FixtureMessage& m : messages) {
        rules += GridRules(m.grid) + "\n" + m.keys + "\nset bitmapPresent=0;\n";
        rules += "set values=" + ValueList(std::vector<double>(size_t(m.grid.ni) * size_t(m.grid.nj), m.value)) +
                 ";\nwrite \"" + path + "\";\n";
    }
    const std::string sample = kSamples + (edition == 1 ? "regular_ll_sfc_grib1.tmpl" : "regular_ll_sfc_grib2.tmpl");
    return Filter(rules, sample, dir, name + ".rules") && std::filesystem::exists(path);
}

// Wind from the west at `speed` m/s and 1013 hPa at the forecast hours.
inline bool MakeWindFile(const GribFolder& dir, const std::string& name, int edition, long date = 20240305,
                         int time = 1200, const GridKeys& grid = kSampleGrid,
                         const std::vector<int>& hours = {0, 6, 12}, double speed = 10.0)
{
    std::vector<FixtureMessage> messages;
    for (int h : hours) {
        messages.push_back({FieldKeys(edition, "u", h), speed, grid});
        messages.push_back({FieldKeys(edition, "v", h), 0.0, grid});
        messages.push_back({FieldKeys(edition, "msl", h), 101300.0, grid});
    }
    return MakeGribFile(dir, name, edition, messages, date, time);
}

// Significant height 2 m, wind waves and swell from the north-west, at 0,
// 6 and 12 hours.
inline bool MakeWaveFile(const GribFolder& dir, const std::string& name, int edition, long date = 20240305,
                         int time = 1200, const GridKeys& grid = kSampleGrid)
{
    std::vector<FixtureMessage> messages;
    for (int hours : {0, 6, 12}) {
        messages.push_back({FieldKeys(edition, "swh", hours), 2.0, grid});
        messages.push_back({FieldKeys(edition, "wvdir", hours), 315.0, grid});
        messages.push_back({FieldKeys(edition, "swdir", hours), 300.0, grid});
    }
    return MakeGribFile(dir, name, edition, messages, date, time);
}

// ecCodes' values of keys for every message of a file, one vector a message.
inline std::vector<std::vector<std::string>> GribGet(const std::string& keys, const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(Run("grib_get -p " + keys + " " + path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;)
            row.push_back(w);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

// A day count from ecCodes' yyyymmdd and hhmm.
inline double DayCountOf(const std::string& date, const std::string& time)
{
    const long d = std::stol(date), t = std::stol(time);
    return DayCountFromFields(int(d % 100), int(d / 100 % 100), int(d / 10000), int(t / 100), int(t % 100), 0, 0);
}

}  // namespace fixtures
