#pragma once
#include "charts/ChartBase.h"
#include "charts/LatLonBox.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class LittleEndianReader;

// One chart of a chart list ("Config/DatabaseS57", "Config/DatabaseBSB"):
// where it is, its scale, extent, projection, skew and coverage. The binary
// form is little-endian, field by field:
//
//   int32 path length L, L path bytes (UTF-8, no terminator),
//   int32 entry number, four int32 reserved (0),
//   float north, south, east, west, double skew, int32 projection,
//   int32 native scale, int32 outline points P, int32 polygons A,
//   int32 no-coverage polygons K, one reserved byte (0),
//   P (lat, lon) float pairs, A int32 point counts, the A polygons' pairs,
//   K int32 point counts, the K polygons' pairs.
struct ChartFileRecord {
    int entryNumber = 0;  // position in its file
    float northLat = 0.0f, southLat = 0.0f, eastLon = 0.0f, westLon = 0.0f;
    std::string path;  // UTF-8
    int nativeScale = 0;
    // The chart's single coverage polygon, or the four corners of its extent
    // when it has none or several (which are then in `polygons`).
    CoveragePolygon outline;
    std::vector<CoveragePolygon> polygons;
    double skew = 0.0;
    int projection = 0;
    std::vector<CoveragePolygon> noCoverage;
    LatLonBox box;  // made from the chart; not stored (invalid after reading)

    // Fills the record from an opened chart.
    static ChartFileRecord FromChart(ChartBase& chart);

    // Bytes of the stored form.
    std::size_t EncodedSize() const;
    void Write(std::vector<std::uint8_t>& out) const;
    // False for a record that runs past the end of the bytes or carries a
    // negative or impossible count (nothing is allocated for those).
    bool Read(LittleEndianReader& in);

    friend bool operator==(const ChartFileRecord& a, const ChartFileRecord& b)
    {
        return a.entryNumber == b.entryNumber && a.northLat == b.northLat && a.southLat == b.southLat &&
               a.eastLon == b.eastLon && a.westLon == b.westLon && a.path == b.path &&
               a.nativeScale == b.nativeScale && a.outline == b.outline && a.polygons == b.polygons &&
               a.skew == b.skew && a.projection == b.projection && a.noCoverage == b.noCoverage;
    }
};

// "Config/DatabaseS57" and "Config/DatabaseBSB" under the user's data folder.
std::filesystem::path S57DatabaseFile(const std::filesystem::path& dataFolder);
std::filesystem::path BsbDatabaseFile(const std::filesystem::path& dataFolder);

// The 8-byte header of a chart list: record count, version 1.
inline constexpr int kChartListVersion = 1;

// Writes the header and the records, numbering them 0, 1, 2 ... in order,
// through a temporary file and a rename. False when the file cannot be
// written (the old one is then left as it was).
bool WriteChartListFile(const std::filesystem::path& file, std::vector<ChartFileRecord>& records);

enum class ChartListStatus { Read, Missing, Damaged };
// Reads a whole chart list. A truncated or damaged file (a negative record
// count, counts that run past the end, bytes left over) reads as Damaged
// with no records.
ChartListStatus ReadChartListFile(const std::filesystem::path& file, std::vector<ChartFileRecord>& records);
