#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RenderContext;
struct Viewport;

// World place names filed in one-degree cells, read once from
// Data/Cities/Cities.txt. Each line holds six tab-separated fields:
//   code   country or area, up to 3 characters (kept, not drawn)
//   kind   1 coastal city, 2 lake city, 9 capital; other kinds are ignored
//   name   UTF-8, "_" standing for a blank
//   population
//   latitude, longitude (degrees, north and east positive)

inline constexpr int PlaceCodeCapacity = 3;
inline constexpr int PlaceNameCapacity = 59;  // characters; longer names are cut
inline constexpr std::size_t PlaceLineCapacity = 249;  // longer lines are skipped

struct PlaceRecord {
    std::string code;
    std::wstring name;
    int32_t nameLength = 0;  // characters
    int32_t population = 0;
    float latitude = 0.0f, longitude = 0.0f;
};

struct PlaceCell {
    std::vector<PlaceRecord> coastal, lake, capitals;  // kinds 1, 2, 9
};

// One line of the file: its kind and record, or false when the line does not
// hold all six fields, is too long, or places the point outside the table
// (a latitude not in -90 .. 90 excluded, or a position that is no number).
bool ParsePlaceLine(std::string_view line, int& kind, PlaceRecord& record);

// The cell index of a position: longitude cell m (floor folded into 0..359)
// times 180 plus latitude cell (floor) + 90; -1 outside the table.
int PlaceCellIndex(float longitude, float latitude);
// floor(longitude) folded into 0..359.
int PlaceLongitudeCell(double longitude);

// The least population drawn at a scale (pixels per degree); capitals are
// drawn whatever their population.
int PlacePopulationThreshold(double zoom);

class PlaceNameLayer {
public:
    static constexpr int kCells = 360 * 180;

    bool loaded = false;
    std::vector<std::unique_ptr<PlaceCell>> cells = std::vector<std::unique_ptr<PlaceCell>>(kCells);

    // False (and nothing loaded) when the file cannot be read.
    bool Load(const std::filesystem::path& path);
    // Names in view, with the view's ShowCoastalCities, ShowLakeCities and
    // ShowCapitals switches.
    void Draw(RenderContext& rc, const Viewport& view) const;

    const PlaceCell* Cell(int longitudeCell, int latitudeCell) const;
};

extern PlaceNameLayer PlaceNames;
