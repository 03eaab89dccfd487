#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// One sail configuration (mainsail and headsail, "M1J3") with the colour of
// its legend box and grid cells (0x00BBGGRR).
struct SailConfig {
    std::wstring name;
    std::uint32_t colour = 0;
};

// The boat's sail configurations and which one it carries in each band of
// true wind angle (5-degree rows, 0-180) and speed (1-knot columns, 4-36 kt),
// read from and written to a .sail file.
class SailSet {
public:
    static constexpr int AngleRows = 36;
    static constexpr int WindColumns = 32;

    SailSet() { InitEmpty(); }
    // Reads the file; ok is the read's result (false for a file of another kind).
    SailSet(const std::filesystem::path& path, bool& ok);

    void InitEmpty();
    bool LoadFromFile(const std::filesystem::path& path);
    // Writes through a temporary file and a rename; false when that fails.
    bool SaveAs(const std::filesystem::path& path);
    // Nothing happens (true) when the set has no path.
    bool Save();
    void SetDefaults();
    void AddSail(const std::wstring& sail);
    void RemoveSail(const std::wstring& sail);
    // Empty outside 0-180 degrees and 4-36 knots, and for an empty cell.
    std::wstring GetSail(float twa, float tws) const;
    bool SetSail(float twa, float tws, const std::wstring& sail);
    // The cell GetSail reads, without a copy; null where it gives empty.
    const std::wstring* FindSail(float twa, float tws) const;

    std::string name;     // file name without extension
    std::string fileName; // with extension
    std::filesystem::path path;
    std::filesystem::path folder;
    std::vector<SailConfig> configs;
    std::map<std::wstring, std::uint32_t> colours;
    std::vector<std::vector<std::wstring>> grid; // [angle row][wind column]
    std::vector<int> angleAxis; // 0, 5, ..., 175
    std::vector<int> windAxis;  // 4, ..., 35
    int lastAngleIndex = 35, smallestAngle = 0, largestAngle = 180;
    int lastWindIndex = 31, smallestWind = 4, largestWind = 36;
    std::vector<std::uint32_t> palette;

private:
    void SetPath(const std::filesystem::path& where);
    void SetAxes();
    bool LoadSail();
    // Row and column of a lookup, false outside the grid.
    static bool CellOf(float twa, float tws, int& row, int& column);
};
