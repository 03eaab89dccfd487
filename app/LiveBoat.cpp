/*
 * Keeps one shared sample of the own boat up to date, either from live data or from a simulation.
 * StartBoatSimulation sets the first position, course and speed, and each AdvanceSimulatedBoat
 * step then moves the boat by the course and speed of the step before and works out new wind,
 * current and instrument values. LiveTick adds to the same sample the weather, polar targets and
 * waypoint figures, then feeds the histories. UpdateSailingSectors tracks the ranges and empties
 * the histories after a large change of heading. Day counts are in days, so seconds are divided by
 * 86400.
 */
#include "app/LiveBoat.h"

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "routing/Polar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double KnotsToMetresPerSecond = 0.5145694444444444;
// One over 1852, the metres in a nautical mile.
constexpr double MetresToMiles = 0.0005399568034557236;
constexpr double Deg = std::numbers::pi / 180.0;

void SetQ(NavQuantity& q, double value)
{
    q.value = value;
    q.valid = true;
}

}  // namespace

// The second loop also catches a tiny negative angle that rounds to exactly 360 in the first, so
// the result stays below 360. Thus -30 gives 330 and 360 gives 0. NaN and infinity come back as
// NaN, since an infinite angle would never leave the loops.
double Fold360(double angle)
{
    if (!std::isfinite(angle)) return std::nan("");
    while (angle < 0.0) angle += 360.0;
    while (angle >= 360.0) angle -= 360.0;
    return angle;
}

bool ComputeVmgTarget(double a, double b, double S, bool downwind, VmgTarget& out)
{
    // Written as a negated test so that a NaN angle is refused too; out is then left untouched.
    if (!(a > 0.0 && (downwind ? a <= 180.0 : a < 180.0))) return false;
    const float x = float(-std::cos((450.0 - a) * Deg) * b);
    const float y = float(-S - std::sin((450.0 - a) * Deg) * b);
    const double B = Fold360(std::atan2(x, y) / Deg);
    double apparent = Fold360(a - B - 180.0);
    if (apparent > 180.0) apparent = 360.0 - apparent;
    // Downwind the angle is measured from dead downwind, which makes the VMG positive on both
    // points of sail.
    out = {a, apparent, b, downwind ? std::cos((180.0 - a) * Deg) * b : std::cos(a * Deg) * b};
    return true;
}

// A random source, when set, replaces the generator, which then does not advance.
int LiveBoat::Draw() { return sources.random ? sources.random() : generator.Next(); }

// Looks up forecast weather, waves and current at the boat for day count T. The valid flags are
// cleared before each lookup, so a quantity the forecast does not cover keeps its old number but
// is no longer marked valid.
void LiveBoat::WeatherAtBoat(double T)
{
    NavData& own = own_;
    const float lon = float(own.BoatPosition.lon), lat = float(own.BoatPosition.lat);
    WeatherSample w;
    for (NavQuantity* q : {&own.gribTWD, &own.gribTWS, &own.gribPRES, &own.gribGUST, &own.gribTCDC, &own.gribAPCP,
                           &own.gribCAPE, &own.gribTEMP, &own.gribHUMID})
        q->valid = false;
    if (sources.weatherAt && sources.weatherAt(lon, lat, T, w)) {
        if (w.windValid) {
            SetQ(own.gribTWD, w.windDirection);
            SetQ(own.gribTWS, w.windSpeed);
        }
        if (w.pressureValid) SetQ(own.gribPRES, w.pressure);
        if (w.gustValid) SetQ(own.gribGUST, w.gust);
        if (w.cloudValid) SetQ(own.gribTCDC, w.cloud);
        if (w.rainValid) SetQ(own.gribAPCP, w.rain);
        if (w.capeValid) SetQ(own.gribCAPE, w.cape);
        if (w.temperatureValid) SetQ(own.gribTEMP, w.temperature);
        if (w.humidityValid) SetQ(own.gribHUMID, w.humidity);
    }
    own.gribHTSGW.valid = own.gribWVDIR.valid = own.gribSWDIR.valid = false;
    WeatherSample waves;
    if (sources.wavesAt && sources.wavesAt(lon, lat, T, waves)) {
        if (waves.heightValid) SetQ(own.gribHTSGW, waves.height);
        if (waves.windWaveDirValid) SetQ(own.gribWVDIR, waves.windWaveDir);
        if (waves.swellDirValid) SetQ(own.gribSWDIR, waves.swellDir);
    }
    double direction = 0.0, speed = 0.0;
    const bool current = sources.currentAt && sources.currentAt(lon, lat, T, direction, speed);
    // Unlike the weather, the current's values are overwritten even when nothing was found; with
    // no source set they become 0.
    own.gribCD.value = direction;
    own.gribCS.value = speed;
    own.gribCD.valid = own.gribCS.valid = current;
}

// Compares the boat speed with the polar and derives the best upwind and downwind angles. It uses
// the surface wind already in the sample, and without a polar or a valid wind the results are
// marked invalid.
void LiveBoat::PolarTargets(double T)
{
    NavData& own = own_;
    const Polar* polar = sources.polar ? sources.polar() : nullptr;

    own.polarBSP.value = 0.0;
    own.polarBSP.valid = own.polarBSPPercent.valid = false;
    if (own.cSWS.valid && own.cSWA.valid && polar) {
        double speed = polar->GetSpeed(own.cSWA.value, own.cSWS.value);
        if (std::isnan(speed)) speed = 0.0;
        double percent = own.BSP.value * 100.0 / speed;
        // A polar speed of 0 makes the division infinite or NaN, and both end as 0 here.
        // Percentages above 1000 are dropped the same way, before they can enter the damping mean.
        if (std::isnan(percent) || percent > 1000.0) percent = 0.0;
        if (PolarDamping > 0.0) {
            PolarRatioSamples.push_back({percent, T});
            // The window turns from seconds into days to match the sample times: 43.2 seconds is
            // 0.0005 day. The percentage becomes the plain mean of what is left, so 80, 90 and 100
            // give 90.
            const double now = own.sampleTime.dayCount, window = PolarDamping / 86400.0;
            std::erase_if(PolarRatioSamples, [&](const PolarRatioSample& p) { return now - p.time > window; });
            // A sample time far ahead of the clock leaves no pair: the
            // undamped percentage stands.
            if (!PolarRatioSamples.empty()) {
                double sum = 0.0;
                for (const PolarRatioSample& p : PolarRatioSamples) sum += p.percent;
                percent = sum / double(PolarRatioSamples.size());
            }
        }
        own.polarBSP.value = speed;
        own.polarBSPPercent.value = percent;
        own.polarBSP.valid = speed > 0.0;
        own.polarBSPPercent.valid = speed > 0.0 && own.BSP.valid;
    }

    own.polarTWAUp.value = 0.0;
    auto targets = [&](bool downwind, NavQuantity& twa, NavQuantity& awa, NavQuantity& bsp, NavQuantity& vmg) {
        VmgTarget t;
        const double S = own.cSWS.value;
        // The order of the tests matters: the polar is only asked for its angle and speed once it
        // is known to exist.
        const bool valid =
            own.cSWS.valid && polar &&
            ComputeVmgTarget(downwind ? polar->GetDownwindVmgAngle(S) : polar->GetUpwindVmgAngle(S),
                             downwind ? polar->GetDownwindVmgSpeed(S) : polar->GetUpwindVmgSpeed(S), S, downwind, t);
        if (valid) {
            SetQ(twa, t.twa);
            SetQ(awa, t.awa);
            SetQ(bsp, t.bsp);
            SetQ(vmg, t.vmg);
        } else {
            twa.valid = awa.valid = bsp.valid = vmg.valid = false;
        }
    };
    targets(false, own.polarTWAUp, own.polarAWAUp, own.polarBSPUp, own.polarVMGUp);
    targets(true, own.polarTWADown, own.polarAWADown, own.polarBSPDown, own.polarVMGDown);
}

// Order matters here: the weather and polar figures come first, the sample is copied into the
// history after that, and the repeaters are updated last, when the sample is complete.
void LiveBoat::LiveTick()
{
    NavData& own = own_;
    const double now = sources.utcNow ? sources.utcNow() : 0.0;
    // While simulating, the lookups use the time stamped on the sample by the last simulated step,
    // otherwise the clock.
    const double T = SimulationRunning ? own.sampleTime.dayCount : now;
    const bool receiving = sources.receiving && sources.receiving();
    own.positionValid = receiving;

    WeatherAtBoat(T);
    PolarTargets(T);

    if (own.COG.valid && own.SOG.valid && own.cSWA.valid)
        SetQ(own.VMG, std::cos(own.cSWA.value * Deg) * own.BSP.value);
    else
        own.VMG.valid = false;

    if (own.waypointKnown) {
        const float wlon = float(own.waypointLongitude.value), wlat = float(own.waypointLatitude.value);
        SetQ(own.BTW, InitialBearing(own.BoatPosition.lon, own.BoatPosition.lat, wlon, wlat));
        // The distance comes in metres and is stored in nautical miles.
        SetQ(own.DTW, GreatCircleDistance(own.BoatPosition.lon, own.BoatPosition.lat, wlon, wlat) / 1852.0);
    }

    // The history keeps the last hour; samples more than an hour ahead go too.
    const double t = own.sampleTime.dayCount, hour = 1.0 / 24.0;
    std::erase_if(NavHistory, [&](const NavData& s) {
        return s.sampleTime.dayCount > t + hour || s.sampleTime.dayCount < t - hour;
    });
    // The mean covers the stored samples only, as the present one is added afterwards. With fewer
    // than two stored, the average keeps its former value.
    if (NavHistory.size() >= 2) {
        double m = Fold360(NavHistory.front().cSWD.value);
        for (std::size_t i = 1; i < NavHistory.size(); ++i) {
            // The number of samples taken in so far, this one included. The second sample moves
            // the mean by half its difference, the third by a third, so all weigh the same. A
            // sample equal to the mean is skipped but still counted, because k comes from the
            // index.
            const double k = double(i + 1);
            const double d2 = Fold360(NavHistory[i].cSWD.value);
            if (m == d2) continue;
            const double d = AngleDifference(m, d2);
            const double sign = Fold360(m + d) == d2 ? 1.0 : -1.0;
            m = Fold360(m + sign * d / k);
        }
        own.swdAverage = m;
    }
    NavHistory.push_back(own);

    // With no input the VMG history neither grows nor ages, so the last records remain until data
    // returns.
    if (receiving) {
        if (own.cSWS.valid && own.cSWA.valid && own.VMG.valid)
            VmgHistory.push_back(
                {now, SimulationRunning ? own.cTWS.value : own.cSWS.value, own.cSWA.value, own.VMG.value});
        // Minutes to days: the default 3 minutes is about 0.00208 day.
        const double oldest = now - VmgWindowMinutes / 1440.0;
        std::erase_if(VmgHistory, [&](const VmgRecord& r) { return r.time < oldest; });
    }

    if (sources.updateRepeaters) sources.updateRepeaters(own);
}

// Expects the new heading and wind to be in the sample already. A pending reset starts each range
// from the present values before they are taken in.
void LiveBoat::UpdateSailingSectors()
{
    NavData& own = own_;
    if (SectorResetPending) {
        // The sector starts two degrees wide and may span north: a heading of 0.5 gives 359.5 to
        // 1.5.
        own.headingRangeStart = Fold360(own.HDG.value - 1.0);
        own.headingRangeEnd = Fold360(own.HDG.value + 1.0);
        own.bspMinimum = own.bspMaximum = own.BSP.value;
        own.swdRangeStart = Fold360(own.cSWD.value - 1.0);
        own.swdRangeEnd = Fold360(own.cSWD.value + 1.0);
        own.swdAverage = own.cSWD.value;
        own.swsMinimum = own.swsMaximum = own.cSWS.value;
        SectorResetPending = false;
    }
    AngleSector::Include(own.headingRangeStart, own.headingRangeEnd, own.HDG.value);
    // A heading sector wider than 80 degrees counts as a new course. The histories are emptied at
    // once, while the ranges stay as they are until the next call starts them afresh.
    if (AngleDifference(own.headingRangeStart, own.headingRangeEnd) > 80.0) {
        SectorResetPending = true;
        NavHistory.clear();
        VmgHistory.clear();
        WindSpeedByAngle.clear();
        return;
    }
    own.bspMaximum = std::max(own.bspMaximum, own.BSP.value);
    own.bspMinimum = std::min(own.bspMinimum, own.BSP.value);
    AngleSector::Include(own.swdRangeStart, own.swdRangeEnd, own.cSWD.value);
    own.swsMaximum = std::max(own.swsMaximum, own.cSWS.value);
    own.swsMinimum = std::min(own.swsMinimum, own.cSWS.value);
}

// Each step depends on the one before: position from the old course, then wind and current,
// surface wind, heading, boat speed, and last the new course and speed over ground for the next
// step. The random draws are taken in a fixed sequence, so reordering them changes what a given
// seed produces.
void LiveBoat::AdvanceSimulatedBoat()
{
    NavData& own = own_;
    const LonLat before = own.BoatPosition;
    const double now = sources.utcNow ? sources.utcNow() : 0.0;
    own.sampleTime.SetDayCount(now);

    // Dead reckoning over one second.
    float lon = 0, lat = 0;
    // Starts from MapCentre, which this method and StartBoatSimulation set equal to BoatPosition.
    // At 5 knots one step is about 2.57 metres.
    RhumbDestination(own.MapCentre.lon, own.MapCentre.lat, own.COG.value * Deg, own.SOG.value * KnotsToMetresPerSecond,
                     lon, lat);
    own.BoatPosition = {lon, lat};
    own.MapCentre = own.BoatPosition;
    trace_.push_back(own.BoatPosition);
    if (sources.updateErblOrigins) sources.updateErblOrigins(own.BoatPosition);

    const std::vector<LonLat>* route = sources.userRoute ? sources.userRoute() : nullptr;
    // With a route the boat is aimed at its second point again in every step, which keeps the
    // random changes of heading from adding up.
    if (route && route->size() >= 2) {
        SetQ(own.waypointLongitude, (*route)[1].lon);
        SetQ(own.waypointLatitude, (*route)[1].lat);
        own.HDG.value = InitialBearing(lon, lat, float((*route)[1].lon), float((*route)[1].lat));
    }

    // Goes from -1 to 1 once per period. With a period of 120 seconds it reaches 1 after 30
    // seconds, and an amplitude of 10 then turns the wind by 10 degrees.
    const float s =
        std::sin(float(2.0 * std::numbers::pi * (now - SimulationStartTime) / (WindOscillationPeriod / 86400.0)));
    const double weatherTime = sources.displayedTime ? sources.displayedTime() : now;

    // Wind.
    float windE = 0, windN = 0;
    WeatherSample w;
    if (sources.weatherAt && sources.weatherAt(lon, lat, weatherTime, w)) {
        own.gribTWD.valid = own.gribTWS.valid = true;
        SetQ(own.cTWD, Fold360(w.windDirection + WindOscillationAmplitude * s));
        // A draw of 0 gives the factor 0.99 and 32767 gives 1.01, so 20 knots becomes 19.8 to
        // 20.2. The other scatter factors below work alike.
        SetQ(own.cTWS, (0.99 + 0.02 * Draw() / 32767.0) * w.windSpeed);
        // Taking a compass angle from 450 gives the mathematical one, so the cosine is the east
        // part and the sine the north part: 90 degrees gives 1 east and 0 north. Without weather
        // both parts stay 0.
        windE = float(std::cos((450.0 - own.cTWD.value) * Deg) * own.cTWS.value);
        windN = float(std::sin((450.0 - own.cTWD.value) * Deg) * own.cTWS.value);
    }

    // Current.
    double direction = 0.0, speed = 0.0;
    if (sources.currentAt && sources.currentAt(lon, lat, weatherTime, direction, speed))
        own.gribCD.valid = own.gribCS.valid = true;
    else
        direction = speed = 0.0;
    SetQ(own.cCD, Fold360((0.98 + 0.04 * Draw() / 32767.0) * direction));
    SetQ(own.cCS, (0.99 + 0.02 * Draw() / 32767.0) * speed);
    const double curE = std::cos((450.0 - own.cCD.value) * Deg) * own.cCS.value;
    const double curN = std::sin((450.0 - own.cCD.value) * Deg) * own.cCS.value;

    // Surface wind.
    const double swE = windE - curE, swN = windN - curN;
    SetQ(own.cSWS, std::sqrt(float(swE * swE + swN * swN)));
    SetQ(own.cSWD, Fold360(std::atan2(swE, swN) / Deg));

    SetQ(own.HDG, Fold360((0.99 + 0.02 * Draw() / 32767.0) * own.HDG.value));
    double swa = Fold360(own.HDG.value - own.cSWD.value);
    // Port and starboard give the same angle of 0 to 180, so 330 becomes 30.
    if (swa > 180.0) swa = 360.0 - swa;
    SetQ(own.cSWA, swa);

    UpdateSailingSectors();

    const Polar* polar = sources.polar ? sources.polar() : nullptr;
    // Without a polar the boat makes no way through the water and moves with the current alone.
    const double polarSpeed = polar ? polar->GetSpeed(own.cSWA.value, own.cSWS.value) : 0.0;
    SetQ(own.BSP, polarSpeed * (0.97 + 0.06 * Draw() / 32767.0));

    const double wE = std::cos((450.0 - own.HDG.value) * Deg) * own.BSP.value;
    const double wN = std::sin((450.0 - own.HDG.value) * Deg) * own.BSP.value;
    const double gE = curE + wE, gN = curN + wN;
    SetQ(own.SOG, std::hypot(gE, gN));
    SetQ(own.COG, Fold360(std::atan2(gE, gN) / Deg));

    const double aE = wE + swE, aN = wN + swN;
    SetQ(own.AWS, std::hypot(aE, aN));
    double awa = Fold360(std::atan2(aE, aN) / Deg - own.HDG.value);
    // The side must be noted before the angle is folded to 0 to 180, which loses it: 330 is 30
    // degrees on the port side.
    own.windFromPort = awa > 180.0;
    if (awa > 180.0) awa = 360.0 - awa;
    SetQ(own.AWA, awa);

    if (sources.recordSample) sources.recordSample(own);

    double depth = 0.0;
    // The depth is stored with its sign turned; where none is found, a fixed 27.2 stands in.
    SetQ(own.depth, sources.depthAt && sources.depthAt(lon, lat, depth) ? -depth : 27.2);

    const double run = GreatCircleDistance(before.lon, before.lat, lon, lat) * MetresToMiles;
    SetQ(own.waterLog, own.waterLog.value + run);
    SetQ(own.gpsLog, own.gpsLog.value + run);

    SetQ(own.waterTemperature, 7.9);
    SetQ(own.yaw, own.HDG.value);
    SetQ(own.pitch, -4.53);
    SetQ(own.roll, -20.12);
    SetQ(own.rudder, 0.0);

    // Both numbers are cut to whole ones, so 42.9 degrees falls under 42, and a later sample at
    // the same degree replaces the earlier speed.
    WindSpeedByAngle[int(own.cSWA.value)] = int(own.cSWS.value);

    if (FirstSamplePending) {
        if (ShowBoat && sources.redraw) sources.redraw();
        FirstSamplePending = false;
    }
    if (sources.startLiveTick) sources.startLiveTick();
}

// The course and speed set here are what the first step moves by. A route needs two points to
// count; otherwise a fixed start and waypoint are used.
void LiveBoat::StartBoatSimulation(std::uint32_t seed)
{
    NavData& own = own_;
    const std::vector<LonLat>* route = sources.userRoute ? sources.userRoute() : nullptr;
    const bool routed = route && route->size() >= 2;
    own.BoatPosition = routed ? LonLat{(*route)[0].lon, (*route)[0].lat} : LonLat{0.0f, 49.5f};
    own.MapCentre = own.BoatPosition;
    const LonLat waypoint = routed ? (*route)[1] : LonLat{-1.61553001f, 50.66059875f};
    SetQ(own.waypointLongitude, waypoint.lon);
    SetQ(own.waypointLatitude, waypoint.lat);
    own.waypointKnown = true;
    // Drops the earlier trace and leaves the start as its only point.
    trace_.assign(1, own.BoatPosition);
    SetQ(own.SOG, 5.0);
    const double bearing = InitialBearing(own.BoatPosition.lon, own.BoatPosition.lat, float(waypoint.lon),
                                          float(waypoint.lat));
    SetQ(own.HDG, bearing);
    SetQ(own.COG, bearing);
    SetQ(own.waterLog, 0.0);
    SetQ(own.gpsLog, 0.0);
    generator.Seed(seed);
    SimulationRunning = true;
    SimulationStartTime = sources.utcNow ? sources.utcNow() : 0.0;
    WindOscillationPeriod = 120.0;
    WindOscillationAmplitude = 10.0;
    SectorResetPending = true;
}
