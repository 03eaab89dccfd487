#pragma once
// A list of tide stations built from one of the static tables, with the
// spatial index of their positions and, for the reference ports, the
// high/low-water timetables of Data/Tides.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/PointKdTree.h"
#include "core/TextConversions.h"
#include "tides/TideEvent.h"
#include "tides/TideStation.h"

class TideStationList {
public:
    // Both fill an empty list, once, at start-up.
    void LoadReferencePorts();
    void LoadStations();
    // The same over any rows: used by the two above and by tests.
    void LoadTable(const TideTableRecord* rows, int count);

    // Index of the first station with exactly this name (case and blanks
    // count), or -1. Stations without constants are never found.
    std::int32_t FindByName(const std::string& name) const;

    // The station nearest to (lon, lat) in plain degrees among those with
    // constants; false when there is none.
    bool NearestStation(float lon, float lat, std::int32_t& index) const;

    // The first station whose marker box holds the point under the mouse:
    // the query lies strictly within 10 pixels right of and 30 pixels below
    // the station's map point. View is the map view: it offers LonToX(float)
    // and the fields Zoom and TransY. Returns the index and sets name, or -1
    // and leaves name alone.
    template <typename View>
    std::int32_t StationAtScreenPoint(float lat, float lon, const View& view, std::wstring& name) const;

    // Reads one timetable per file of the folder, the files in
    // case-insensitive order of their names (which must be the order of the
    // reference-port table). True when every file was read.
    bool ReadTideTables(const std::filesystem::path& folder);

    // Hours from high and low water and the coefficient at time t (day
    // count) for the port with this row number.
    TideHour TideHourAt(std::int32_t port, double t) const;

    std::vector<TideStation> Stations;
    DateTime FirstDate;  // first event of the timetables
    DateTime LastDate;   // first event of the last port's last day
    std::int32_t FirstDay = 0;
    // Timetable[port][day][event]; day k is day number FirstDay + k.
    std::vector<std::vector<std::vector<TideEvent>>> Timetable;
    // One point per station with constants (x longitude, y latitude) and the
    // station each point belongs to.
    std::vector<KdPoint> Points;
    std::vector<std::int32_t> PointStations;
    // Shared by copies of the list (the current library keeps one).
    std::shared_ptr<const PointKdTree> PointTree;
};

// Predicted height in metres at t, a UTC day count; the station's UtcOffset
// is applied inside.
double TideHeight(const TideStationList& list, std::int32_t station, double t);

// The program's two lists: the 19 reference ports with their timetables and
// the 1053 stations of the world.
extern TideStationList ReferencePorts;
extern TideStationList TideStations;

template <typename View>
std::int32_t TideStationList::StationAtScreenPoint(float lat, float lon, const View& view,
                                                   std::wstring& name) const
{
    auto mercatorY = [&](float latitude) {
        return static_cast<float>(
            std::log(std::tan(0.7853981633974483 - latitude * 0.017453292519943295 * 0.5)) *
                57.29577951308232 * view.Zoom +
            view.TransY);
    };
    const float qx = view.LonToX(lon);
    const float qy = mercatorY(lat);
    for (const TideStation& s : Stations) {
        if (!s.HasConstants) continue;
        const float sx = view.LonToX(s.Lon);
        const float sy = mercatorY(s.Lat);
        if (qx - 10.0f < sx && sx < qx && qy - 30.0f < sy && sy < qy) {
            name = ToWide(s.Name);
            return s.Index;
        }
    }
    return -1;
}
