/*
 * Advances the boat by one time step, from a start point and a wanted heading or target waypoint
 * to an end point with everything met on the way. Readings of current, wind, night and waves
 * belong to the start point and are kept in reading_, so successive headings tried from the same
 * point can share them. The polar gives a speed, which power, night and sea factors scale, and the
 * engine replaces a result that is too slow. Adding the current gives the ground track, and that
 * gives the end position. The three public steps differ in VMG clamping and in whether a repeated
 * result is dropped.
 */
#include <cmath>
#include <limits>

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "core/TackLoss.h"
#include "routing/Polar.h"
#include "routing/RhumbLines.h"
#include "routing/RoutingEngine.h"
#include "routing/RoutingMath.h"
#include "routing/SailSet.h"

using namespace routing;

// A null sails is allowed: steps then leave the sail name empty unless the engine runs.
RoutingEngine::RoutingEngine(const RoutingConfig& config, const Polar& polar, const SailSet* sails,
                             const RoutingEnvironment& environment, const RoutingRoute& route,
                             const std::vector<std::vector<LonLat>>& barriers, RoutingResults& results,
                             RoutingRunFlags& flags, RoutingObserver* observer)
    : config_(config),
      polar_(polar),
      sails_(sails),
      env_(environment),
      route_(route),
      barriers_(barriers),
      results_(results),
      flags_(flags),
      observer_(observer)
{
}

// With no repeat angle passed, the shared step cannot stop early, so out is complete on return and
// the result can be dropped. Without a given heading the boat steers the initial bearing to the
// target waypoint.
void RoutingEngine::SimulateBoatStep(RoutingPoint& from, RoutingPoint& out, bool headingGiven, double heading,
                                     int targetIndex, double timeStep, bool otherSide)
{
    BoatStep<true>(from, out, headingGiven, heading, targetIndex, timeStep, otherSide, nullptr, -1);
}

// Returns false when the step has exactly the apparent wind angle and tack passed in. In that case
// out is only partly written: its position, time and distances are not those of this step and must
// not be used.
bool RoutingEngine::SimulateFanStep(RoutingPoint& from, RoutingPoint& out, double heading, int targetIndex,
                                    double timeStep, double angle, int tack)
{
    return BoatStep<true>(from, out, true, heading, targetIndex, timeStep, false, &angle, tack);
}

// Sails the heading exactly as given, even inside the angles where the clamped steps would turn
// the boat to a VMG angle.
void RoutingEngine::SimulateBoatStepAtHeading(RoutingPoint& from, RoutingPoint& out, bool headingGiven,
                                              double heading, int targetIndex, double timeStep)
{
    BoatStep<false>(from, out, headingGiven, heading, targetIndex, timeStep, false, nullptr, -1);
}

// Speeds in m/s, angles in degrees. `out`
// is overwritten except poolIndex and isochroneNumber; its sail name keeps
// its capacity, so a reused candidate does not allocate.
template <bool Clamp>
bool RoutingEngine::BoatStep(RoutingPoint& from, RoutingPoint& out, bool headingGiven, double heading,
                             int targetIndex, double timeStep, bool otherSide, const double* repeatAngle,
                             int repeatTack)
{
    // targetIndex indexes the waypoints unchecked, so the caller must keep it in range. The start
    // point is not const because its windSpeedChange is filled in here.
    ++results_.boatStepCount;
    const StageTimer stepTimer(Watch(&RoutingTimings::points));
    const LonLat p = from.position;
    const double t = from.time.dayCount;
    const LonLat waypoint = route_.waypoints[size_t(targetIndex)];

    out.legIndex = targetIndex - 1;
    out.targetIndex = targetIndex;
    out.startTime = from.time;
    out.timeStep = timeStep;
    out.previousPosition = p;
    out.previousPositionDrawn = p;
    out.sailName.clear();
    out.kept = true;
    out.arrived = false;
    out.parentIndex = from.poolIndex;

    // Current (where the water goes, at the run's current lag), wind over
    // the water and waves at the start, read once per start point.
    StartReading& rd = reading_;
    // The address alone does not identify a start point, since the same object can be refilled, so
    // position and time must match as well. With shareReadings_ off, each step reads afresh.
    if (!shareReadings_ || !rd.filled || rd.from != &from || rd.position.lon != p.lon || rd.position.lat != p.lat ||
        rd.dayCount != t) {
        rd.filled = true;
        rd.from = &from;
        rd.position = p;
        rd.dayCount = t;
        // The target and the time step have their own checks further down. Index -1 matches no
        // waypoint and NaN compares unequal to everything, so both parts are recomputed for a new
        // start point.
        rd.targetIndex = -1;
        rd.timeStep = std::numeric_limits<double>::quiet_NaN();
        rd.startOrdinate = MercatorOrdinateOf(p);
        double direction = 0.0, knots = 0.0;
        {
            const StageTimer currentTimer(Watch(&RoutingTimings::current));
            // The lag is in hours and the time in days, hence the division by 24. A result of -1,
            // also used when there is no current source, means still water.
            rd.currentResult = env_.currents ? env_.currents->CurrentAt(p.lon, p.lat,
                                                                        t + config_.CurrentLagInEffect / 24.0,
                                                                        direction, knots)
                                             : -1;
        }
        SpeedVector current;
        if (rd.currentResult == -1) {
            rd.currentDirection = rd.currentSpeed = 0.0;
        } else {
            rd.currentDirection = direction;
            rd.currentSpeed = knots * KnotsToMs;
            current = SpeedVector::Over(direction, rd.currentSpeed);
        }
        rd.current = current;
        rd.sample = RoutingWeatherSample();
        {
            const StageTimer windTimer(Watch(&RoutingTimings::wind));
            rd.windResult = env_.wind ? env_.wind->WeatherAt(p.lon, p.lat, t, config_, rd.sample) : -2;
        }

        // Gusts folded into the wind when asked.
        double s = rd.sample.windSpeed;
        const StepWeatherValue& gust = rd.sample.Value(StepWeather::Gust);
        if (gust.valid && config_.IntegrateGusts) {
            const double gmin = config_.IntegratedGustMin, gmax = config_.IntegratedGustMax;
            const double g = gust.value;
            if (s > gmax) {
                s = g;
            } else if (s > gmin) {
                // The gust is held inside the window and follows a quarter sine between its ends:
                // with a window of 10 to 30, a gust of 20 gives 10 + 20 * sin(45 degrees), about
                // 24.1. The enclosing tests imply gmin < gmax, so the division is never by zero.
                double x;
                if (g <= gmin)
                    x = gmin;
                else if (g >= gmax)
                    x = gmax;
                else
                    x = gmin + (gmax - gmin) * std::sin((g - gmin) / (gmax - gmin) * 1.5707963267948966);
                s = s - (x - s) * config_.IntegratedGustCoeff;
            }
        }
        rd.windSpeed = s * KnotsToMs;
        // The wind felt over the moving water, in knots for the polar. In
        // still water it is the wind as given: a round trip through the
        // vector and the m/s factors would put a 4 kt wind a hair under a
        // polar's 4 kt column.
        rd.waterWind = SpeedVector::Over(rd.sample.windDirection + 180.0, rd.windSpeed) - current;
        if (current.east == 0.0 && current.north == 0.0) {
            rd.waterWindKnots = s;
            rd.waterWindDirection = Normalize360(rd.sample.windDirection);
        } else {
            // Wind is given by where it comes from and current by where it goes, so the wind is
            // turned by 180 before subtracting. A 10 kt north wind over a 2 kt current setting
            // north is felt as 12 kt from the north.
            const SpeedVector knotsOver =
                SpeedVector::Over(rd.sample.windDirection + 180.0, s) - SpeedVector::Over(direction, knots);
            rd.waterWindKnots = knotsOver.Length();
            rd.waterWindDirection = Normalize360(knotsOver.Bearing() + 180.0);
        }
        rd.waterWindSpeed = rd.waterWindKnots * KnotsToMs;

        // Darkness is judged at the start of the step and holds for its whole length.
        rd.night = env_.almanac && env_.almanac->IsDark(p.lon, p.lat, from.time);
        const StageTimer waveTimer(Watch(&RoutingTimings::wave));
        rd.waveResult = env_.waves ? env_.waves->WavesAt(p.lon, p.lat, t, rd.sample) : -1;
    }
    if (rd.targetIndex != targetIndex) {
        rd.targetIndex = targetIndex;
        rd.bearingAtStart = InitialBearing(p.lon, p.lat, waypoint.lon, waypoint.lat);
        rd.target = GreatCircleTarget(waypoint);
    }
    // Written as a negated equality so that the NaN set for a new start point also leads here.
    if (!(rd.timeStep == timeStep)) {
        rd.timeStep = timeStep;
        rd.endTime.SetDayCount(t + timeStep * SecondsToDays);
    }
    out.bearingAtStart = rd.bearingAtStart;
    const double wanted = headingGiven ? heading : out.bearingAtStart;

    const SpeedVector current = rd.current;
    out.currentResult = rd.currentResult;
    out.currentDirection = rd.currentDirection;
    out.currentSpeed = rd.currentSpeed;
    const RoutingWeatherSample& sample = rd.sample;
    out.windResult = rd.windResult;
    const double twd = sample.windDirection;
    out.windDirection = twd;
    out.windSpeed = rd.windSpeed;
    const SpeedVector wind = rd.waterWind;
    out.waterWindSpeed = rd.waterWindSpeed;
    out.waterWindDirection = rd.waterWindDirection;
    // The change is between the wind stored in the start point by the step that reached it and the
    // wind read there now, so it must be taken from the water wind, not the raw one.
    from.windSpeedChange = out.waterWindSpeed - from.waterWindSpeed;

    out.night = rd.night;
    out.waveResult = rd.waveResult;
    out.weatherValues = sample.values;

    // Speed through the water.
    double twa = std::fabs(wanted - out.waterWindDirection);
    // Folds the difference to 0..180: a heading of 350 with wind from 10 differs by 340, which is
    // a wind angle of 20.
    if (twa > 180.0) twa = 360.0 - twa;
    const double tws = rd.waterWindKnots;
    double speed;
    double boatHeading = wanted;
    Stopwatch* const polarTimer = Watch(&RoutingTimings::polar);
    if (polarTimer) polarTimer->Start();
    if constexpr (!Clamp) {
        out.vmgClamped = false;
        speed = polar_.GetSpeed(twa, tws) * KnotsToMs;
    } else {
        bool moved = false;
        // The configured margins narrow the usable range before the polar clamps it: an upwind VMG
        // angle of 42 with a margin of 3 turns a wind angle of 30 into 45. The moved flag makes
        // the heading follow even when the polar then clamps nothing.
        if (config_.DegradationVMGUp) {
            const double a = polar_.GetUpwindVmgAngle(tws) + config_.AngleDegradationVMGUp;
            if (a > twa) twa = a, moved = true;
        }
        if (config_.DegradationVMGDn) {
            const double a = polar_.GetDownwindVmgAngle(tws) - config_.AngleDegradationVMGDn;
            if (twa > a) twa = a, moved = true;
        }
        bool clamped = false;
        speed = polar_.GetSpeedClampedToVmg(twa, tws, clamped) * KnotsToMs;
        // The table holds the speed at the nearest 0.01 kt of wind; the boat
        // sails at the polar's speed for this wind, so that its track can be
        // sailed again through the polar.
        if (clamped) speed = polar_.GetSpeed(twa, tws) * KnotsToMs;
        out.vmgClamped = clamped;
        if (clamped || moved) {
            // The two headings with that wind angle; the distances to the
            // wanted heading are folded, so that near north the nearer tack
            // is not mistaken for the farther one.
            const double h1 = out.waterWindDirection - twa, h2 = out.waterWindDirection + twa;
            const double d1 = AngleDifference(h1, wanted), d2 = AngleDifference(h2, wanted);
            // With wind from 10, a wind angle of 45 and a wanted heading of 350, the choices are
            // 325 (25 away) and 55 (65 away). The nearer, 325, is taken unless otherSide asks for
            // the farther. On a tie both settings give h2.
            const double chosen = otherSide ? (d1 > d2 ? h1 : h2) : (d2 > d1 ? h1 : h2);
            boatHeading = Normalize360(chosen);
        }
    }

    if (polarTimer) polarTimer->Stop();
    // The percentages multiply: 90 for power and 80 at night leave 72 percent of the polar speed.
    speed = speed * config_.PowerInEffect / 100.0;
    if (out.night && config_.Night) speed = speed * config_.PowerNight / 100.0;

    if (sails_) {
        // Looked up with the wind angle after clamping, so the sail fits the course really sailed.
        // The engine label may replace it below.
        const std::wstring* sail = sails_->FindSail(float(twa), float(tws));
        if (sail) out.sailName.assign(*sail);
    }

    // Sea state: the weather data's wind against the wanted heading.
    double seaFactor = 1.0;
    if (config_.SeaState) {
        // The effect grows with the cosine of the angle off the bow. With SeaStateUp at 80, a wind
        // dead ahead gives 0.8, one 60 degrees off gives 0.9, and one abeam leaves the speed
        // alone.
        const double c = std::cos(Normalize360(twd - wanted) * DegToRad);
        if (c > 0.0)
            seaFactor = (100.0 - (100.0 - config_.SeaStateUp) * c) / 100.0;
        else if (c < 0.0)
            seaFactor = (100.0 + (100.0 - config_.SeaStateDown) * c) / 100.0;
        speed = speed * seaFactor;
    }

    SpeedVector boat = SpeedVector::Over(boatHeading, speed);
    // Sine and cosine of a rounded pi leave a tiny remainder; exact zeros keep a boat on a
    // cardinal heading from drifting sideways.
    if (boatHeading == 0.0 || boatHeading == 180.0) boat.east = 0.0;
    if (boatHeading == 90.0 || boatHeading == 270.0) boat.north = 0.0;
    SpeedVector ground = boat + current;

    out.engineOn = false;
    // Tested after all the reductions, so a dark night or a rough sea can start the engine. Under
    // engine the boat returns to the wanted heading, undoing any VMG clamp, and the power and
    // night percentages no longer apply; only the sea factor does.
    if (config_.Engine && speed < config_.LowSpeed * KnotsToMs) {
        out.engineOn = true;
        speed = config_.EngineSpeed * KnotsToMs;
        if (config_.SeaState) speed = speed * seaFactor;
        boat = SpeedVector::Over(wanted, speed);
        ground = boat + current;
        boatHeading = boat.Bearing();
        twa = std::fabs(boatHeading - out.waterWindDirection);
        if (twa > 180.0) twa = 360.0 - twa;
        out.sailName.assign(options.engineLabel);
    }
    out.trueWindAngle = twa;
    out.heading = boatHeading;
    out.boatSpeed = speed;

    const SpeedVector apparent = wind - boat;
    out.apparentWindSpeed = apparent.Length();
    // apparent points where the air goes, so 180 is taken off to get where it comes from. Heading
    // 90 with apparent wind from 45 gives r = 45 and tack 1; from 135, r = 315, angle 45 and tack
    // 0.
    const double r = Normalize360(boatHeading - apparent.Bearing() - 180.0);
    out.apparentWindAngle = r <= 180.0 ? r : 360.0 - r;
    out.tack = r <= 180.0 ? 1 : 0;
    // Exact comparison is enough: wanted headings clamped to the same course at the same speed go
    // through identical arithmetic.
    if (repeatAngle && out.apparentWindAngle == *repeatAngle && out.tack == repeatTack) return false;

    out.speedOverGround = ground.Length();
    out.courseOverGround = ground.Bearing();
    double distance = out.speedOverGround * timeStep;

    // The loss is charged in metres after the distance is known, and only under sail. The tack is
    // that of the apparent wind, so a gybe costs as much as a tack.
    if (!out.engineOn && out.tack != from.tack) {
        distance -= TackLossDistance(out.speedOverGround, config_.TackDuration, config_.TackLossSpeed);
        // A step shorter than the tack loss makes no way; it never sails backwards.
        if (distance < 0.0) distance = 0.0;
    }
    out.stepDistance = distance;
    // Dot product of the two velocities: positive when the current helps the boat along, negative
    // when it sets against it.
    out.currentGain = boat.north * current.north + boat.east * current.east;

    out.time = rd.endTime;
    out.position = RhumbStep(p, rd.startOrdinate, out.courseOverGround, distance);
    out.positionDrawn = out.position;
    // Weather must also exist at the end point and time, or no further step could start there.
    // IsAcceptable refuses points without it.
    out.valid = env_.wind && env_.wind->HasWeatherAt(out.position.lon, out.position.lat, config_, out.time.dayCount);

    rd.target.DistanceAndBearingFrom(out.position.lon, out.position.lat, out.distanceToWaypoint,
                                     out.bearingToWaypoint);

    // Totals build on the start point, so a chain of steps carries them along; the distance is the
    // one left after tack loss.
    out.cumulativeDistance = from.cumulativeDistance + distance;
    if (out.engineOn) {
        out.fuelUsed = from.fuelUsed + timeStep / 3600.0 * config_.EngineConsumption;
        out.engineTime = from.engineTime + timeStep;
    } else {
        out.fuelUsed = from.fuelUsed;
        out.engineTime = from.engineTime;
    }
    return true;
}

// The template body lives in this source file, so both variants are instantiated here for use from
// other files.
template bool RoutingEngine::BoatStep<true>(RoutingPoint&, RoutingPoint&, bool, double, int, double, bool,
                                            const double*, int);
template bool RoutingEngine::BoatStep<false>(RoutingPoint&, RoutingPoint&, bool, double, int, double, bool,
                                             const double*, int);
