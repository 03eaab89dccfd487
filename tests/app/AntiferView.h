#pragma once
// The runs' window of 1200 x 800 DIPs centred on the tide station of
// Antifer, on the coast of Normandy, at 1500 DIPs a degree.
#include "ProgramRunFixture.h"
#include "core/Viewport.h"
#include "tides/TideStationList.h"

namespace programrun {

// The station and the view centred on it; false when the station list
// lacks it.
inline bool AntiferView(const TideStation*& station, View& view)
{
    if (TideStations.Stations.empty())
        TideStations.LoadStations();
    const int antifer = TideStations.FindByName("ANTIFER");
    if (antifer < 0)
        return false;
    station = &TideStations.Stations[std::size_t(antifer)];
    view = {1500, 600 - station->Lon * 1500.0, 400 + MercatorY(station->Lat) * 1500.0};
    return true;
}

} // namespace programrun
