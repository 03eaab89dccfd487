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
    // M2's nodal modulation, the sum of M2 and its satellite (M2 / -27 at
    // the argument minus N'): f e^(iu) = 1 - e^(-iN') / 27. The compound
    // quarter-diurnals have no satellite of their own and take it from their
    // parts (N2 modulates as M2): MN4 and M4 f^2 and 2u, MS4 f and u.
    const double nodeRadians = node * 0.017453292519943295;
    const double re = 1.0 - std::cos(nodeRadians) / 27.0;
    const double im = std::sin(nodeRadians) / 27.0;
    const double f = std::hypot(re, im);
    const double u = std::atan2(im, re) * 57.29577951308232;
    double sum = 0.0;
    for (int k = 0; k < TideConstituentCount; ++k) {
        const ConstituentMultipliers& m = TideMultipliers[static_cast<size_t>(k)];
        double v = m.mT * 15.0 * hour + m.ms * moon + m.mh * sun + m.mp * perigee + m.mN * node + m.mC * 90.0;
        double amplitude = s.Amplitudes[static_cast<size_t>(k)];
        if (const int power = TideM2NodalPowers[static_cast<size_t>(k)]; power > 0) {
            amplitude *= power == 2 ? f * f : f;
            v += power * u;
        }
        sum += amplitude * std::cos((v - s.Phases[static_cast<size_t>(k)]) * 0.017453292519943295);
    }
    return s.Z0 + static_cast<double>(0.001f) * sum;
}
