/*
 * Converts positions to window pixels through the map view's own projection, and copies a map
 * view's centre, scale, size and bounds into the record handed to charts, so both work from one
 * view.
 */
#include "charts/ChartViewPort.h"

#include "core/Viewport.h"

namespace {
constexpr double kMetresPerDegree = 111147.0;
}

float GeoToScreenX(const Viewport& view, float lon) { return view.LonToX(lon); }

float GeoToScreenY(const Viewport& view, float lat) { return view.LatToY(lat); }

ChartPixel GeoToPixel(const Viewport& view, double lat, double lon)
{
    // The cast drops the fraction, so -3.7 becomes -3, not -4.
    return {int(GeoToScreenX(view, float(lon))), int(GeoToScreenY(view, float(lat)))};
}

ChartPixel ChartViewPort::GeoToPixelMercator(double lat, double lon) const
{
    return GeoToPixel(view ? *view : MainViewport, lat, lon);
}

ChartViewPort MakeChartViewPort(const Viewport& view, double chartMinScaleFactor, double chartMaxScaleFactor)
{
    ChartViewPort vp;
    vp.centreLat = view.CentreLat;
    vp.centreLon = view.CentreLon;
    vp.viewScalePpm = view.DpiX * view.Zoom / kMetresPerDegree;
    vp.chartScale = float(view.ScaleDenominator);
    vp.pixWidth = view.ClientWidth;
    vp.pixHeight = view.ClientHeight;
    vp.rect = {0, 0, view.ClientWidth, view.ClientHeight};
    vp.box.Set(view.South, view.West, view.North, view.East);
    vp.valid = vp.box.valid;
    vp.valid2 = vp.valid;
    vp.dpiX = view.DpiX;
    vp.dpiY = view.DpiY;
    vp.chartMinScaleFactor = chartMinScaleFactor;
    vp.chartMaxScaleFactor = chartMaxScaleFactor;
    // Only the address is kept, so the view must outlive the record; GeoToPixelMercator projects
    // through it.
    vp.view = &view;
    return vp;
}
