#pragma once
// Meteorological and wave files whose fields vary over the grid, written
// with ecCodes: each field a function of longitude and latitude.

#include "CatalogueFixtures.h"

#include <functional>
#include <string>
#include <vector>

namespace fixtures {

using FieldFunction = std::function<double(double lon, double lat)>;

struct FieldMessage {
    std::string field;  // a name FieldKeys knows ("u", "v", "msl", "swh", ...)
    int hours;
    FieldFunction value;
    int missingPoint = -1;  // a point (in the file's order) without data
};

// The values in the file's order: rows from la1 by dj (downwards when
// jScansPositively is 0), each from lo1 eastwards by di.
inline std::vector<double> FieldValues(const GridKeys& g, const FieldFunction& f)
{
    std::vector<double> values;
    for (int j = 0; j < g.nj; ++j) {
        const double lat = g.jScansPositively ? g.la1 + j * g.dj : g.la1 - j * g.dj;
        for (int i = 0; i < g.ni; ++i) {
            double lon = g.lo1 + i * g.di;
            if (lon > 180)
                lon -= 360;
            values.push_back(f(lon, lat));
        }
    }
    return values;
}

inline bool MakeFieldFile(const GribFolder& dir, const std::string& name, const GridKeys& grid,
                          const std::vector<FieldMessage>& messages, int edition = 2, long date = 20240305,
                          int time = 1200)
{
    std::string rules = "set dataDate=" + std::to_string(date) + "; set dataTime=" + std::to_string(time) +
                        "; set bitsPerValue=24;\n";
    const std::string path = dir / name;
    for (const FieldMessage& m : messages) {
        std::vector<double> values = FieldValues(grid, m.value);
        rules += GridRules(grid) + "\n" + FieldKeys(edition, m.field, m.hours) + "\n";
        if (m.missingPoint >= 0) {
            values[size_t(m.missingPoint)] = 9999;
            rules += "set bitmapPresent=1; set missingValue=9999;\n";
        } else {
            rules += "set bitmapPresent=0;\n";
        }
        rules += "set values=" + ValueList(values) + ";\nwrite \"" + path + "\";\n";
    }
    const std::string sample = kSamples + (edition == 1 ? "regular_ll_sfc_grib1.tmpl" : "regular_ll_sfc_grib2.tmpl");
    return Filter(rules, sample, dir, name + ".rules") && std::filesystem::exists(path);
}

// Wind from the west at `speed` m/s and the pressure (Pa) of a function, at
// the forecast hours.
inline std::vector<FieldMessage> WindAndPressure(const FieldFunction& pascals, std::vector<int> hours = {0, 6},
                                                 double speed = 10)
{
    std::vector<FieldMessage> m;
    for (int h : hours) {
        m.push_back({"u", h, [speed](double, double) { return speed; }});
        m.push_back({"v", h, [](double, double) { return 0.0; }});
        m.push_back({"msl", h, pascals});
    }
    return m;
}

}  // namespace fixtures
