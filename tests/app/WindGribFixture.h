#pragma once
// Wind files made in the test run with ecCodes' grib_filter from its
// edition 1 sample: one run on one regular grid.
#include "support/ShellCommand.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace windgrib {

struct Run {
    const char* name;
    int date, time;  // dataDate, dataTime
    int ni, nj;
    double step;  // degrees
};

// U and V at 10 m for hours 0 and 6 of a run, on a grid from 48N 6W.
inline bool MakeWindFile(const std::filesystem::path& file, const Run& run)
{
    std::ostringstream values;
    for (int k = 0; k < run.ni * run.nj; ++k)
        values << (k ? "," : "") << 3 + 0.1 * k;
    std::ostringstream rules;
    rules << "set dataDate=" << run.date << "; set dataTime=" << run.time << ";\n"
          << "set Ni=" << run.ni << "; set Nj=" << run.nj << ";\n"
          << "set iDirectionIncrementInDegrees=" << run.step << "; set jDirectionIncrementInDegrees=" << run.step
          << ";\n"
          << "set latitudeOfFirstGridPointInDegrees=48; set longitudeOfFirstGridPointInDegrees=-6;\n"
          << "set latitudeOfLastGridPointInDegrees=" << 48 - run.step * (run.nj - 1)
          << "; set longitudeOfLastGridPointInDegrees=" << -6 + run.step * (run.ni - 1) << ";\n"
          << "set indicatorOfTypeOfLevel=105; set level=10; set timeRangeIndicator=0;\n"
          << "set indicatorOfUnitOfTimeRange=1; set values={" << values.str() << "};\n";
    for (int hour : {0, 6})
        for (int parameter : {33, 34})
            rules << "set P1=" << hour << "; set indicatorOfParameter=" << parameter << "; write \""
                  << file.string() << "\";\n";
    const std::filesystem::path rulesFile = file.parent_path() / (file.filename().string() + ".rules");
    std::ofstream(rulesFile) << rules.str();
    int status = -1;
    CommandOutput("grib_filter '" + rulesFile.string() + "' /usr/share/eccodes/samples/regular_ll_sfc_grib1.tmpl "
                  "2>/dev/null",
                  &status);
    std::filesystem::remove(rulesFile);
    return status == 0 && std::filesystem::exists(file);
}

} // namespace windgrib
