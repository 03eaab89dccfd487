#pragma once
#include "charts/LatLonBox.h"
#include "charts/VOSKRegion.h"

struct Viewport;

// A window pixel (x, y), truncated toward zero.
struct ChartPixel {
    int x = 0, y = 0;
    friend bool operator==(const ChartPixel&, const ChartPixel&) = default;
};

// The view record handed to every chart, refreshed from the map view
// whenever it changes.
struct ChartViewPort {
    double centreLat = 0.0, centreLon = 0.0;
    double viewScalePpm = 0.0;  // pixels per metre
    float chartScale = 0.0f;    // scale denominator, as the map view's
    int pixWidth = 0, pixHeight = 0;
    RegionRect rect;  // 0, 0, the client size in device pixels
    LatLonBox box;    // the visible map
    bool valid = false;
    bool valid2 = false;  // the second validity flag; set with `valid`
    double skew = 0.0;    // radians; the map is never skewed
    float opacity = 1.0f; // of the vector charts' area fills, 0 to 1
    float dpiX = 1.0f, dpiY = 1.0f;
    double chartMinScaleFactor = 1.0, chartMaxScaleFactor = 0.5;  // raster scale window
    // The map view this record was made from; the pixel operations project
    // into it whatever the other fields say.
    const Viewport* view = nullptr;

    // The pixel of a position in the map view.
    ChartPixel GeoToPixelMercator(double lat, double lon) const;
};

// Fills the record from the map view: centre, pixels per metre
// (DpiX x Zoom / 111147), the scale denominator, the client size, the bounds
// as its box, and the two raster scale factors.
ChartViewPort MakeChartViewPort(const Viewport& view, double chartMinScaleFactor, double chartMaxScaleFactor);

// Window position of a position: x by Viewport::LonToX (the copy of the earth
// nearest the view), y the Mercator ordinate; both floats.
float GeoToScreenX(const Viewport& view, float lon);
float GeoToScreenY(const Viewport& view, float lat);
// The same, truncated toward zero.
ChartPixel GeoToPixel(const Viewport& view, double lat, double lon);
