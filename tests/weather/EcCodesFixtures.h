#pragma once
// GRIB fixtures made in the test run with ecCodes' tools from its samples,
// and ecCodes' own reading of a file's values as the oracle.

#include "support/FileBytes.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fixtures {

inline const std::string kSamples = "/usr/share/eccodes/samples/";

// A temporary folder for the fixtures, its paths as text, as the command
// lines and the loaders here take them.
class GribFolder : public TempFolder {
public:
    GribFolder() : TempFolder("grib") {}
    std::string operator/(const std::string& name) const { return (path() / name).string(); }
};

// Output of a shell command, its errors left out; empty when it failed.
inline std::string Run(const std::string& command, int* status = nullptr)
{
    return CommandOutput(command + " 2>/dev/null", status);
}

// A list of values for a rules file.
inline std::string ValueList(const std::vector<double>& values)
{
    std::ostringstream out;
    out.precision(10);
    out << "{";
    for (size_t k = 0; k < values.size(); ++k)
        out << (k ? "," : "") << values[k];
    out << "}";
    return out.str();
}

// Runs grib_filter with the rules on a sample (or file); true when the output exists.
inline bool Filter(const std::string& rules, const std::string& input, const GribFolder& dir,
                   const std::string& rulesName = "rules.txt")
{
    WriteText(dir / rulesName, rules);
    int status = 0;
    Run("grib_filter " + dir / rulesName + " " + input, &status);
    return status == 0;
}

// Re-encodes every message with another packing.
inline bool Repack(const std::string& input, const std::string& output, const std::string& packing)
{
    int status = 0;
    Run("grib_set -r -s packingType=" + packing + " " + input + " " + output, &status);
    return status == 0 && std::filesystem::exists(output);
}

struct OraclePoint {
    double lat, lon, value;  // value NaN where ecCodes reports it missing
};

// The file as ecCodes places its points: its grib_get_data lays every row
// the same way, so a file whose adjacent rows run in opposite directions is
// first turned by its own swapScanningAlternativeRows into one whose rows
// all run one way (the copy beside the file). That turns simple packing
// alone right: other packings are made simple first, repacked (PNG, which
// ecCodes cannot repack, set so). A copy whose values do not keep their
// least, greatest and missing count is not used (no file).
inline std::string RowsOneWay(const std::string& path)
{
    if (Run("grib_get -p alternativeRowScanning " + path).find('1') == std::string::npos)
        return path;
    const std::string simple = path + ".simple", copy = path + ".oneway";
    std::filesystem::remove(simple);
    std::filesystem::remove(copy);
    const std::string where = "grib_set -w alternativeRowScanning=1 ";
    int status = 0;
    Run(where + "-r -s packingType=grid_simple " + path + " " + simple, &status);
    if (status != 0)
        Run(where + "-s packingType=grid_simple " + path + " " + simple, &status);
    Run(where + "-s swapScanningAlternativeRows=1 " + simple + " " + copy, &status);
    const std::string keys = "grib_get -p min,max,numberOfMissing ";
    if (status != 0 || Run(keys + copy) != Run(keys + path))
        return copy + ".not-made";
    return copy;
}

// ecCodes' values of message number (from 1) of a file.
inline std::vector<OraclePoint> OracleValues(const std::string& path, int message = 1)
{
    std::vector<OraclePoint> points;
    std::istringstream in(Run("grib_get_data -m nan -F %.9g -w count=" + std::to_string(message) +
                              " " + RowsOneWay(path)));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        OraclePoint p;
        std::string value;
        if (!(fields >> p.lat >> p.lon >> value))
            continue;
        if (value == "nan")
            p.value = std::nan("");
        else
            p.value = std::strtod(value.c_str(), nullptr);
        points.push_back(p);
    }
    return points;
}

}  // namespace fixtures
