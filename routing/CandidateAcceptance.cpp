/*
 * Decides whether a computed step may be kept, and builds the barrier lines that run along a
 * route. Acceptance goes through weather, land, barrier, wind, storm, wave and depth limits,
 * counting each refusal by reason. The barrier test intersects the step with each segment of the
 * engine's polylines. The corridor builder produces polylines of the same form, offset to both
 * sides of a route.
 */
#include <cmath>

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "core/PolygonTests.h"
#include "routing/BarrierOffsets.h"
#include "routing/RoutingEngine.h"
#include "routing/RoutingMath.h"

using namespace routing;

// The first failing check ends the test, so a point is counted under one reason only; reordering
// the checks changes the counters.
bool RoutingEngine::IsAcceptable(const RoutingPoint& point)
{
    RoutingRejectCounters& rejects = results_.rejects;
    // Missing weather does not go through here: it is counted but leaves the run status untouched.
    auto refuse = [&](std::int32_t& counter) {
        ++counter;
        SetStatus(RoutingRunFlags::Failed);
        return false;
    };
    if (!point.valid) {
        ++rejects.noData;
        return false;
    }
    if (config_.AvoidCoasts && env_.coastline) {
        const StageTimer coasts(Watch(&RoutingTimings::coasts));
        if (env_.coastline->CrossesLand(point)) return refuse(rejects.land);
    }
    if (config_.AvoidBarriers) {
        const StageTimer barriers(Watch(&RoutingTimings::barriers));
        if (CrossesBarrier(point)) return refuse(rejects.barrier);
    }
    // Limits are in knots and apply to the wind over the water, not the forecast wind. A value
    // equal to either limit passes.
    const double knots = point.waterWindSpeed * MsToKnots;
    if (knots > config_.WindMax) return refuse(rejects.windAbove);
    if (knots < config_.WindMin) return refuse(rejects.windBelow);
    const StepWeatherValue& cape = point.Weather(StepWeather::Cape);
    // CAPE refuses at the limit itself, while wave height refuses only above it. A missing value
    // refuses nothing.
    if (config_.AvoidStorms && cape.valid && cape.value >= config_.CAPEMax) return refuse(rejects.storm);
    const StepWeatherValue& height = point.Weather(StepWeather::WaveHeight);
    if (height.valid && height.value > config_.WaveHeightMax) return refuse(rejects.waveHeight);
    // The window holds the refused periods, ends included: with 4 to 7, a period of 7 is refused
    // and 7.1 passes. Waves or swell alone are enough to refuse.
    if (config_.WaveNoPeriod) {
        auto inWindow = [&](const StepWeatherValue& v) {
            return v.valid && config_.WavePeriodMin <= v.value && v.value <= config_.WavePeriodMax;
        };
        if (inWindow(point.Weather(StepWeather::WavePeriod)) || inWindow(point.Weather(StepWeather::SwellPeriod)))
            return refuse(rejects.wavePeriod);
    }
    if (config_.WaveNoAngle) {
        auto inWindow = [&](const StepWeatherValue& v) {
            if (!v.valid) return false;
            // The difference is folded, so heading 350 against waves at 20 counts as 30 degrees.
            const double d = AngleDifference(point.heading, v.value);
            return config_.WaveAngleMin <= d && d <= config_.WaveAngleMax;
        };
        if (inWindow(point.Weather(StepWeather::WaveDirection)) || inWindow(point.Weather(StepWeather::SwellDirection)))
            return refuse(rejects.waveAngle);
    }
    // Depth is checked at the end position only, not along the step.
    if (config_.CheckDepth && env_.bathymetry) {
        const StageTimer bathy(Watch(&RoutingTimings::bathy));
        if (env_.bathymetry->IsTooShallow(point.position.lon, point.position.lat, options.safetyDepth))
            return refuse(rejects.tooShallow);
    }
    return true;
}

// Solves a + u * d = p + t * s in the plane of longitude and latitude, where u runs along the step
// and t along the barrier segment. They meet when both lie in 0..1, so touching an end counts. A
// step from (0,0) to (2,0) and a barrier from (1,-1) to (1,1) give den = -4 and t = u = 0.5.
bool RoutingEngine::CrossesBarrier(const RoutingPoint& point) const
{
    const LonLat a = point.previousPosition, b = point.position;
    // Wrapping keeps a step over the date line short: from 179.9 to -179.9 is 0.2 degrees, not
    // -359.8.
    const double dLon = WrapHalfTurn(double(b.lon) - a.lon), dLat = double(b.lat) - a.lat;
    for (const auto& line : barriers_) {
        for (size_t i = 1; i < line.size(); ++i) {
            const LonLat& p = line[i - 1];
            const LonLat& q = line[i];
            const double sLon = WrapHalfTurn(double(q.lon) - p.lon), sLat = double(q.lat) - p.lat;
            const double oLon = WrapHalfTurn(double(p.lon) - a.lon), oLat = double(p.lat) - a.lat;
            const double den = sLon * dLat - sLat * dLon;
            if (den == 0.0) continue;  // parallel legs never cross
            const double t = (oLat * dLon - oLon * dLat) / den;
            if (t < 0.0 || t > 1.0) continue;
            const double u = (oLat * sLon - oLon * sLat) / den;
            if (u >= 0.0 && u <= 1.0) return true;
        }
    }
    return false;
}

namespace {

LonLat Offset(LonLat from, double bearing, double distance)
{
    LonLat out;
    RhumbDestination(from.lon, from.lat, Normalize360(bearing) * DegToRad, distance, out.lon, out.lat);
    return out;
}

double Bearing(LonLat a, LonLat b) { return InitialBearing(a.lon, a.lat, b.lon, b.lat); }

// side +1: the right-hand line, -1: the left-hand one.
std::vector<LonLat> OffsetLine(const std::vector<LonLat>& r, double x, int straitSegmentNm, int side)
{
    // Added to a forward bearing and subtracted from a backward one, both reach the same side: on
    // a northbound leg the right is 0 + 90 and also 180 - 90.
    const double out = 90.0 * side;
    const size_t n = r.size();
    std::vector<LonLat> line;
    bool innerFound = false;
    for (size_t i = 0; i + 2 < n; ++i) {
        const double u = Bearing(r[i], r[i + 1]);
        const LonLat b = Offset(r[i], u + out, x);
        // The bearing is taken afresh at the far end, because a great circle's bearing changes
        // along the leg.
        const LonLat o = Offset(r[i + 1], Bearing(r[i + 1], r[i]) - out, x);
        const double d = Bearing(r[i + 1], r[i + 2]);
        const LonLat t = Offset(r[i + 1], d + out, x);
        const LonLat e = Offset(r[i + 2], Bearing(r[i + 2], r[i + 1]) - out, x);
        if (!innerFound) line.push_back(b);
        LonLat crossing;
        // One crossing point replaces both o and t at an inner corner; an outer corner keeps both
        // with a point between them.
        const int kind = SegmentIntersectionBounded(b, o, t, e, crossing);
        if (kind == 1) {
            line.push_back(crossing);
            DensifyLastSegment(line, straitSegmentNm);
            innerFound = true;
        } else if (kind == -1) {
            line.push_back(o);
            DensifyLastSegment(line, straitSegmentNm);
            // Averages the directions as vectors, since 350 and 10 must give 0 and not 180. For a
            // left-hand line turning from 0 to 90 the mean is 45, and the extra point lies at -45,
            // which Offset normalises to 315.
            const double bisector =
                side > 0 ? MeanBearing(u, d) + 90.0
                         : Normalize360(std::atan2(std::sin(u * DegToRad) + std::sin(d * DegToRad),
                                                   std::cos(u * DegToRad) + std::cos(d * DegToRad)) *
                                        RadToDeg) -
                               90.0;
            line.push_back(Offset(r[i + 1], bisector, x));
            line.push_back(t);
        }
    }
    // Two points have no corner, so the loop never ran and the line still needs its start.
    if (n == 2) line.push_back(Offset(r[0], Bearing(r[0], r[1]) + out, x));
    line.push_back(Offset(r[n - 1], Bearing(r[n - 1], r[n - 2]) - out, x));
    DensifyLastSegment(line, straitSegmentNm);
    return line;
}

}  // namespace

void BuildBarrierOffsets(const std::vector<LonLat>& route, double distance, int straitSegmentNm,
                         std::vector<std::vector<LonLat>>& barriers, std::vector<std::wstring>& names)
{
    // OffsetLine reads the last two points, so shorter routes must stop here. Lines and names are
    // appended in pairs to keep their indices matching.
    if (route.size() < 2) return;
    barriers.push_back(OffsetLine(route, distance, straitSegmentNm, +1));
    names.push_back(L"vBarriersR");
    barriers.push_back(OffsetLine(route, distance, straitSegmentNm, -1));
    names.push_back(L"vBarriersL");
}
