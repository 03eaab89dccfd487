#pragma once
// Fixtures of the coastline tests: a scratch folder, a shapefile writer,
// and the GMT/OGR pipeline that turns GSHHG shores of a region into a
// PolyLine shapefile and then into a cell file with our builder.

#include "charts/CoastlineBuilder.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace coastfix {

struct Scratch : TempFolder {
    Scratch() : TempFolder("coast") {}
};

using Part = std::vector<std::pair<double, double>>;  // (x, y) degrees
using Record = std::vector<Part>;

inline void PutBig(std::string& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(char(v >> s));
}
template <class T>
inline void PutLittle(std::string& out, T v)
{
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(reinterpret_cast<char*>(b), sizeof(T));
}

// A shapefile main file (.shp) of PolyLine (3) or Polygon (5) records.
inline void WriteShapefile(const std::filesystem::path& file, int shapeType, const std::vector<Record>& records)
{
    std::string body;
    int number = 1;
    for (const Record& record : records) {
        std::string content;
        PutLittle<std::int32_t>(content, shapeType);
        for (int k = 0; k < 4; ++k) PutLittle<double>(content, 0.0);  // box: not read
        std::int32_t points = 0;
        for (const Part& p : record) points += std::int32_t(p.size());
        PutLittle<std::int32_t>(content, std::int32_t(record.size()));
        PutLittle<std::int32_t>(content, points);
        std::int32_t start = 0;
        for (const Part& p : record) {
            PutLittle<std::int32_t>(content, start);
            start += std::int32_t(p.size());
        }
        for (const Part& p : record)
            for (const auto& [x, y] : p) {
                PutLittle<double>(content, x);
                PutLittle<double>(content, y);
            }
        PutBig(body, std::uint32_t(number++));
        PutBig(body, std::uint32_t(content.size() / 2));
        body += content;
    }
    std::string header;
    PutBig(header, 9994);
    for (int k = 0; k < 5; ++k) PutBig(header, 0);
    PutBig(header, std::uint32_t((100 + body.size()) / 2));
    PutLittle<std::int32_t>(header, 1000);
    PutLittle<std::int32_t>(header, shapeType);
    for (int k = 0; k < 8; ++k) PutLittle<double>(header, 0.0);
    std::ofstream(file, std::ios::binary) << header << body;
}

inline bool HaveGmtAndOgr() { return ToolExists("gmt") && ToolExists("ogr2ogr"); }

// GSHHG level-1 shores of the region (west/east/south/north, whole degrees)
// at the resolution letter, as the GMT multi-segment text `shores` and the
// PolyLine shapefile `shapefile`. False when a tool failed.
inline bool DumpShores(const std::filesystem::path& folder, char resolution, const std::string& region,
                       std::filesystem::path& shores, std::filesystem::path& shapefile)
{
    shores = folder / "shores.gmt";
    shapefile = folder / "shores.shp";
    // GMT leaves gmt.history in its current folder: run it in ours.
    const std::string dump = "cd '" + folder.string() + "' && gmt coast -M -W -D" + resolution + " -A0/1/1 -R" +
                             region + " > '" + shores.string() + "' 2>/dev/null";
    if (std::system(dump.c_str()) != 0) return false;
    const std::string convert = "ogr2ogr -f 'ESRI Shapefile' -dim XY -nlt LINESTRING '" + shapefile.string() +
                                "' '" + shores.string() + "' 2>/dev/null";
    return std::system(convert.c_str()) == 0 && std::filesystem::exists(shapefile);
}

// The cell file built by our builder from the region's shores.
inline bool BuildRegion(const std::filesystem::path& folder, char resolution, const std::string& region,
                        const std::filesystem::path& cellFile, std::filesystem::path* shoresOut = nullptr)
{
    std::filesystem::path shores, shapefile;
    if (!DumpShores(folder, resolution, region, shores, shapefile)) return false;
    if (shoresOut) *shoresOut = shores;
    std::ostringstream console;
    CoastlineBuilder builder;
    return builder.Build(shapefile, cellFile, console);
}

}  // namespace coastfix
