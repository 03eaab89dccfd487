#pragma once
// A loaded meteorological or wave file against ecCodes: each field the
// loader keeps (by ecCodes' own reading of the keys that choose it) equals
// grib_get_data at every grid point, within half its packing precision. Of
// several fields of one kind in a step the wind library keeps the last; the
// wave library keeps at each point the last value below 1000 there.

#include "EcCodesFixtures.h"

#include "weather/WaveGrib.h"
#include "weather/WindGrib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fixtures {

// ecCodes' keys of one field of a file (count from 1, fields of a message counted apart).
struct OracleField {
    int count = 0;
    int edition = 0;
    int discipline = 0, category = 0, number = 0;  // edition 1: parameter in number
    int surfaceType = 0;
    long long surfaceValue = 0;  // edition 1: the level
    double halfStep = 0;         // half the packing precision
    std::string validity;        // date and time
};

inline std::vector<OracleField> OracleFields(const std::string& path)
{
    std::vector<OracleField> fields;
    std::istringstream in(Run("grib_get -f -p count,edition,discipline:i,parameterCategory:i,parameterNumber:i,"
                              "typeOfFirstFixedSurface:i,scaledValueOfFirstFixedSurface:i,"
                              "indicatorOfParameter:i,level:i,binaryScaleFactor:i,decimalScaleFactor:i,"
                              "validityDate,validityTime " + path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        OracleField f;
        std::string discipline, category, number, type, value, parameter, level;
        int binary = 0, decimal = 0;
        std::string date, time;
        if (!(row >> f.count >> f.edition >> discipline >> category >> number >> type >> value >> parameter >>
              level >> binary >> decimal >> date >> time))
            continue;
        const auto num = [](const std::string& s) { return s == "not_found" ? -1LL : std::stoll(s); };
        if (f.edition == 1) {
            f.number = int(num(parameter));
            f.surfaceValue = num(level);
        } else {
            f.discipline = int(num(discipline));
            f.category = int(num(category));
            f.number = int(num(number));
            f.surfaceType = int(num(type));
            f.surfaceValue = num(value);
        }
        f.halfStep = 0.5 * std::ldexp(1.0, binary) / std::pow(10.0, decimal);
        f.validity = date + " " + time;
        fields.push_back(f);
    }
    return fields;
}

// What the wind library keeps of a field (WindKind), or -1.
enum WindOracleKind { kOracleU, kOracleV, kOraclePressure, kOracleGust, kOracleCloud, kOracleTemperature,
                      kOracleCape, kOracleHumidity, kOracleRain };

inline int WindKind(const OracleField& f)
{
    if (f.edition == 1) {
        switch (f.number) {
        case 2: return kOraclePressure;
        case 11: return f.surfaceValue == 2 ? kOracleTemperature : -1;
        case 33: return f.surfaceValue == 10 ? kOracleU : -1;
        case 34: return f.surfaceValue == 10 ? kOracleV : -1;
        case 52: return f.surfaceValue == 2 ? kOracleHumidity : -1;
        case 61: return kOracleRain;
        case 71: return kOracleCloud;
        case 157: return kOracleCape;
        case 180: return kOracleGust;
        default: return -1;
        }
    }
    if (f.discipline != 0)
        return -1;
    const int c = f.category, n = f.number;
    if (c == 2 && (n == 2 || n == 3) && f.surfaceType == 103 && f.surfaceValue == 10)
        return n == 2 ? kOracleU : kOracleV;
    if (c == 0 && n == 0 && f.surfaceValue == 2)
        return kOracleTemperature;
    if (c == 1 && n == 1 && f.surfaceValue == 2)
        return kOracleHumidity;
    if (c == 1 && n == 8)
        return kOracleRain;
    if (c == 2 && n == 22)
        return kOracleGust;
    if (c == 3 && (n == 0 || n == 1))
        return kOraclePressure;
    if (c == 6 && n == 1)
        return kOracleCloud;
    if (c == 7 && n == 6)
        return kOracleCape;
    return -1;
}

// What the wave library keeps: its field, or -1.
inline int WaveKind(const OracleField& f)
{
    if (f.edition == 1)
        return f.number == 100 ? WaveGrib::kFieldHeight : f.number == 101 ? WaveGrib::kFieldWindWaveDir
               : f.number == 104                                        ? WaveGrib::kFieldSwellDir
                                                                        : -1;
    if (f.discipline != 10 || f.category != 0)
        return -1;
    switch (f.number) {
    case 3: return WaveGrib::kFieldHeight;
    case 4: return WaveGrib::kFieldWindWaveDir;
    case 6: return WaveGrib::kFieldWindWavePeriod;
    case 7: return WaveGrib::kFieldSwellDir;
    case 9: return WaveGrib::kFieldSwellPeriod;
    default: return -1;
    }
}

// The fields of each kind of each validity time, in file order (of the
// kind `firstWins`, the first alone).
using KeptFieldMap = std::map<std::pair<std::string, int>, std::vector<OracleField>>;
inline KeptFieldMap KeptFields(const std::vector<OracleField>& fields, int (*kind)(const OracleField&),
                               int firstWins = -1)
{
    KeptFieldMap kept;
    for (const OracleField& f : fields) {
        const int k = kind(f);
        if (k >= 0 && !(k == firstWins && kept.count({f.validity, k})))
            kept[{f.validity, k}].push_back(f);
    }
    return kept;
}

// Step of a loaded file whose valid time is ecCodes' "yyyymmdd hhmm".
inline int StepOf(const GribData& grib, const std::string& validity)
{
    const int date = std::stoi(validity.substr(0, 8)), time = std::stoi(validity.substr(9));
    const double day = DayCountFromFields(date % 100, date / 100 % 100, date / 10000, time / 100, time % 100, 0, 0);
    for (size_t k = 0; k < grib.stepTimes.size(); ++k) {
        if (std::fabs(grib.stepTimes[k] - day) < 1e-6)
            return int(k);
    }
    return -1;
}

// The grid point of ecCodes' latitude and longitude in a step: rows from the south.
inline size_t PointOf(const GribTimeStep& s, const OraclePoint& p)
{
    const GribGrid& g = s.grid;
    double east = p.lon - g.west;
    east -= 360.0 * std::floor(east / 360.0 + 1e-9);
    const long col = std::lround(east / g.dx);
    const long row = std::lround((p.lat - g.south) / g.dy);
    return size_t(row) * size_t(g.nx) + size_t(col);
}

// Compares every point of each kept kind: values(step, point, kind) reads
// the loaded value, expect(kind, value) what the loader makes of ecCodes'
// value (NaN for one it leaves out, infinity for one not compared); the
// kinds of `truncated` keep whole numbers. merged: the fields of a kind are
// laid over each other point by point (a value of 1000 or more, or none,
// keeps the one before); else the last stands alone. Returns the number of
// kinds compared.
template <class Read, class Expect>
int CompareKept(const GribData& grib, const std::string& path, const KeptFieldMap& kept, Read values,
                Expect expect, std::vector<int> truncated = {}, bool merged = false)
{
    int compared = 0;
    for (const auto& [key, fields] : kept) {
        const OracleField& f = fields.back();
        SCOPED_TRACE(path + " field " + std::to_string(f.count) + " kind " + std::to_string(key.second));
        const int step = StepOf(grib, f.validity);
        EXPECT_GE(step, 0) << "no step at " << f.validity;
        if (step < 0)
            continue;
        const GribTimeStep& s = grib.steps[size_t(step)];
        std::vector<OraclePoint> points = OracleValues(path, f.count);
        std::vector<double> halfSteps(points.size(), f.halfStep);
        if (merged) {
            points = OracleValues(path, fields.front().count);
            halfSteps.assign(points.size(), fields.front().halfStep);
            for (size_t n = 1; n < fields.size(); ++n) {
                const std::vector<OraclePoint> later = OracleValues(path, fields[n].count);
                EXPECT_EQ(later.size(), points.size());
                for (size_t k = 0; k < std::min(later.size(), points.size()); ++k) {
                    if (later[k].value < 1000.0) {
                        points[k].value = later[k].value;
                        halfSteps[k] = fields[n].halfStep;
                    }
                }
            }
        }
        EXPECT_EQ(points.size(), s.PointCount());
        int wrong = 0;
        for (size_t k = 0; k < points.size(); ++k) {
            const OraclePoint& p = points[k];
            const size_t at = PointOf(s, p);
            if (at >= s.PointCount()) {
                ADD_FAILURE() << "no grid point at " << p.lat << " " << p.lon;
                return compared;
            }
            const double mine = values(step, at, key.second);
            const double want = std::isnan(p.value) ? p.value : expect(key.second, p.value);
            if (std::isinf(want))
                continue;
            const double tolerance = halfSteps[k] * 1.01 + 1e-5 * (1.0 + std::fabs(p.value));
            bool same = std::isnan(want) ? std::isnan(mine) : std::fabs(mine - want) <= tolerance;
            if (!std::isnan(want) && std::count(truncated.begin(), truncated.end(), key.second)) {
                // A whole number: the value's own, or the next below when it lies on one.
                const double whole = std::trunc(want);
                same = mine == whole || (mine == whole - 1 && std::fabs(p.value - whole) <= tolerance);
            }
            if (!same && ++wrong <= 3)
                ADD_FAILURE() << "at " << p.lat << " " << p.lon << ": " << mine << ", ecCodes " << p.value;
        }
        EXPECT_EQ(wrong, 0);
        ++compared;
    }
    return compared;
}

// The wind library's u, v (m/s, from its direction and speed), pressure
// (Pa), gust, cloud, temperature (K), CAPE, humidity and the rain of a
// file's first step (later steps hold what fell since the one before).
inline int CompareWind(const WindGrib& grib, const std::string& path)
{
    auto kept = KeptFields(OracleFields(path), WindKind, kOracleRain);
    std::erase_if(kept, [&](const auto& k) { return k.first.second == kOracleRain && StepOf(grib, k.first.first) != 0; });
    const auto field = [](int kind) {
        switch (kind) {
        case kOraclePressure: return WindGrib::kFieldPressure;
        case kOracleGust: return WindGrib::kFieldGust;
        case kOracleCloud: return WindGrib::kFieldCloud;
        case kOracleTemperature: return WindGrib::kFieldTemperature;
        case kOracleCape: return WindGrib::kFieldCape;
        case kOracleHumidity: return WindGrib::kFieldHumidity;
        default: return WindGrib::kFieldRain;
        }
    };
    return CompareKept(grib, path, kept, [&](int step, size_t point, int kind) {
        const float* r = grib.PointRecord(step, point);
        if (kind == kOracleU || kind == kOracleV) {
            const double angle = r[WindGrib::kSlotAngle], speed = r[WindGrib::kSlotSpeed];
            return speed * (kind == kOracleU ? std::cos(angle) : std::sin(angle));
        }
        const int slot = grib.Slot(field(kind));
        if (slot < 0)
            return std::nan("");
        const double v = r[slot];
        return kind == kOraclePressure ? v * 100.0 : kind == kOracleTemperature ? v + 273.15 : v;
    }, [](int kind, double v) {
        const double none = std::nan(""), skip = HUGE_VAL;
        switch (kind) {
        case kOraclePressure: return v >= 87000.0 && v <= 108500.0 ? v : none;  // 870 to 1085 hPa
        case kOracleGust: return v > 0.0 ? v : skip;  // else the mean wind
        case kOracleCloud: return v >= 0.0 && v <= 100.0 ? v : none;
        case kOracleTemperature: return v >= 0.0 && v <= 400.0 ? v : none;
        case kOracleRain: return v >= 0.0 && v <= 200.0 ? v : none;
        default: return v;
        }
    }, {kOracleCloud, kOracleHumidity});
}

inline int CompareWaves(const WaveGrib& grib, const std::string& path)
{
    const auto kept = KeptFields(OracleFields(path), WaveKind);
    return CompareKept(grib, path, kept, [&](int step, size_t point, int kind) {
        const int slot = grib.Slot(WaveGrib::Field(kind));
        return slot < 0 ? std::nan("") : double(grib.PointRecord(step, point)[slot]);
    }, [](int kind, double v) {
        // Heights above 0, directions within a turn, periods below 1000 s.
        const bool kept = kind == WaveGrib::kFieldHeight ? v > 0.0 && v <= 100.0
                          : kind == WaveGrib::kFieldWindWaveDir || kind == WaveGrib::kFieldSwellDir
                              ? v >= 0.0 && v <= 360.0
                              : v >= 0.0 && v < 1000.0;
        return kept ? v : std::nan("");
    }, {}, true);
}

}  // namespace fixtures
