#pragma once
// The coastline cell file "poly-<letter>-1.dat": a 48-byte header of twelve
// int32, a directory of one int32 file offset per one-degree cell, then each
// cell's land ring list and lake ring list. Little-endian throughout; ring
// vertices are pairs of doubles in millionths of a degree, longitudes in the
// 0..360 frame (the cell of index i holds longitudes i to i + 1).

#include <array>
#include <cstdint>
#include <span>
#include <string>

struct CoastlineFileHeader {
    std::int32_t word0 = 1000;
    std::int32_t lonStep = 1;  // degrees of longitude per directory cell
    std::int32_t latStep = 1;  // degrees of latitude per directory cell
    std::int32_t west = 0, south = -90, east = 360, north = 90;
    std::array<std::int32_t, 5> words7to11{1, 2, 3, 4, 5};
};

inline constexpr std::size_t CoastlineHeaderSize = 48;
inline constexpr int CoastlineLonCells = 360;
inline constexpr int CoastlineLatCells = 180;
inline constexpr std::size_t CoastlineDirectoryEntries = std::size_t(CoastlineLonCells) * CoastlineLatCells;
// Where the builder's first cell starts: header plus the 64800 entries.
inline constexpr std::int64_t CoastlineFirstCellOffset = CoastlineHeaderSize + 4 * CoastlineDirectoryEntries;

void EncodeCoastlineHeader(const CoastlineFileHeader& header, std::span<std::uint8_t, CoastlineHeaderSize> out);
CoastlineFileHeader DecodeCoastlineHeader(std::span<const std::uint8_t, CoastlineHeaderSize> in);

// File offset of the directory entry of cell (i, j), i in 0..359, j in
// -90..89. -1 when the steps of the header are not positive or the entry
// would lie outside the directory.
std::int64_t CoastlineDirectoryOffset(const CoastlineFileHeader& header, int i, int j);

// Level 0..5 to the file letter: c, l, i, h, f, and for 5 "o" when the
// imported level may be used, "f" otherwise; any other level a blank.
char CoastlineLevelLetter(int level, bool importedLevel);
std::string CoastlineFileName(int level, bool importedLevel);  // "poly-c-1.dat"

inline constexpr const char* ImportedCoastlineFileName = "poly-o-1.dat";

// Longitude index of floorf(longitude) in 0..359 (negative ones plus a
// multiple of 360, 360 and above modulo 360).
inline int WrapCellLonIndex(int i)
{
    if (i < 0) i += 360 * (1 + (-1 - i) / 360);
    if (i >= 360) i %= 360;
    return i;
}
