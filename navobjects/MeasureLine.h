#pragma once
#include "core/LonLat.h"
#include "core/ScreenPoint.h"

#include <vector>

struct RoutingConfig;
struct Viewport;

// The throw-away polyline the user measures with: great-circle leg lengths
// (metres), their total and the leg tracks cut like the route's. Never
// saved, and equal consecutive points are kept (a leg of length 0).
struct MeasureLine {
    std::vector<LonLat> Points;
    std::vector<float> LegDistances;
    float MinLeg = 0.0f;
    int MinLegIndex = 0;
    float MaxLeg = 0.0f;
    int MaxLegIndex = 0;
    float TotalDistance = 0.0f;
    std::vector<std::vector<LonLat>> LegTracks;
    std::vector<std::vector<ScreenPoint>> ScreenLegs;  // as last drawn, DIP
    int Selected = -1;
    int InsertIndex = 0;
    int HitLeg = 0;
    float HitBearing = 0.0f;

    void Append(LonLat point);
    void Clear();
    // Each does nothing without a valid Selected; none changes Selected.
    void DeleteSelected();
    void DeleteAfterSelected();
    void DeleteBeforeSelected();
    void InsertAtSelected(LonLat point);
    void Reverse();

    // Pick half-size: the route line's thickness + 3.
    void HitTestPoint(int x, int y, const Viewport& view);
    bool HitTestLeg(float x, float y, const Viewport& view);

    // Nothing changes with fewer than two points.
    void ComputeLegs(const RoutingConfig& config);
};

extern MeasureLine TheMeasureLine;
