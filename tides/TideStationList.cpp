#include "tides/TideStationList.h"

#include <cmath>
#include <limits>

TideStationList ReferencePorts;
TideStationList TideStations;

void TideStationList::LoadReferencePorts() { LoadTable(ReferencePortTable, ReferencePortCount); }

void TideStationList::LoadStations() { LoadTable(TideStationTable, TideStationCount); }

void TideStationList::LoadTable(const TideTableRecord* rows, int count)
{
    for (int i = 0; i < count; ++i)
        Stations.push_back(MakeTideStation(rows[i], static_cast<std::int32_t>(Stations.size())));
    Points.clear();
    PointStations.clear();
    for (const TideStation& s : Stations) {
        if (!s.HasConstants) continue;
        Points.push_back({static_cast<double>(s.Lon), static_cast<double>(s.Lat)});
        PointStations.push_back(s.Index);
    }
    auto tree = std::make_shared<PointKdTree>();
    tree->Build(Points);
    PointTree = std::move(tree);
}

std::int32_t TideStationList::FindByName(const std::string& name) const
{
    for (const TideStation& s : Stations)
        if (s.HasConstants && s.Name == name) return s.Index;
    return -1;
}

bool TideStationList::NearestStation(float lon, float lat, std::int32_t& index) const
{
    if (!PointTree) return false;
    const std::int64_t i = PointTree->Nearest({lon, lat}, Points, std::numeric_limits<double>::max());
    if (i < 0) return false;
    index = PointStations[static_cast<size_t>(i)];
    return true;
}

double TideHeight(const TideStationList& list, std::int32_t station, double t)
{
    const TideStation& s = list.Stations[static_cast<size_t>(station)];
    const double tz = t + s.UtcOffset / 24.0;  // the phases refer to zone time
    const double hour = (tz - std::floor(tz)) * 24.0;
    // Mean longitudes in degrees, not reduced to a turn.
    const double moon = 13.17639673 * tz + 78.16;
    const double sun = 0.98564734 * tz + 279.82;
    const double perigee = 0.11140408 * tz + 349.5;
    const double node = 0.05295392 * tz + 208.1;  // N' = -N
    double sum = 0.0;
    for (int k = 0; k < TideConstituentCount; ++k) {
        const ConstituentMultipliers& m = TideMultipliers[static_cast<size_t>(k)];
        const double v = m.mT * 15.0 * hour + m.ms * moon + m.mh * sun + m.mp * perigee + m.mN * node +
                         m.mC * 90.0;
        sum += s.Amplitudes[static_cast<size_t>(k)] *
               std::cos((v - s.Phases[static_cast<size_t>(k)]) * 0.017453292519943295);
    }
    return s.Z0 + static_cast<double>(0.001f) * sum;
}
