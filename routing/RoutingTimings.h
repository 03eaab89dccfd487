#pragma once
#include "core/Stopwatch.h"

#include <string>

// The stage stopwatches of a routing run with the debug switch
// CHRONO_ROUTING on (the map renderer keeps the render stopwatch and its
// frame count). The engine starts and stops them only when it is given them.
struct RoutingTimings {
    Stopwatch fans;        // every parent's fan: its boat steps and candidate tests
    Stopwatch points;      // each whole boat step
    Stopwatch polar;       // polar speed lookups of the boat step
    Stopwatch current;     // current queries of the boat step
    Stopwatch wave;        // wave queries of the boat step
    Stopwatch wind;        // wind queries of the boat step
    Stopwatch coasts;      // land test of the acceptance
    Stopwatch barriers;    // barrier test of the acceptance
    Stopwatch bathy;       // depth test of the acceptance
    Stopwatch clearing;    // the whole pruning of each isochrone
    Stopwatch pruning;     // the triangulation, or the alpha shape
    Stopwatch triangles;   // the triangle stage of the Delaunay pruning
    Stopwatch edges;       // the edge stage of the pruning
    Stopwatch sortUnique;  // the sorting stage of the pruning
    Stopwatch intersect;   // the intersection stage of the pruning
    Stopwatch result;      // the result stage of the pruning
    Stopwatch isochrones;  // the drawing outlines of the isochrones
    Stopwatch final;       // the finishing steps to the waypoint
    Stopwatch total;       // the whole run

    // Every stage stopwatch reset, the total restarted.
    void StartRun();
};

// Runs a stopwatch for the life of the scope when there is one.
class StageTimer {
public:
    explicit StageTimer(Stopwatch* watch) : watch_(watch)
    {
        if (watch_) watch_->Start();
    }
    ~StageTimer()
    {
        if (watch_) watch_->Stop();
    }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    Stopwatch* watch_;
};
