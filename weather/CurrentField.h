#pragma once
// One current data set of a current source: one file of a tidal-current
// atlas (types 1 and 2 mesh atlases, 3 the grid atlas) or one GRIB current
// file (type 4). It reads its file when it is built, then answers for
// itself: its zone, a description, the current at a point (grid atlas and
// GRIB currents; mesh atlases are asked through their source's mesh) and
// the speed alone for its colour field.
//
// GRIB currents: the eastward and northward components (m/s) of each time
// step, paired by valid time and grid, on the grid of the first step (rows
// from the south, NaN where the file has no value); values above 100 also
// count as missing. Speeds are given in knots.
//
// Directions are degrees towards which the water flows, in [0, 360); times
// are day counts.

#include "core/DateTime.h"
#include "core/LonLat.h"
#include "platform/gfx/Bitmap.h"
#include "weather/CurrentAtlasPoint.h"
#include "weather/GribGrid.h"
#include "weather/GribValues.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class RenderContext;
class TideStationList;
struct Viewport;

// Reference-port name to its index in the reference ports.
using CurrentPortMap = std::map<std::string, std::int32_t>;

// The name and dates of one field.
struct FieldDescription {
    std::string Name;
    DateTime First, Last;
};

// Shown when a file given as GRIB currents is no GRIB file; empty: the
// text goes to the console.
extern std::function<void(const std::wstring& text)> CurrentLoadMessage;

// m/s to knots.
inline constexpr double kCurrentKnotsPerMetreSecond = 1.9433722907500877;

// The zone colour of a field from its seed: the C library's generator
// recurrence, alpha 1, then blue, green and red draws. Red, green, blue,
// alpha.
std::array<float, 4> FieldColour(std::int32_t seed);

struct CurrentGribStep {
    double time = 0;           // valid time, day count
    GribValues east, north;    // m/s
};

class CurrentField {
public:
    // type 1 Default atlas file, 2 SHOM atlas file, 3 grid-atlas file, 4 GRIB
    // currents; ok false when the file cannot be opened, a grid atlas is
    // damaged, or a GRIB file holds no current.
    CurrentField(const std::filesystem::path& path, int type, const CurrentPortMap& ports, bool& ok);
    CurrentField(const CurrentField&) = delete;
    CurrentField& operator=(const CurrentField&) = delete;

    // West, south, east, north (a GRIB grid across the 180th meridian has
    // east < west).
    void GetBounds(float& west, float& south, float& east, float& north);
    void Describe(FieldDescription& out) const;
    void SetIntensity(int percent) { IntensityFactor = percent * 0.01; }
    void ClearNodes() { Nodes.clear(); }

    // The grid atlas at a point and time, its nodes at the tide of their
    // ports; false outside the zone, on a cell with a node without current,
    // or outside the timetable.
    bool GridAtlasCurrentAt(float lon, float lat, double time, const TideStationList& ports, double& direction,
                            double& speed) const;
    bool GridAtlasSpeedAt(float lon, float lat, double time, const TideStationList& ports, double& speed) const;
    // The GRIB current at a point and time: bilinear in the cell, linear in
    // time; near missing points the nearest corner with data answers.
    bool GribCurrentAt(float lon, float lat, double time, double& direction, double& speed) const;
    // The speed alone, only where all four corners have data.
    bool GribSpeedAt(float lon, float lat, double time, double& speed) const;

    // ---- Drawing (CurrentFieldDrawing.cpp) at a day count.
    void DrawArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day);
    void DrawPlainArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day);
    void DrawSpeedField(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day);
    void DrawZone(RenderContext& rc, const Viewport& view) const;

    std::vector<CurrentAtlasPoint> Nodes;
    double CurrentFactor = 1.0;
    std::string FileName;
    std::array<float, 4> Colour{};  // red, green, blue, alpha
    CurrentPortMap PortMap;
    std::int32_t PortIndex = -1;
    std::uint8_t HighWaterBased = 1;
    std::string PortName;
    std::string FileTitle;
    int FieldType = 0;
    double IntensityFactor = 1.0;
    std::int32_t Nx = 0, Ny = 0;  // grid atlas
    double Dx = 0, Dy = 0;
    std::set<std::int32_t> AtlasPorts;
    std::uint32_t NoDataColour = 0;
    gfx::Bitmap SpeedImage;
    GribGrid Grid;                       // GRIB currents
    std::vector<CurrentGribStep> Steps;  // in time order
    std::vector<double> StepTimes;
    std::array<LonLat, 4> Corners{};     // south-west, south-east, north-west, north-east

private:
    void ReadMeshAtlasFile(const std::filesystem::path& path, bool shom);
    bool ReadGridAtlas(const std::filesystem::path& path);
    void UpdateMeshBounds();
    void SetCorners(float west, float south, float east, float north);

    bool LoadGribCurrents(const std::filesystem::path& path);

    // The tide of a port for the grid atlas: null where there is none.
    using TideHourOf = std::function<const TideHour*(std::int32_t port)>;
    bool GridAtlasVector(float lon, float lat, const TideHourOf& tide, double& a, double& b) const;
    // The step pair around a time: i - 1 and i, with the weight of i.
    bool GribStepPair(double time, std::size_t& upper, double& tau) const;

    void DrawGridAtlasArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day,
                             bool plain);
    void DrawGribArrows(RenderContext& rc, const Viewport& view, double day, bool plain);
    void DrawMeshArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day,
                        bool plain);
};
