#include "app/ManOverboard.h"

#include "core/NavMath.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "shellstate/ShellState.h"

namespace {

double lastDriftUpdate = 0.0;  // UTC day count

}  // namespace

void ToggleManOverboard()
{
    MobActive = !MobActive;
    if (!MobActive) return;
    MobPosition = {float(Settings.BoatData.Lon), float(Settings.BoatData.Lat)};
    MobDriftPosition = MobPosition;
    MobTime = DateTime::FromDayCount(UtcNowPlus(TimeZoneOffset));
    lastDriftUpdate = UtcNowDayCount();
}

void AdvanceMobDrift(double nowUtc)
{
    if (!MobActive) return;
    const double seconds = (nowUtc - lastDriftUpdate) * 86400.0;
    lastDriftUpdate = nowUtc;
    double direction = 0.0, knots = 0.0;
    if (seconds <= 0.0 || !MapSources.currentAt ||
        !MapSources.currentAt(MobDriftPosition.lon, MobDriftPosition.lat, nowUtc, direction, knots))
        return;
    RhumbDestination(MobDriftPosition.lon, MobDriftPosition.lat, direction * nav::DegToRad,
                     knots * 0.5145694 * seconds, MobDriftPosition.lon, MobDriftPosition.lat);
}
