#pragma once
// GRIB 2 current files for the program runs, written by ecCodes' grib_filter
// from its sample: an eastward current over a grid, every 6 hours from 0 to
// 48 hours after 00:00 UTC of the day.
#include "weather/CatalogueFixtures.h"

#include <string>
#include <vector>

namespace currentgrib {

// Today (UTC) as yyyymmdd.
inline std::string Today()
{
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    return today;
}

// dir/name with the current's east component `speed` m/s and no north one
// on `grid`, dated `date` (yyyymmdd); true when ecCodes wrote it.
inline bool MakeEastwardCurrent(const fixtures::GribFolder& dir, const std::string& name, const fixtures::GridKeys& grid,
                                const std::string& date, double speed = 1.0)
{
    std::string rules = "set dataDate=" + date + "; set dataTime=0; set bitsPerValue=16;\n";
    for (int hours = 0; hours <= 48; hours += 6) {
        for (int number : {2, 3}) {
            const std::vector<double> values(size_t(grid.ni * grid.nj), number == 2 ? speed : 0.0);
            rules += fixtures::GridRules(grid) + "\nset discipline=10; set parameterCategory=1; set parameterNumber=" +
                     std::to_string(number) + "; set typeOfFirstFixedSurface=1; set productDefinitionTemplateNumber=0; "
                     "set indicatorOfUnitOfTimeRange=1; set forecastTime=" + std::to_string(hours) +
                     ";\nset bitmapPresent=0;\nset values=" + fixtures::ValueList(values) + ";\nwrite \"" + dir / name +
                     "\";\n";
        }
    }
    return fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib2.tmpl", dir) &&
           std::filesystem::exists(dir / name);
}

} // namespace currentgrib
