#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/DateTime.h"
#include "core/LonLat.h"
#include "core/NavMath.h"
#include "core/RoutingPoint.h"
#include "routing/DelaunayTriangulation.h"
#include "routing/IsochroneSegment.h"
#include "routing/RoutingConfig.h"
#include "routing/RoutingMath.h"
#include "routing/RoutingServices.h"
#include "routing/RoutingTimings.h"

class Polar;
class SailSet;

// Candidates refused, by cause, for the routing statistics.
struct RoutingRejectCounters {
    std::int32_t noData = 0;
    std::int32_t land = 0;
    std::int32_t barrier = 0;
    std::int32_t windAbove = 0;
    std::int32_t windBelow = 0;  // under WindMin, or under the polar's lowest column where the front stalls
    std::int32_t storm = 0;
    std::int32_t waveHeight = 0;
    std::int32_t wavePeriod = 0;
    std::int32_t waveAngle = 0;
    std::int32_t tooShallow = 0;
    std::int32_t outsideEllipse = 0;
    std::int32_t iterationLimit = 0;
};

// Run state shared with the Escape watcher thread.
struct RoutingRunFlags {
    enum Status : int { Found = 0, Failed = 1, Stopped = 2 };
    std::atomic<int> status{Found};         // RoutingStatus
    std::atomic<bool> active{false};        // RoutingActive: routing mode on
    std::atomic<bool> stopRequested{false}; // set by the watcher on Escape
    std::atomic<bool> inProgress{false};    // the watcher runs while this is set
};

// A small triangle of the last Delaunay pruning: point indices and the
// squared lengths of the edges i-j, j-k and i-k (square degrees).
struct SmallTriangle {
    std::int32_t i = 0, j = 0, k = 0;
    double ij = 0, jk = 0, ik = 0;
};

struct AlphaShapeSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Order of outline edges: by first index, then by second.
inline bool CompareIndexPairs(const std::pair<std::int32_t, std::int32_t>& a,
                              const std::pair<std::int32_t, std::int32_t>& b)
{
    return a.first < b.first || (a.first == b.first && a.second < b.second);
}

// A number never given out before in this program's run.
std::uint64_t NextRoutingRevision();

// Everything a run leaves for the map, the result table and the stored
// routings.
struct RoutingResults {
    std::vector<RoutingPoint> pool;                       // RoutingPointPool; entry 0 the departure
    std::vector<std::vector<RoutingPoint>> legIsochrones; // of the leg in progress (the last leg at the end)
    std::vector<std::vector<RoutingPoint>> allIsochrones; // of the completed legs
    std::vector<RoutingPoint> track;                      // TrackVector: the best route, in time order
    std::vector<std::vector<IsochroneSegment>> isochroneEdges;
    std::vector<std::pair<std::int32_t, std::int32_t>> pruneEdges; // outline of the last pruned isochrone
    double pruneDistance = 0.0;                           // square degrees
    std::int32_t finishPoolStart = 0;
    std::int32_t bestArrivalIndex = 0;
    std::array<double, 12> statistics{};                  // (minimum, maximum) of SOG, SWS, rain, temperature, wave height, CAPE
    RoutingRejectCounters rejects;
    std::int32_t boatStepCount = 0;

    // Debug copies of the pruning, filled when the Define.ini switches ask.
    std::vector<SmallTriangle> smallTriangles;
    std::vector<AlphaShapeSegment> alphaShapeSegments;
    std::vector<RoutingPoint> clearingPointsBefore, clearingPointsAfter, pruneInputCopy;

    // Changes with every change of what the map draws of these results
    // (isochrones, fronts, pool, track, statistics): the map keeps its
    // pictures of them while it stays. Whoever changes them calls Changed()
    // before anything can draw again. Never the same for two different
    // contents, even of two objects at one address.
    std::uint64_t revision = NextRoutingRevision();
    void Changed() { revision = NextRoutingRevision(); }

    // Empties everything before a run; the statistics start from their extremes.
    void Clear();
    void ResetStatistics();
};

// What a run shows while it works. Every call is optional.
class RoutingObserver {
public:
    virtual ~RoutingObserver() = default;
    // After an isochrone with RenderAfter on: the time and the weather
    // entries to show (those of the isochrone's first point), or, for an
    // empty isochrone, haveIsochrone false.
    virtual void Redraw(bool /*haveIsochrone*/, const DateTime& /*date*/, int /*windEntry*/,
                        int /*currentEntry*/, int /*waveEntry*/) {}
    // Once at the start when RenderAfter is off (the partial render).
    virtual void RedrawOnce() {}
    virtual void ProgressStep() {}
    virtual void ProgressSet(int /*position*/) {}
    virtual void ProgressSetStepSize(int /*size*/) {}
    virtual int ProgressPosition() const { return 0; }
    virtual int ProgressRange() const { return 100; }
    // Polled by the passage simulations after every step.
    virtual bool EscapeDown() const { return false; }
};

// The isochrone router with its boat step, candidate tests, pruning, final
// approach and passage simulations. It reads the configuration, the polar,
// the sail set, the route, the barriers and the environment it is given,
// and writes only the results, the run flags and the statistics.
class RoutingEngine {
public:
    RoutingEngine(const RoutingConfig& config, const Polar& polar, const SailSet* sails,
                  const RoutingEnvironment& environment, const RoutingRoute& route,
                  const std::vector<std::vector<LonLat>>& barriers, RoutingResults& results,
                  RoutingRunFlags& flags, RoutingObserver* observer = nullptr);

    // Settings the shell keeps outside the routing configuration.
    struct Options {
        bool renderAfter = true;       // Routing/RenderAfter: redraw after every isochrone
        double safetyDepth = -10.0;    // Bathymetry/SafetyDepth, an elevation in metres
        bool chronoRouting = false;    // CHRONO_ROUTING: time step and prune distance on the console
        bool showClearingPoints = false;     // SHOW_CLEARING_POINTS: keep the pruning's input and output
        bool showDelaunayAlphaShape = false; // SHOW_DELAUNAY_ALPHASHAPE: counts on the console
        std::wstring engineLabel = L"Engine"; // sail name of steps under engine (language line 351)
        RoutingTimings* timings = nullptr;    // the stage stopwatches, with CHRONO_ROUTING only
    };
    Options options;

    // ---- boat step ----
    // One step from `from` (whose windSpeedChange it updates). Without a
    // given heading the boat heads for the target waypoint. The VMG clamp
    // moves a heading outside the best-VMG band to the band edge on the
    // nearer side of the wind, or the farther one with otherSide.
    void SimulateBoatStep(RoutingPoint& from, RoutingPoint& out, bool headingGiven, double heading,
                          int targetIndex, double timeStep, bool otherSide);
    // A step of a fan on a given heading, clamped: false when its apparent
    // wind angle and tack are `angle` and `tack` (those of the candidate of
    // the fan taken before it, which the clamp sent the same way); only the
    // boat's and the wind's values of `out` are set then, not where it goes.
    bool SimulateFanStep(RoutingPoint& from, RoutingPoint& out, double heading, int targetIndex, double timeStep,
                         double angle, int tack);
    // The same holding the heading, at the polar speed of its wind angle.
    void SimulateBoatStepAtHeading(RoutingPoint& from, RoutingPoint& out, bool headingGiven, double heading,
                                   int targetIndex, double timeStep);

    // ---- candidate tests ----
    bool IsAcceptable(const RoutingPoint& point);
    bool CrossesBarrier(const RoutingPoint& point) const;

    // ---- final approach ----
    // The points that end the leg at the waypoint, the last one arrived
    // (see the .cpp); none when the boat cannot get there from `start`.
    void FinishLeg(RoutingPoint& start, int target, double timeStep, std::vector<RoutingPoint>& out);

    // ---- routing ----
    // Routes the whole route from its first point at the departure.
    void RunRoutingOverRoute(const DateTime& departure);
    // One leg; true when the target was reached. keepLegIsochrones keeps the
    // isochrones of the last run (a point of them is highlighted on the map).
    bool RunIsochroneRouting(RoutingPoint start, int legStart, int target, bool keepLegIsochrones = false);
    // The time step (seconds) and prune distance of a leg.
    double LegTimeStep(int legStart);
    static double PruneDistanceFor(double timeStep, double weightedSpeed);

    // ---- pruning ----
    // The isochrone reduced to its outline facing the target waypoint, the
    // outline edges left in results.pruneEdges. Within a run, points closer
    // than a quarter of the distance between neighbouring fan headings are
    // then merged into the one nearer the waypoint.
    void PruneIsochroneDelaunay(int target, std::vector<RoutingPoint>& isochrone);
    void PruneIsochroneAlphaShape(int target, std::vector<RoutingPoint>& isochrone);

    // ---- passages ----
    void SimulatePassage(const DateTime& departure);
    void SimulateRoutePassageEsc(const DateTime& departure);

    // ---- track geometry ----
    // Drawing segments of isochrone r of the leg (its consecutive kept
    // points closer than 37049 m with no land between); r < 0 does nothing.
    void BuildIsochroneEdges(int r);
    // Wind change to the next point and the run's statistics.
    void UpdateTrackStatistics();

    // While one lives, steps from one start point share its reading of the
    // weather, current and waves (the runs hold one); the caller makes sure
    // neither the fields nor the settings change meanwhile.
    struct ShareReadings {
        explicit ShareReadings(RoutingEngine& e) : engine(e), was(e.shareReadings_)
        {
            engine.shareReadings_ = true;
            engine.reading_.filled = false;
        }
        ~ShareReadings()
        {
            engine.shareReadings_ = was;
            engine.reading_.filled = false;
        }
        ShareReadings(const ShareReadings&) = delete;
        ShareReadings& operator=(const ShareReadings&) = delete;
        RoutingEngine& engine;
        bool was;
    };

private:
    // False, the step left unfinished, when repeatAngle is given and the
    // step's apparent wind angle and tack are *repeatAngle and repeatTack.
    template <bool Clamp>
    bool BoatStep(RoutingPoint& from, RoutingPoint& out, bool headingGiven, double heading, int targetIndex,
                  double timeStep, bool otherSide, const double* repeatAngle, int repeatTack);
    bool StepOnCourse(RoutingPoint& from, int target, double course, double timeStep, RoutingPoint& out,
                      double& outside);
    bool StraightIn(RoutingPoint& from, int target, double timeStep, RoutingPoint& out);
    void ShortenStep(RoutingPoint& step, const RoutingPoint& start, double distance);
    void RebuildTrack(std::int32_t poolIndex);
    std::int32_t NearestToTarget(int target) const;
    bool InsideEllipse(const RoutingPoint& point, int leg) const;
    void PruneFinish(int target, std::vector<RoutingPoint>& isochrone, std::size_t n, bool report);
    void ThinFront(std::vector<RoutingPoint>& isochrone);
    template <class Keep>
    void KeepInPlace(std::vector<RoutingPoint>& isochrone, Keep&& keep);
    void ProgressStep();
    // Marks the results changed when the function it lives in returns (or
    // throws): what a public function changed is drawn afresh.
    struct ChangeOnExit {
        RoutingResults& results;
        ~ChangeOnExit() { results.Changed(); }
    };
    void RedrawAfter(const std::vector<RoutingPoint>& isochrone);
    void SetStatus(int status) { flags_.status.store(status, std::memory_order_relaxed); }
    // A stage stopwatch, null unless the options give the timings.
    Stopwatch* Watch(Stopwatch RoutingTimings::*stage) const
    {
        return options.timings ? &(options.timings->*stage) : nullptr;
    }
    void StartPassage(const DateTime& departure, RoutingPoint& start);
    void EndPassage(int steps);

    const RoutingConfig& config_;
    const Polar& polar_;
    const SailSet* sails_;
    RoutingEnvironment env_;
    const RoutingRoute& route_;
    const std::vector<std::vector<LonLat>>& barriers_;
    RoutingResults& results_;
    RoutingRunFlags& flags_;
    RoutingObserver* observer_;

    // What a step reads at its start (weather, current, darkness) depends
    // only on the start point's position and time: the 51 headings of a fan
    // share one reading.
    struct StartReading {
        bool filled = false;
        LonLat position;
        double dayCount = 0.0;
        const RoutingPoint* from = nullptr;
        RoutingWeatherSample sample;
        int windResult = 0, currentResult = 0, waveResult = 0;
        double currentDirection = 0.0, currentSpeed = 0.0;
        routing::SpeedVector current, waterWind;
        double windSpeed = 0.0, waterWindSpeed = 0.0, waterWindKnots = 0.0, waterWindDirection = 0.0;
        bool night = false;
        int targetIndex = -1;
        double bearingAtStart = 0.0;
        GreatCircleTarget target;   // the target waypoint
        double startOrdinate = 0.0; // the start's Mercator ordinate
        double timeStep = 0.0;
        DateTime endTime;
    };
    StartReading reading_;
    bool shareReadings_ = false; // only inside a run, where nothing changes the fields

    // Closest spacing of the points of a pruned front (metres), set per leg.
    double frontSpacing_ = 0.0;
    // The foci of the leg whose ellipse the candidates are tested against.
    int ellipseLeg_ = -1;
    GreatCircleTarget ellipseFoci_[2];

    // Work storage kept between calls so the inner loops do not allocate.
    DelaunayTriangulation triangulation_;
    std::vector<double> coordinates_;
    std::vector<std::int32_t> boundary_, remap_;
    std::vector<std::uint8_t> flagged_;
    struct EdgeBox {
        double x0, x1, y0, y1;
    };
    std::vector<EdgeBox> edgeBoxes_;
    std::vector<std::int32_t> sectorStart_, sectorEdges_, nearEdges_;  // outline edges by direction from the waypoint
    std::vector<RoutingPoint> finishing_;
    RoutingPoint probe_;
    std::vector<std::int32_t> order_, survivor_;
    std::unordered_map<std::uint64_t, std::int32_t> cells_;
};
