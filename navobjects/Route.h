#pragma once
#include "core/LonLat.h"
#include "core/ScreenPoint.h"

#include <filesystem>
#include <functional>
#include <vector>

class CoastlineReader;
struct RoutingConfig;
struct Viewport;

// Whether a position lies on land (the routing coastlines answer it).
using LandTest = std::function<bool(float lon, float lat)>;

// The user's route: turning points in passage order, leg i running from
// point i to point i + 1, with what ComputeLegs derives from them. Distances
// are metres and angles degrees. The editing operations leave the derived
// fields alone: they describe the points of the last ComputeLegs.
struct Route {
    std::vector<LonLat> Points;
    LonLat Point0;  // the first point kept aside while the route starts at the boat

    std::vector<float> LegDistances;  // great-circle lengths
    float MinLeg = 0.0f;
    int MinLegIndex = 0;
    float MaxLeg = 0.0f;
    int MaxLegIndex = 0;
    float TotalDistance = 0.0f;
    std::vector<float> LegBearings;      // initial bearing at the start, [0, 360)
    std::vector<float> LegBackBearings;  // from the end back to the start
    std::vector<LonLat> FocusA, FocusB;  // ellipse foci near the start and the end
    std::vector<float> FocusOffsets;     // distance of both foci from the leg's ends
    std::vector<std::vector<LonLat>> LegEllipses;  // closed outlines, S ... E ... S
    std::vector<std::vector<LonLat>> LegTracks;    // S, the cut points, E
    // The route layer's polylines of LegTracks as last drawn (DIP);
    // ComputeLegs empties them.
    std::vector<std::vector<ScreenPoint>> ScreenLegs;

    int Selected = -1;    // selected point, -1 when none
    int InsertIndex = 0;  // end point of the leg HitTestLeg picked
    int HitLeg = 0;
    float HitBearing = 0.0f;  // from the picked position to the leg's end
    // Box of every ellipse outline. Across 180 degrees BoxWest < 0 < BoxEast
    // and the box runs from BoxEast eastwards to BoxWest.
    float BoxWest = 0.0f, BoxNorth = 0.0f, BoxEast = 0.0f, BoxSouth = 0.0f;
    std::vector<bool> PointOnLand;  // empty when the land check is off
    int PointsOnLand = 0;

    void Append(LonLat point);
    void Clear();
    // Each does nothing without a valid Selected (0 <= Selected < n; for
    // InsertAtSelected Selected may equal n and then appends).
    void DeleteSelected();
    void DeleteAfterSelected();
    void DeleteBeforeSelected();
    void InsertAtSelected(LonLat point);
    void Reverse();

    // Screen positions in DIP of the view. HitTestPoint sets Selected (-1
    // when nothing is within PixelsForSelection); HitTestLeg sets HitLeg,
    // InsertIndex and HitBearing when a leg of ScreenLegs passes nearer
    // than PixelsForSelection.
    void HitTestPoint(int x, int y, const Viewport& view);
    bool HitTestLeg(float x, float y, const Viewport& view);

    // Rebuilds the derived fields with the segment length, ellipse width and
    // land check of the configuration. An empty land test finds no land.
    void ComputeLegs(const RoutingConfig& config, const LandTest& isLand);
    // The same with the land flags from the routing coastlines.
    void ComputeLegs(const RoutingConfig& config, CoastlineReader& coastlines);

    // Route files. The writers replace the file through a temporary file;
    // false, with the old file kept, when that fails. The readers replace
    // the points (none when the file does not load); ComputeLegs follows.
    bool WriteGpx(const std::filesystem::path& path) const;
    bool WriteKml(const std::filesystem::path& path) const;
    // False when the file is there and does not load as GPX.
    bool ReadGpx(const std::filesystem::path& path);
    void ReadKml(const std::filesystem::path& path);
};

// A run of equal consecutive points (exact comparison) shrinks to its first.
void RemoveDuplicatePoints(std::vector<LonLat>& points);

// The edits of a point list at a selected index, shared by the route and the
// measuring line. Each does nothing and gives false unless 0 <= index < n
// (for the insertion index may be n, which appends; ErasePointsBefore
// needs index > 0).
bool ErasePointAt(std::vector<LonLat>& points, int index);
bool ErasePointsAfter(std::vector<LonLat>& points, int index);
bool ErasePointsBefore(std::vector<LonLat>& points, int index);
bool InsertPointAt(std::vector<LonLat>& points, int index, LonLat point);

// Leg from s to e cut into k equal rhumb-line steps, each aimed again at e,
// where k = trunc(w / (segmentNm * 1852)); a leg not longer than one segment
// is s, e. w is the leg's great-circle length.
std::vector<LonLat> CutLegTrack(LonLat s, LonLat e, float w, int segmentNm);

// Appends the great-circle length and the cut track (CutLegTrack) of every
// leg of `points` and adds the lengths to `total`.
void MeasureLegs(const std::vector<LonLat>& points, int segmentNm, std::vector<float>& lengths, float& total,
                 std::vector<std::vector<LonLat>>& tracks);
// The shortest and the longest of `lengths` with their indices, the first of
// equal ones; with no lengths FLT_MAX and 0, the indices left alone.
void FindLegExtremes(const std::vector<float>& lengths, float& minLeg, int& minIndex, float& maxLeg, int& maxIndex);

extern Route UserRoute;
