#include "app/MapSourceWiring.h"

#include "app/NmeaInput.h"
#include "core/NavData.h"
#include "nmea/NmeaHandler.h"
#include "platform/Machine.h"
#include "routing/RoutingState.h"
#include "shellstate/ShellState.h"

#include <chrono>
#include <optional>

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
    // Asked by the status strip at every frame: the power supplies are read
    // again every few seconds, not for each frame.
    MapSources.onMainsPower = [](bool& onMains) {
        static std::optional<bool> mains;
        static std::chrono::steady_clock::time_point readAt;
        const auto now = std::chrono::steady_clock::now();
        if (readAt == std::chrono::steady_clock::time_point{} || now - readAt > std::chrono::seconds(5)) {
            mains = machine::OnMainsPower();
            readAt = now;
        }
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
