#pragma once
#include "nmea/AisTarget.h"
#include "platform/gfx/GfxTypes.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What the AIS drawing takes from the map view and the [AIS] settings.
struct AisView {
    // Screen point of a position; false outside the view.
    std::function<bool(double latitude, double longitude, gfx::PointF& point)> pointToScreen;
    // Screen ends of a segment with at least one end in the view (or
    // crossing it); false when it lies wholly outside. Without it both ends
    // must be in the view.
    std::function<bool(double lat1, double lon1, double lat2, double lon2, gfx::PointF& a, gfx::PointF& b)>
        segmentToScreen;
    double scaleDenominator = 0;   // the view's 1:N
    double pixelsPerMetre = 0;
    double vectorFactor = 0;       // pixels per knot: LengthArrow minutes of run
    int CirclesIfScale = 20000;    // [BoatData]: real-size outlines below this scale
    bool ShowNames = false;
    bool ShowCargoTargets = true, ShowTankerTargets = true, ShowPassengerTargets = true, ShowTugsTargets = true,
         ShowHighSpeedTargets = true, ShowFishingTargets = true, ShowPleasureTargets = true,
         ShowUnspecifiedTargets = true, ShowNavigationTargets = true;
};

// Every target but the one of `leftOut` (0: none) as AisTarget::Draw draws
// it unselected: the plain symbols of moving vessels from pictures kept
// per colour and heading, then the names, then the targets drawn alone.
void DrawAisTargetSet(RenderContext& context, const AisView& view, const std::map<std::uint32_t, AisTarget>& targets,
                      std::uint32_t leftOut);

// The AIS list: sort state s (1 name, 2 MMSI, 3 class, 4 range, 5 bearing,
// 6 CPA, 7 TCPA, 8 COG, 9 SOG, 10 status; negative descending; 0 or beyond
// +-10 keeps the order).
void SortAisTargets(std::vector<AisTarget>& targets, int sortState);
// Index of the copy with the selected MMSI, -1 when none.
int FindSelectedAisTarget(const std::vector<AisTarget>& targets, std::uint32_t selectedMmsi);
// The ten column texts of a list row.
std::array<std::wstring, 10> AisListRowTexts(const AisTarget& target);
