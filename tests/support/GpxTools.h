#pragma once
// The positions independent tools read from a GPX or KML file: OGR's
// drivers through ogrinfo and gpsbabel's unicsv output. Paths are quoted
// for the shell; the tools' error output is dropped.
#include "core/LonLat.h"
#include "support/ShellCommand.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace gpxtools {

struct Output {
    int status = -1;
    std::string text;
};

inline Output RunTool(const std::string& command)
{
    Output out;
    out.text = CommandOutput(command + " 2>/dev/null", &out.status);
    return out;
}

inline std::string Q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Every "POINT (x y" of an ogrinfo listing, in order.
inline std::vector<LonLat> OgrPoints(const std::filesystem::path& file, const std::string& layer = "")
{
    const Output out =
        RunTool("ogrinfo -ro -al -q " + Q(file) + (layer.empty() ? "" : " -sql 'SELECT * FROM \"" + layer + "\"'"));
    std::vector<LonLat> points;
    static const std::regex point(R"(POINT Z? ?\(([-0-9.eE+]+) ([-0-9.eE+]+))");
    for (std::sregex_iterator it(out.text.begin(), out.text.end(), point), end; it != end; ++it)
        points.push_back({std::stof((*it)[1]), std::stof((*it)[2])});
    return points;
}

// Latitude and longitude columns of gpsbabel's unicsv output.
inline std::vector<LonLat> BabelPoints(const std::string& format, const std::filesystem::path& file,
                                       const std::string& filter = "")
{
    const Output out = RunTool("gpsbabel -i " + format + " -f " + Q(file) + " " + filter + " -o unicsv -F -");
    std::vector<LonLat> points;
    std::istringstream lines(out.text);
    std::string line;
    int latColumn = -1, lonColumn = -1;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, ',')) cells.push_back(cell);
        if (latColumn < 0) {
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i] == "Latitude") latColumn = int(i);
                if (cells[i] == "Longitude") lonColumn = int(i);
            }
            continue;
        }
        if (lonColumn < 0 || int(cells.size()) <= std::max(latColumn, lonColumn)) continue;
        points.push_back({std::stof(cells[size_t(lonColumn)]), std::stof(cells[size_t(latColumn)])});
    }
    return points;
}

} // namespace gpxtools
