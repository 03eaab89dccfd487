/*
 * Turns a recorded log into a StoredRouting. ReadNmeaLogTrack replays the file once and keeps
 * about one boat point per time step. ReadNmeaLog replays it twice more, first to collect the AIS
 * targets, then to group their position reports into steps, from which the targets' histories are
 * filled. Times are day counts, so a step in seconds is divided by 86400. OpenNmeaLog runs both
 * readers and gives up if there is no track.
 */
#include "nmea/NmeaLogOpen.h"

#include "core/Bearings.h"
#include "core/StdioFile.h"
#include "core/SunAlmanac.h"
#include "nmea/AisTarget.h"
#include "nmea/AisTrackSample.h"
#include "nmea/NmeaParser.h"
#include "nmea/NmeaVectors.h"
#include "routing/RoutingMath.h"
#include "routing/StoredRouting.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Step boundaries are met within a millisecond: whole seconds built by
// DateTime::Set and sums of steps differ in their last bits.
constexpr double BoundarySlack = 0.001 / 86400.0;

// Knots to the track's m/s.
constexpr double KnotsToMs = 0.5145694444444444;
// Marks a heading not received in the current chunk. It is an ordinary number because a NaN
// compares unequal even to itself, so the tests with != would not work with NmeaNoValue.
constexpr double NoHeading = 9999.0;

// The track's 0 for a field the sentences gave no value.
double ValueOrZero(double v) { return NmeaHasValue(v) ? v : 0.0; }

// NmeaInfo counts months from 0 and years from 1900: month 0 of year 125 is January 2025.
double DayCountOf(const NmeaInfo& r)
{
    DateTime t;
    t.Set(r.day, r.month + 1, r.year + 1900, r.hour, r.minute, r.second, 0);
    return t.dayCount;
}

}  // namespace

// Returns false when the file cannot be opened or no chunk has a usable date. A single `point` is
// reused for all chunks, so what a chunk does not set carries over from the one before.
bool ReadNmeaLogTrack(const std::filesystem::path& log, int timeStepSeconds, std::vector<RoutingPoint>& track)
{
    track.clear();
    StdioFile in(std::fopen(log.c_str(), "rb"));
    if (!in) return false;
    NmeaParser parser;
    parser.Init();
    auto info = std::make_unique<NmeaInfo>();
    NmeaInfo& r = *info;
    RoutingPoint point;
    point.windResult = -2;  // no weather file
    // A step of 60 seconds is 60/86400, about 0.000694 days; zero or negative steps count as 1
    // second.
    const double step = double(timeStepSeconds > 0 ? timeStepSeconds : 1) / 86400.0;
    double next = 0.0;
    bool headingKnown = false;
    SunCalc sun;
    char chunk[256];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
        if (n == 0) break;
        r.mask = 0;
        r.headingMagnetic = NoHeading;
        r.headingTrue = NoHeading;
        r.aisMessageCount = 0;
        r.aisMessages[0] = AisMessage{};
        parser.Parse(chunk, int(n), r);
        if (r.mask == 0) continue;
        // An empty heading field is treated like a heading that was not sent, so the choice below
        // can fall through to the next source.
        if (!NmeaHasValue(r.headingTrue)) r.headingTrue = NoHeading;
        if (!NmeaHasValue(r.headingMagnetic)) r.headingMagnetic = NoHeading;
        const double bsp = ValueOrZero(r.speedThroughWater), sog = ValueOrZero(r.speedOverGround);
        const double cog = ValueOrZero(r.courseOverGround);
        const double awa = ValueOrZero(r.apparentWindAngle), aws = ValueOrZero(r.apparentWindSpeed);
        const double twa = ValueOrZero(r.trueWindAngle), tws = ValueOrZero(r.trueWindSpeed);
        DateTime time;
        time.Set(r.day, r.month + 1, r.year + 1900, r.hour, r.minute, r.second, 0);
        if (time.dayCount < 0.0) continue;  // no date received yet
        point.startTime = time;
        point.time = time;
        point.position = {float(r.longitude), float(r.latitude)};
        point.positionDrawn = point.position;
        point.previousPosition = point.position;
        point.previousPositionDrawn = point.position;
        point.night = sun.IsDark(r.longitude, r.latitude, time.year, time.month, time.day, time.hour, time.minute);
        point.boatSpeed = bsp * KnotsToMs;
        point.speedOverGround = sog * KnotsToMs;
        point.courseOverGround = cog;
        point.apparentWindAngle = awa;
        point.apparentWindSpeed = aws * KnotsToMs;
        // Everything but 'R' counts as 1, including a side not yet received.
        point.tack = r.windSide == 'R' ? 0 : 1;
        point.waterWindSpeed = tws * KnotsToMs;
        point.distanceToWaypoint = r.distanceToWaypoint * 1852.0;
        point.cumulativeDistance = r.tripLog * 1852.0;

        // The sources in order: true heading cut to whole degrees (123.7 becomes 123), magnetic
        // heading plus variation (100 and -3 give 97), then the heading of the previous point. A
        // huge or infinite true heading becomes NaN.
        double heading = 0.0;
        bool haveHeading = true;
        if (r.headingTrue != NoHeading)
            heading = std::fabs(r.headingTrue) < 1e9 ? std::trunc(r.headingTrue) : std::nan("");
        else if (r.headingMagnetic != NoHeading)
            heading = r.headingMagnetic + r.magneticVariation;
        else if (headingKnown)
            heading = point.heading;
        else
            haveHeading = false;
        // Until a first heading arrives, the winds and the current keep the point's initial
        // values. After that this branch runs for every dated chunk, since headingKnown is never
        // cleared.
        if (haveHeading) {
            headingKnown = true;
            point.heading = heading;
            // A garbled angle (huge or infinite) must not fold for ever.
            point.waterWindDirection = routing::Normalize360(r.windSide == 'L' ? heading - twa : heading + twa);
            point.trueWindAngle = twa;

            const SpeedVector g = sog != 0.0 ? SpeedVector::Along(sog, cog) : SpeedVector{};
            // Without a speed through the water the current is set to 0; otherwise the boat's
            // whole speed over ground would pass for current.
            if (bsp != 0.0) {
                const SpeedVector w = SpeedVector::Along(bsp, heading);
                const SpeedVector c = g - w;
                point.currentSpeed = c.Length() * KnotsToMs;
                point.currentDirection = NormalizeAngle360(c.Direction());
                // Dot product of current and motion through the water: positive when the current
                // pushes along the heading, negative when it opposes. It is not divided by the
                // boat speed.
                point.currentGain = double(c.x) * w.x + double(c.y) * w.y;
            } else {
                point.currentSpeed = point.currentDirection = point.currentGain = 0.0;
            }
            // Heading 20 with an apparent wind of 45 on the left gives -25, and one added turn
            // makes it 335.
            double a = r.windSide == 'L' ? heading - awa : heading + awa;
            if (a < 0.0)
                a += 360.0;
            else if (a > 360.0)
                a -= 360.0;
            // The apparent wind blows from `a`, so its negated vector is the air's motion relative
            // to the boat; adding the motion over ground gives the wind over ground. The 180
            // degrees below turn where it blows to into where it comes from. A zero vector has no
            // direction, hence the separate branch.
            const SpeedVector t = g + -SpeedVector::Along(aws, a);
            if (t.Length() > 0.0) {
                point.windDirection = NormalizeAngle360(t.Direction() + 180.0);
                point.windSpeed = t.Length() * KnotsToMs;
            } else {
                point.windDirection = point.windSpeed = 0.0;
            }
        }
        point.bearingToWaypoint = r.bearingToWaypointTrue;

        if (track.empty()) {
            track.push_back(point);
            next = time.dayCount + step;
        } else if (time.dayCount >= next - BoundarySlack) {
            track.push_back(point);
            // Advances from the previous boundary, not from the point's time, so late points do
            // not shift the grid. With 60-second steps from 12:00:00, a point at 12:01:05 is kept
            // and the next boundary is still 12:02:00.
            next += step;
        }
    }
    if (track.empty()) return false;
    for (size_t i = 0; i + 1 < track.size(); ++i) {
        // Each point was stored with its own position as the previous one. This links it to the
        // point before; the first keeps its own.
        track[i + 1].previousPosition = track[i].position;
        track[i + 1].previousPositionDrawn = track[i].position;
        track[i].engineOn = false;
    }
    track.back().engineOn = false;
    return true;
}

// Replaces only the AIS part of `routing`. A log without AIS messages is a success with no targets
// and no steps; false means that the file could not be opened.
bool ReadNmeaLog(const std::filesystem::path& log, int timeStepSeconds, StoredRouting& routing)
{
    routing.aisTargets.clear();
    routing.aisSteps.clear();
    StdioFile in(std::fopen(log.c_str(), "rb"));
    if (!in) return false;
    const double step = double(timeStepSeconds > 0 ? timeStepSeconds : 1) / 86400.0;
    auto info = std::make_unique<NmeaInfo>();
    NmeaInfo& r = *info;

    // Each pass keeps the date and time of the last sentences from chunk to
    // chunk, so AIS chunks between two RMC sentences keep their time.
    auto pass = [&](auto&& onChunk) {
        // Each pass starts from the beginning with a new parser and a blank NmeaInfo, so both see
        // the same chunks with the same times. onChunk reads the messages from `r`, which is valid
        // only until the next chunk.
        std::rewind(in.get());
        NmeaParser parser;
        parser.Init();
        r = NmeaInfo{};
        char chunk[256];
        for (;;) {
            const size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
            if (n == 0) break;
            r.mask = 0;
            r.aisMessageCount = 0;
            parser.Parse(chunk, int(n), r);
            if (r.mask == 0) continue;
            const double t = DayCountOf(r);
            if (t < 0.0) continue;
            onChunk(t);
        }
    };

    pass([&](double t) {
        // The second bound keeps the index inside the array whatever the count says.
        for (int i = 0; i < r.aisMessageCount && i < AisMessageSlots; ++i) {
            const AisMessage& m = r.aisMessages[size_t(i)];
            if (m.messageType == 0) continue;
            auto it = routing.aisTargets.find(m.MMSI);
            if (it != routing.aisTargets.end()) {
                it->second.Update(m, t);
                continue;
            }
            AisTarget target = AisTarget::ForMmsi(m.MMSI);
            target.Update(m, t);
            // Clears the position taken from a target's first message; whatever else Update took
            // from it stays.
            target.latitude = target.longitude = 0.0f;
            target.hasPosition = false;
            routing.aisTargets.emplace(m.MMSI, std::move(target));
        }
    });
    if (routing.aisTargets.empty()) return true;

    std::vector<AisTrackSample> pending;
    double d = 0.0;
    pass([&](double t) {
        for (int i = 0; i < r.aisMessageCount && i < AisMessageSlots; ++i) {
            const AisMessage& m = r.aisMessages[size_t(i)];
            const int type = m.messageType;
            // Only these types are sampled. Static data, such as type 5, was already applied to
            // the targets in the first pass.
            if (!(type == 1 || type == 2 || type == 3 || type == 4 || type == 18 || type == 19)) continue;
            if (!AisPositionAvailable(m.latitude, m.longitude)) continue;
            AisTrackSample s;
            s.MMSI = m.MMSI;
            // Samples are stamped with the boundary of the step being filled, not with their own
            // time `t`. `d` is 0 until the first step is stored.
            s.time = d;
            s.latitude = float(m.latitude);
            s.longitude = float(m.longitude);
            s.positionAccuracy = m.positionAccuracy;
            if (type != 4) {
                // Raw tenths become knots and degrees, 123 giving 12.3. Raw codes for "not
                // available" are not filtered: a speed of 1023 becomes 102.3.
                s.speedOverGround = float(m.speedOverGround) / 10.0f;
                s.courseOverGround = float(m.courseOverGround) / 10.0f;
                s.trueHeading = std::int32_t(m.trueHeading);
            }
            // Class B reports, types 18 and 19, carry neither of these, so their samples keep the
            // defaults.
            if (type <= 3) {
                s.navigationalStatus = m.navigationalStatus;
                s.rateOfTurn = AisRateOfTurn(m.rateOfTurn);
            }
            s.hasPosition = s.latitude != 0.0f && s.longitude != 0.0f;
            pending.push_back(s);
        }
        // Runs for every dated chunk, with or without AIS, so a step may be empty. Chunk size and
        // boundary rule are those of ReadNmeaLogTrack; with an equal time step, the steps
        // therefore match the track's points one for one. Change them together.
        if (routing.aisSteps.empty()) {
            routing.aisSteps.push_back(pending);
            pending.clear();
            d = t + step;
        } else if (t >= d - BoundarySlack) {
            routing.aisSteps.push_back(pending);
            pending.clear();
            d += step;
        }
    });

    for (const auto& samples : routing.aisSteps)
        for (const AisTrackSample& s : samples) {
            auto it = routing.aisTargets.find(s.MMSI);
            // The steps are in log order, so each history is too. Points are stored longitude
            // first.
            if (it != routing.aisTargets.end()) it->second.history.push_back({s.longitude, s.latitude});
        }
    return true;
}

bool OpenNmeaLog(const std::filesystem::path& log, const NmeaLogOpenSettings& settings, StoredRouting& routing)
{
    std::vector<RoutingPoint> track;
    // The track is read into a local vector, so a log without one leaves `routing` unchanged.
    if (!ReadNmeaLogTrack(log, settings.NMEATimeStep, track)) return false;
    routing.track = std::move(track);
    routing.fromNmeaLog = true;
    routing.fromSweep = false;
    // Hours to days: 2 hours are stored as about 0.083.
    routing.timeZoneDays = settings.TimeZoneDifferenceAnalysis / 24.0;
    return ReadNmeaLog(log, settings.NMEATimeStep, routing);
}
