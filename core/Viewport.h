#pragma once
#include "core/LonLat.h"

#include <functional>
#include <string>
#include <vector>

// The map view: window and theme flags, the client size, the transform
// between positions and window coordinates, the bounds and scale derived from
// it, and the display options of the map layers. Window coordinates are DIPs
// (device pixels divided by DpiX, DpiY); the client size is in device pixels.
//
//   x = lon * Zoom + TransX
//   y = TransY - MercatorY(lat) * Zoom          (y grows southwards)
//
// One instance, MainViewport; the settings loader fills its options.

// The Mercator ordinate of a latitude in degrees of arc:
// (180 / pi) * ln(tan(pi/4 + lat/2)); positive north.
double MercatorY(double latitude);
// The latitude whose Mercator ordinate is m (degrees).
double InverseMercatorY(double m);

struct Viewport {
    // Window, theme and toolbar
    bool Borderless = false;
    bool OuterBorder = false;
    bool Theme = false;
    std::wstring ThemeName;
    std::wstring ThemesFolder;  // program folder + "/Data/Themes"
    std::wstring Headband;      // picture behind the main toolbar (no extension)
    int TbBckgrd = 0;           // theme colours, 0x00BBGGRR
    int BtnDesign = 0;
    int BtnBckgrd = 0;
    int Text = 0;
    float DpiX = 0.0f, DpiY = 0.0f;  // copies of the DpiScale factors
    int SizeButtons = 0;             // DIPs
    int SpaceBetweenButtons = 0;

    // Screen and client geometry, set by the window-size handler
    int DesktopWidth = 0, DesktopHeight = 0;    // device pixels
    int ScreenWidthMm = 0, ScreenHeightMm = 0;
    double ClientWidthMm = 0.0, ClientHeightMm = 0.0;
    int ClientWidth = 0, ClientHeight = 0;      // device pixels

    // Derived view values, recomputed by UpdateViewport
    double ScaleDenominator = 0.0;
    double DipsPerMetre = 0.0;
    double DipsPerMile = 0.0;
    float West = 0.0f, North = 0.0f, East = 0.0f, South = 0.0f;  // East may exceed 180
    float WestNormalised = 0.0f, EastNormalised = 0.0f;          // -180..180
    bool SpansZero = false;        // the view holds longitude 0
    bool Crosses180 = false;       // the view holds longitude 180
    bool ZeroOrEastSide = false;   // holds 0, or lies between 0 and 180
    double CentreLon = 0.0, CentreLat = 0.0;
    double ViewWidthMetres = 0.0;  // along the centre latitude
    float LengthInMinuteDips = 0.0f;  // routing vectors: DIPs per knot
    float LengthArrowDips = 0.0f;     // boat vectors: DIPs per knot

    // Transform and zoom
    double Zoom = 0.0;  // DIPs per degree of longitude
    float MaxZoom = 0.0f;
    float MinZoom = 0.0f;
    double ZoomFactor = 0.0;
    bool ZoomSmooth = false;
    int Factor0 = 0, Factor1 = 0, Factor2 = 0, Factor3 = 0, Factor4 = 0;  // coastline levels
    double TransX = 0.0, TransY = 0.0;
    int ToolbarBottom = 0, TimeBarBottom = 0;  // DIPs
    int MapHeight = 0;
    bool NightMode = false;
    float OpacityNight = 0.0f;
    int PixelsForSelection = 0;
    bool ViewChanged = false;  // the chart layer must be composed again
    bool ViewMoved = false;    // the view moved since the chart layer was composed
    float LastRenderedBounds[4] = {};  // West, North, East, South
    bool ShowScale = false;
    int TypeOfScale = 0;
    int CoastlineLevel = 0;  // 0..5

    // Display options, grouped by the settings section they come from
    bool ShowCoastalCities = false, ShowLakeCities = false, ShowLakes = false,
         ShowCapitals = false, ShowShorelines = false;
    float OpacityWeather = 0.0f;
    float OpacityCoast = 0.0f;  // [Gshhs] Opacity
    struct {
        int Type = 0;
        bool Active = false, ByInternet = false;
        float Opacity = 0.0f;
    } TileMap;
    bool RasterActive = false, OutlinesRaster = false;
    float OpacityRaster = 0.0f;
    int TypeRaster = 0, TypeVector = 0;
    bool VectorActive = false, OutlinesVector = false;
    bool BathymetryLoaded = false;
    struct {
        float SafetyDepth = 0.0f;
        int ShallowContour = 0, SafetyContour = 0, DeepContour = 0;
        float Opacity = 0.0f;
    } Bathymetry;
    bool EnableOSMGshhs = false;

    // Weather field layers switched by the main toolbar (not stored), each
    // with its values-at-grid-points companion, and the pressure field.
    bool ShowClouds = false, ShowCape = false, ShowPrecipitation = false,
         ShowHumidity = false, ShowTemperature = false, ShowPressure = false;
    bool ShowGradientValues = false, ShowCloudValues = false, ShowCapeValues = false,
         ShowPrecipitationValues = false, ShowHumidityValues = false,
         ShowTemperatureValues = false;

    struct {
        bool ShowArrows = false, ShowGradient = false;
        bool ShowScale = false, ShowGrid = false, ShowZones = false,
             ShowZonesNonSelected = false, ShowIsobars = false, OneColorPerKnot = false;
        float ThicknessArrowBlack = 0.0f, ThicknessArrowColored = 0.0f;
        bool ShowWindBarbs = false, ArrowCentered = false;
        int SpaceBetweenArrows = 0, LengthArrow = 0, LengthBarb = 0;
    } Winds;
    struct {
        bool ShowScale = false, ShowZones = false;
    } Waves;
    struct {
        bool Wind = false, Barbs = false, Pressure = false, Temperature = false,
             Precipitation = false, CloudCover = false, Convection = false, Humidity = false;
        float Thickness = 0.0f;
        int WindCurveType = 0;
    } Meteogram;
    struct {
        bool ShowArrows = false, ShowZones = false, ShowScale = false, ShowGradient = false,
             DensityArrows = false, ShowTides = false;
    } Currents;
    struct {
        int Thickness = 0;
        float MinLength = 0.0f, MaxLength = 0.0f;
    } Route;
    struct {
        bool ShowCargoTargets = false, ShowTankerTargets = false, ShowPassengerTargets = false,
             ShowTugsTargets = false, ShowHighSpeedTargets = false, ShowFishingTargets = false,
             ShowPleasureTargets = false, ShowUnspecifiedTargets = false,
             ShowNavigationTargets = false, ShowNames = false;
    } Ais;
    struct {
        int RenderMode = 0;
        bool RenderWindDirection = false, RenderCurrentDirection = false, RenderAfter = false,
             ShowIsochrones = false, ShowSegments = false, ShowHours = false;
        float Thickness = 0.0f;
        int LengthInMinute = 0;
    } Routing;
    bool Selector = false;
    struct {
        bool ShowBoat = false, Graduation = false, SchemaDisplay = false, ShowPolar = false,
             ShowTrace = false;
        int LengthArrow = 0;
        bool ShowCircles = false;
        int CirclesIfScale = 0, NumberOfCircles = 0, Unit = 0, DistBetweenCircles = 0;
        bool UseRealDimensions = false;
        int RealIfScale = 0;
        float Length = 0.0f, Width = 0.0f;  // hull, metres
        int Width0 = 0, Width25 = 0, Width50 = 0, Width75 = 0, Width100 = 0;
        float GPSFromBow = 0.0f, GPSFromMidship = 0.0f;
        int ThicknessTrace = 0;
    } Boat;
    int FormatLatLon = 0;
    struct {
        int Type = 0;
        bool Show = false;
    } Marks;
    struct {
        bool SwitchVisible = false;
        int SizeButtons = 0, ScreenPixelsForSelection = 0;
    } TouchScreen;

    // Positions and DIPs. Inside means West <= lon <= East and South <= lat
    // <= North, or the same with lon + 360 when the view runs past 180.
    bool PointToScreen(LonLat point, float& x, float& y) const;
    bool IsLonLatInView(float lon, float lat) const
    {
        float used = lon;
        return lat >= South && lat <= North && InsideLon(lon, used);
    }
    float LonToX(float lon) const;
    float LatToY(float lat) const;
    // Projects a segment for drawing across the 180th meridian; false when it
    // is not to be drawn (then nothing is written).
    bool SegmentToScreen(LonLat a, LonLat b, float& ax, float& ay, float& bx, float& by) const;
    // The same with the ends' MercatorY already known (the same result).
    bool SegmentToScreen(LonLat a, LonLat b, double mercatorA, double mercatorB, float& ax, float& ay, float& bx,
                         float& by) const;
    void ScreenToLonLat(double x, double y, LonLat& point) const;
    float XToLon(double x) const;  // folded into -180..180
    float YToLat(double y) const;

    double WidthDips() const { return DpiX > 0.0f ? ClientWidth / DpiX : 0.0; }
    double HeightDips() const { return DpiY > 0.0f ? ClientHeight / DpiY : 0.0; }

private:
    bool InsideLon(float lon, float& used) const;
    // The longitudes a segment is drawn at; false when it is not drawn.
    bool SegmentLons(LonLat a, LonLat b, float& lonA, float& lonB) const;
    int ClassifyLon(float lon, float& used) const;
};

extern Viewport MainViewport;

// What the view update needs from outside the view.
struct ViewUpdateInputs {
    // The view follows the boat: input receiving, MoveTheMap and LiveMode on.
    bool followBoat = false;
    double boatLon = 0.0, boatLat = 0.0;
    double followFractionX = 0.5, followFractionY = 0.5;
    // Centre on the selected routing segment (RoutingCentered with a track):
    // the selected point and its previous position.
    bool centreOnSegment = false;
    LonLat segmentFrom, segmentTo;
    // Measure the memory figures (off in tests that compare views).
    bool measureMemory = true;
};

// Recomputes the derived values after a change of zoom, offsets or client
// size: boat following, the wrap of TransX by 360 degrees, the vertical
// limits (about 85 N at the top, 80 S at the bottom), the bounds, the scale
// figures, the coastline level, ViewMoved and the bounds last rendered.
// Then it runs ViewUpdateListeners (the chart view record, the coastline
// reader) in order, and measures the memory figures. True when the view
// moved to follow the boat (the caller then drops a partial render).
bool UpdateViewport(Viewport& view, const ViewUpdateInputs& inputs);

// Called at the end of every view update, after the derived values and before
// the bounds are copied to LastRenderedBounds (ViewMoved still tells).
extern std::vector<std::function<void(const Viewport&)>> ViewUpdateListeners;

// The window-size handler's part: the client size in device pixels and the
// physical size it derives, MinZoom (at most 170 degrees across), MaxZoom
// 300000, MapHeight, and Zoom raised to MinZoom when below it.
void SetViewportClientSize(Viewport& view, int clientWidth, int clientHeight);

// Memory figures of the last view update, MiB.
extern long long ProcessMemoryMB;
extern long long AvailablePhysicalMB;
