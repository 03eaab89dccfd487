/*
 * Turns blocks of received NMEA text into the own boat's values, its track and the AIS targets,
 * all held in one NmeaLive. OnNmeaData takes a block through monitors, parser and recorder, then
 * derives position, heading, current and wind, and passes redraws and button states to the shell
 * hooks. Start prepares the record before input begins; OnNmeaWatchdog and UpdateNmeaInputState
 * clear it when input falls silent. The order of stages matters: wind needs the vectors of the
 * current stage, and damping comes after both.
 */
#include "nmea/NmeaHandler.h"

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "nmea/NmeaVectors.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string_view>

NmeaLive::NmeaLive()
{
    utcNow = [] {
        DateTime t;
        return t.SetNowUtc();
    };
}

void NmeaLive::Start()
{
    info = NmeaInfo{};
    // This value fails the above-zero test in OnNmeaData, so it cannot pass for a heading before a
    // sentence gives one.
    info.headingTrue = -double(FLT_MAX);
    parser.Init();
    *traceSampleDue = true;
}

namespace {

// Calling an empty std::function throws, so this test is what lets hooks stay unset. A hook's
// result is dropped here; hooks that answer a question are tested and called directly where they
// are used.
template <class F, class... A>
void Call(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

// True only more than 0.02 degrees from zero. Callers apply it to both longitude and latitude, so
// a point close to the equator or to the Greenwich meridian joins neither the trace nor the
// distance run.
bool OutsideGreenwichBand(float v) { return v < -0.02f || v > 0.02f; }

// Running circular mean of an angle over the window, oldest first.
double CircularMean(const std::vector<NavData>& window, NavQuantity NavData::*field, double current)
{
    double m = current;
    for (size_t j = 1; j < window.size(); ++j) {
        const double v = (window[j].*field).value;
        if (NormalizeAngle360(m) == NormalizeAngle360(v)) continue;
        const double d = AngleDifference(m, v);
        const double sign = NormalizeAngle360(m + d) == NormalizeAngle360(v) ? 1.0 : -1.0;
        // The gap is taken the short way round, and sample j moves the mean by 1/(j+1) of it. With
        // m 350, v 10 and j 1, the raw gap of 340 becomes 20 and the step is 10.
        double size = std::fabs(NormalizeAngle360(m) - NormalizeAngle360(v));
        if (size >= 180.0) size = NormalizeAngle360(std::fabs(360.0 - size));
        m = NormalizeAngle360(m + sign * size / double(j + 1));
    }
    return m;
}

// Replaces the own boat's values with means over the last Damping seconds. The undamped sample
// enters the window first, so means are not averaged again through the window. Comparison
// recordings have already taken their copy and stay undamped. Valid flags are left as they were.
void Damp(NmeaLive& live)
{
    NavData& own = *live.ownBoat;
    auto& window = live.dampingWindow;
    window.push_back(own);
    const double oldest = own.sampleTime.dayCount - live.settings.Damping / 86400.0;
    // Samples are appended in time order, so the scan stops at the first one young enough and
    // everything before it is dropped.
    size_t keepFrom = 0;
    while (keepFrom < window.size() && window[keepFrom].sampleTime.dayCount < oldest) ++keepFrom;
    window.erase(window.begin(), window.begin() + std::ptrdiff_t(keepFrom));
    const size_t n = window.size();
    if (n == 0) return;
    for (NavQuantity NavData::*f : {&NavData::BSP, &NavData::SOG, &NavData::AWA, &NavData::AWS, &NavData::cCS,
                                    &NavData::cSWS, &NavData::cTWS}) {
        double sum = 0.0;
        for (const NavData& s : window) sum += (s.*f).value;
        (own.*f).value = sum / double(n);
    }
    if (n >= 2) {
        // Angles cannot use the plain sum above: 359 and 1 would average to 180 instead of 0.
        for (NavQuantity NavData::*f : {&NavData::HDG, &NavData::COG, &NavData::cCD, &NavData::cSWD,
                                        &NavData::cTWD, &NavData::cSWA})
            (own.*f).value = CircularMean(window, f, (own.*f).value);
    }
}

}  // namespace

// Does nothing while either input still receives, so losing one source does not wipe what the
// other delivers. The own boat's values and the AIS targets are not cleared here.
void UpdateNmeaInputState(NmeaLive& live)
{
    if (live.receivingSerial || live.receivingNetwork) return;
    live.info = NmeaInfo{};
    live.serialMonitor.Clear();
    live.networkMonitor.Clear();
    Call(live.shell.inputsStopped);
}

void OnNmeaWatchdog(NmeaLive& live)
{
    // The simulation supplies the boat values, so silence on the inputs must not reset the record
    // meanwhile.
    if (live.boatSimulationRunning) return;
    live.receivingSerial = false;
    live.receivingNetwork = false;
    UpdateNmeaInputState(live);
    Call(live.shell.redrawMainWindow);
}

void OnNmeaData(NmeaLive& live, int length, const char* text)
{
    // 1. The simulated boat owns the boat values while it sails.
    if (live.boatSimulationRunning) return;
    // An empty block returns before the watchdog is armed, so it does not count as received data.
    if (length <= 0 || !text) return;
    // 2. Watchdog.
    live.watchdog.Arm();
    const std::string_view block(text, size_t(length));
    const NmeaHandlerSettings& set = live.settings;
    NmeaShellHooks& shell = live.shell;

    // 3. Monitors.
    if (live.receivingSerial && shell.serialPageVisible && shell.serialPageVisible())
        Call(shell.showSerialMonitor, FilterNmeaMonitorText(live.serialMonitor, block, set.NoScroll, set.Identifiers));
    if (live.receivingNetwork && shell.networkPageVisible && shell.networkPageVisible())
        Call(shell.showNetworkMonitor,
             FilterNmeaMonitorText(live.networkMonitor, block, set.NoScroll, set.Identifiers));

    // 4. Parse.
    NmeaInfo& info = live.info;
    // The record persists between blocks, so whatever must describe this block alone is reset
    // first. The -1 marks apparent wind as not heard: unless the parser overwrites it, the wind
    // values become invalid below.
    info.mask = 0;
    info.aisMessageCount = 0;
    info.apparentWindAngle = -1.0;
    info.apparentWindSpeed = -1.0;
    if (!live.parser.IsInitialised()) live.parser.Init();
    // The headings are marked unwritten for the parse, so that their age
    // counts from the last sentence that gave each one a value (a VHW with
    // empty heading fields leaves the compass heading to age).
    const double lastTrue = info.headingTrue, lastMagnetic = info.headingMagnetic;
    info.headingTrue = info.headingMagnetic = std::numeric_limits<double>::quiet_NaN();
    live.parser.Parse(text, length, info);
    const bool trueHeard = !std::isnan(info.headingTrue);
    const bool magneticHeard = !std::isnan(info.headingMagnetic);
    // The last heading goes back in because NaN would fail the range tests below, dropping a
    // heading that is still young enough to use.
    if (!trueHeard) info.headingTrue = lastTrue;
    if (!magneticHeard) info.headingMagnetic = lastMagnetic;

    // 5. Recording.
    live.recorder.Write(block);

    // A block that leaves the mask at zero has still armed the watchdog and been recorded, but it
    // changes no boat value and no target.
    if (info.mask != 0) {
        NavData& own = *live.ownBoat;
        // One time stamp serves the whole block, so sample, heading ages and target reports agree.
        const double now = live.utcNow();

        // 7.1 Position: only a valid fix makes it; before the first one
        // (or while the receiver reports no fix) the boat is not placed.
        own.sampleTime.SetDayCount(now);
        const bool positionSentence = (info.mask & (NMEA_GGA | NMEA_GLL | NMEA_RMC)) != 0;
        if (positionSentence && info.fixQuality > 0) live.fixSeen = true;
        // A position outside the globe (or not a number) is no fix either.
        const bool onGlobe = std::fabs(info.latitude) <= 90.0 && std::fabs(info.longitude) <= 180.0;
        // Comparisons with NaN are false, so a position that is not a number fails onGlobe. The
        // test does not ask for a position sentence in this block: a good position kept in the
        // record still counts.
        const bool fix = live.fixSeen && info.fixQuality > 0 && onGlobe;
        if (fix) {
            own.BoatPosition = {float(info.longitude), float(info.latitude)};
            own.MapCentre = own.BoatPosition;
            own.positionValid = true;
            Call(shell.updateErblOrigins, own.BoatPosition);
        } else if (positionSentence) {
            // Only a position sentence without a usable fix withdraws the position; other blocks
            // leave the flag alone.
            own.positionValid = false;
        }

        // 7.2 Trace.
        if (*live.traceSampleDue) {
            if (fix && OutsideGreenwichBand(own.MapCentre.lon) && OutsideGreenwichBand(own.MapCentre.lat))
                live.traceLine.push_back(own.MapCentre);
            // The timer is armed and the flag cleared even when no point was added, so the next
            // attempt waits a full TraceTimestep. A setting of 10 seconds gives 10000 ms.
            Call(shell.armTraceTimer, int(set.TraceTimestep * 1000.0));
            *live.traceSampleDue = false;
        }

        // 7.3 - 7.6 Instrument values.
        own.HDOP = info.HDOP;
        // A negative number means not reported: the last value stays, but is marked invalid.
        auto take = [](NavQuantity& q, double v) {
            if (v >= 0.0) q.value = v;
            q.valid = v >= 0.0;
        };
        take(own.BSP, info.speedThroughWater);
        take(own.SOG, info.speedOverGround);
        take(own.COG, info.courseOverGround);
        take(own.AWA, info.apparentWindAngle);
        take(own.AWS, info.apparentWindSpeed);
        own.windFromPort = info.windSide == 'L';

        if (trueHeard) live.lastHeadingTrueTime = now;
        if (magneticHeard) live.lastHeadingMagneticTime = now;
        own.HDG.valid = false;
        // True heading wins while its last report is at most 3 seconds old; otherwise magnetic
        // heading is used as it stands, under the same age limit. With neither, HDG keeps its old
        // value but stays invalid, which blocks current and wind below.
        if (now - live.lastHeadingTrueTime <= HeadingLifetimeDays && info.headingTrue > 0.0 &&
            info.headingTrue < 360.0) {
            own.HDG.value = info.headingTrue;
            own.HDG.valid = true;
        } else if (now - live.lastHeadingMagneticTime <= HeadingLifetimeDays && info.headingMagnetic > 0.0 &&
                   info.headingMagnetic < 360.0) {
            own.HDG.value = info.headingMagnetic;
            own.HDG.valid = true;
        }
        // Zero is taken as no reading, so the previous value remains, marked invalid.
        auto attitude = [](NavQuantity& q, double v) {
            q.valid = false;
            if (v != 0.0) {
                q.value = v;
                q.valid = true;
            }
        };
        attitude(own.yaw, info.yaw);
        attitude(own.pitch, info.pitch);
        attitude(own.roll, info.roll);
        attitude(own.rudder, info.rudderAngle);

        // 8. Current from the ground and water vectors.
        own.cCD.valid = own.cCS.valid = false;
        SpeedVector g, w;
        const bool headingInRange = own.HDG.value >= 0.0 && own.HDG.value <= 360.0;
        if (own.COG.valid && own.SOG.valid && own.HDG.valid && own.BSP.valid) {
            g = SpeedVector::Along(own.SOG.value, own.COG.value);
            if (headingInRange) {
                w = SpeedVector::Along(own.BSP.value, own.HDG.value);
                // A zero-length difference has no direction, so equal vectors are written directly
                // as no current.
                if (g == w) {
                    own.cCS.value = 0.0;
                    own.cCD.value = 0.0;
                } else {
                    // Motion over ground less motion through water is the current. Making 6 knots
                    // over ground and 5 through water, both toward 90, leaves 1 knot setting
                    // toward 90.
                    const SpeedVector d = g - w;
                    own.cCS.value = d.Length();
                    own.cCD.value = NormalizeAngle360(d.Direction());
                }
                own.cCD.valid = own.cCS.valid = true;
            }
        }

        // 9. True (water) and ground wind; never from a missing or stale heading.
        own.cSWD.valid = own.cSWS.valid = own.cTWD.valid = own.cTWS.valid = own.cSWA.valid = false;
        if (own.AWS.valid && own.HDG.valid && headingInRange) {
            const double hdg = own.HDG.value;
            // The apparent wind angle is counted from the bow, so the side decides its sign.
            // Heading 10 with 40 degrees to port gives wind from 330; to starboard, from 50.
            const double x = own.windFromPort ? NormalizeAngle360(hdg - own.AWA.value)
                                              : NormalizeAngle360(own.AWA.value + hdg);
            // The negative speed turns "from" into "toward", so the wind can be added to the
            // boat's motion. Heading 0 at 5 knots with 15 knots from ahead gives 10 knots toward
            // 180; the 180 added below turns that back into wind from 0.
            const SpeedVector a = SpeedVector::Along(-own.AWS.value, x);
            const SpeedVector t = w + a;
            own.cSWS.value = t.Length();
            own.cSWD.value = NormalizeAngle360(t.Direction() + 180.0);
            const SpeedVector h = a + g;
            own.cTWS.value = h.Length();
            own.cTWD.value = NormalizeAngle360(h.Direction() + 180.0);
            double twa = NormalizeAngle360(hdg - own.cSWD.value);
            // Folds the angle to 0 to 180 and so drops the side: heading 350 with wind from 10
            // gives 340, then 20.
            if (twa > 180.0) twa = 360.0 - twa;
            own.cSWA.value = twa;
            own.cSWD.valid = own.cSWS.valid = own.cTWD.valid = own.cTWS.valid = own.cSWA.valid = true;
            Call(shell.updateWindRanges);
        }

        // 10. Comparison recordings.
        for (ComparisonRecording& r : live.comparisonRecordings)
            if (r.on) r.samples.push_back(own);

        // 11. Damping.
        if (set.Damping > 0.0) Damp(live);

        // 12. Depth, logs, distance run, temperature, waypoint.
        own.depth.value = info.depth - set.OffsetDepth;
        // The offset is already subtracted, so a reading of 0 with the default 0.3 m becomes -0.3
        // and is invalid.
        own.depth.valid = own.depth.value > 0.0;
        own.waterLog.value = info.tripLog;
        own.waterLog.valid = info.tripLog > 0.0;
        if (fix && OutsideGreenwichBand(own.MapCentre.lon) && OutsideGreenwichBand(own.MapCentre.lat)) {
            // The first accepted position only sets the starting point; otherwise the run would
            // begin with a leg from the default position.
            if (!live.previousPositionSet) {
                live.previousPosition = own.MapCentre;
                live.previousPositionSet = true;
            }
            if (live.previousPosition.lon != own.MapCentre.lon || live.previousPosition.lat != own.MapCentre.lat) {
                // The factor is 1/1852, metres to nautical miles. Skipped positions leave
                // previousPosition in place, so the next accepted one adds the straight leg across
                // the gap.
                own.gpsLog.value += GreatCircleDistance(live.previousPosition.lon, live.previousPosition.lat,
                                                        own.MapCentre.lon, own.MapCentre.lat) *
                                    0.0005399568034557236;
                own.gpsLog.valid = true;
                live.previousPosition = own.MapCentre;
            }
        }
        own.waterTemperature.value = info.waterTemperature;
        own.waterTemperature.valid = info.waterTemperature > 0.0;
        if (info.waypointId[0] != '\0') {
            own.waypointKnown = true;
            float wlon = float(info.waypointLongitude), wlat = float(info.waypointLatitude);
            // A zero coordinate counts as not given, and the waypoint is then projected from the
            // boat by bearing and distance. Bearing 90 and 2 miles go in as 1.5708 radians and
            // 3704 metres.
            if (wlon == 0.0f || wlat == 0.0f)
                RhumbDestination(own.MapCentre.lon, own.MapCentre.lat, info.bearingToWaypointTrue * nav::DegToRad,
                                 info.distanceToWaypoint * 1852.0, wlon, wlat);
            own.waypointLatitude = {double(wlat), true};
            own.waypointLongitude = {double(wlon), true};
        } else {
            own.waypointKnown = false;
        }

        // 13. Targets silent for TimeLife minutes go: looked for once a
        // second, not with every block of a busy feed.
        if (!(std::fabs(now - live.lastAisExpiryCheck) < 1.0 / 86400.0)) {
            live.lastAisExpiryCheck = now;
            const double oldest = now - set.TimeLife / 1440.0;
            // Expiry comes before this block's messages, so a target returning after too long a
            // silence is created afresh instead of continuing its old entry.
            for (auto it = live.aisTargets.begin(); it != live.aisTargets.end();)
                it = it->second.lastReportTime < oldest ? live.aisTargets.erase(it) : std::next(it);
        }

        // 14. AIS messages of the block.
        const int count = info.aisMessageCount < AisMessageSlots ? info.aisMessageCount : AisMessageSlots;
        // The count is capped at the slot array's size, so a larger number from the parser cannot
        // index past its end.
        for (int i = 0; i < count; ++i) {
            const AisMessage& m = info.aisMessages[size_t(i)];
            if (m.messageType == 0) continue;
            auto it = live.aisTargets.find(m.MMSI);
            if (it == live.aisTargets.end()) it = live.aisTargets.emplace(m.MMSI, AisTarget::ForMmsi(m.MMSI)).first;
            it->second.Update(m, now);
        }

        // 15. AIS button and list. The shell rebuilds the list's copies
        // (CopyAisListTargets) and rows a few times a second at most: a
        // busy feed brings a block every few milliseconds.
        Call(shell.setAisButton, !live.aisTargets.empty());
        if (shell.aisListOpen && shell.aisListOpen()) Call(shell.aisListChanged);

        // 16. First data and redraw.
        bool redrawn = false;
        const auto redraw = [&] {
            Call(shell.redrawMainWindow);
            redrawn = true;
        };
        if (shell.boatButtonEnabled && !shell.boatButtonEnabled()) {
            Call(shell.enableBoatButtons);
            // When input has just started, the redraw is left to the test below, which also
            // respects ShowBoat.
            if (!live.inputStarted) redraw();
        } else {
            Call(shell.setBoatButtonPressed, set.MoveTheMap);
        }
        if (live.inputStarted) {
            live.windRangesReset = true;
            if (set.ShowBoat) redraw();
            live.inputStarted = false;
        }
        // The boat, the repeaters and the panels follow the input; a busy
        // feed (blocks every few milliseconds) redraws five times a second.
        if (!redrawn && now - live.lastBlockRedraw >= BlockRedrawIntervalDays) redraw();
        if (redrawn) live.lastBlockRedraw = now;
    }

    // 17. Live tick.
    if (shell.liveTickRunning && !shell.liveTickRunning()) Call(shell.startLiveTick);
}

// Rebuilds the list from scratch, so indexes and references into the old one no longer hold.
// Range, bearing and CPA are worked out on the copies for the own boat's present sample, leaving
// the live targets unchanged.
void CopyAisListTargets(NmeaLive& live)
{
    live.aisListTargets.clear();
    live.aisListTargets.reserve(live.aisTargets.size());
    for (const auto& [mmsi, target] : live.aisTargets) {
        AisTarget copy;
        copy.Assign(target);
        copy.ComputeRangeBearing(*live.ownBoat);
        copy.ComputeCpa(*live.ownBoat);
        live.aisListTargets.push_back(std::move(copy));
    }
}
