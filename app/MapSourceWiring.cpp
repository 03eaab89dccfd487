#include "app/MapSourceWiring.h"

#include "app/NmeaInput.h"
#include "core/NavData.h"
#include "nmea/NmeaHandler.h"
#include "platform/Machine.h"
#include "routing/RoutingState.h"
#include "shellstate/ShellState.h"

namespace {

const NavData* OwnBoat() { return MainNmeaLive().ownBoat; }

} // namespace

void InstallMapSourceWiring()
{
    // The computed true wind: the direction it comes from and its speed.
    MapSources.trueWind = [](double& direction, double& speed) {
        const NavData* boat = OwnBoat();
        if (!boat || !boat->cTWD.valid || !boat->cTWS.valid)
            return false;
        direction = boat->cTWD.value;
        speed = boat->cTWS.value;
        return true;
    };
    MapSources.hdop = [] {
        const NavData* boat = OwnBoat();
        return boat ? boat->HDOP : 0.0;
    };
    MapSources.onMainsPower = [](bool& onMains) {
        const std::optional<bool> mains = machine::OnMainsPower();
        if (!mains)
            return false;
        onMains = *mains;
        return true;
    };
    MapSources.trackPointEntries = [](int point, int& wind, int& current, int& wave) {
        const std::vector<RoutingPoint>& track = CurrentRoutingResults.track;
        if (point < 0 || std::size_t(point) >= track.size())
            return false;
        const RoutingPoint& p = track[std::size_t(point)];
        wind = p.windResult;
        current = p.currentResult;
        wave = p.waveResult;
        return true;
    };
}
