/*
 * Defines the map view's shared flags and hover state with their start values, and tests whether a
 * station falls in the view. DrawTideGauge and the members of MapSources start empty, and calling
 * an empty std::function throws, so a caller has to test them first, as SelectedTrackPointNow
 * does.
 */
#include "mapview/MapViewState.h"

bool LiveViewMode = false;
bool MapDragging = false;
bool PolarEditView = false;
bool SailSetViewShown = false;
bool MeteogramMode = false;
IsochroneRedrawState IsochroneRedraw;
bool SweepRunning = false;
bool MarkMoveActive = false;
LonLat MarkMovePosition;
bool RouteEditMode = false, MeasureMode = false, BarrierEditMode = false;
bool BarrierLock = true;
std::uint32_t SelectedAisMmsi = 0;
int MeasuredSegment = 0;
bool SelectionZoneCreating = false, SelectionZoneMoving = false;
bool CoastGridMode = false, RasterGridMode = false;
bool MbTilesShown = false, BathymetryShown = false;

bool GpsIndicatorHovered = false;
std::wstring MarkHoverText;
std::wstring StationHoverName;
std::wstring HoveredBarrierName;
std::array<bool, 2> TimeBarHoverFlags{};
std::array<bool, 4> FilmButtonFlags{};
InstrumentGraphClick InstrumentGraphClickText;
bool RepeaterGribCellHovered = false;
std::array<bool, 2> RouteHoverFlags{};
bool RoutingPointHovered = false;
bool AisShown = false;
HoveredAis HoveredAisTarget;
int HoveredStoredRouting = -1;

bool BathymetryImportBusy = false, BathymetryLoadBusy = false, ScreenshotSaved = false;
float SweepTitleTop = 0.0f;
SweepTitleValues SweepTitle;
MapDataSources MapSources;
std::function<void(RenderContext&, const TideStationList&, float, float, int)> DrawTideGauge;

bool StationInView(float lon, float lat, float west, float east, float south, float north)
{
    if (lat < south || lat > north)
        return false;
    if (lon >= west && lon <= east)
        return true;
    // A view from 170 to 190 shows a station at -175, because -175 + 360 = 185 lies between its
    // bounds.
    return east > 180.0f && lon + 360.0f >= west && lon + 360.0f <= east;
}
