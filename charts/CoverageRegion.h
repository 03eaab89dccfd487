#pragma once
#include "charts/ChartBase.h"
#include "charts/ChartViewPort.h"
#include "charts/VOSKRegion.h"

struct Viewport;

// The part of the window (the screen region, in window pixels of the map
// view) that a coverage polygon of n (latitude, longitude) points covers;
// data-less when it covers none of it.
//
// Zoomed in more than ten times beyond the chart's own scale the chart's
// box stands in for its polygon. Otherwise the polygon is scan-converted
// (even-odd) and clipped to the screen region, unless it plainly holds the
// whole screen or none of it. A polygon is taken whole: its longitudes are
// unwrapped across the 180th meridian and it is placed on every copy of the
// earth the view shows.
VOSKRegion BuildCoverageRegion(const Viewport& view, const ChartViewPort& vp, const VOSKRegion& screen, int n,
                               const CoveragePoint* polygon, int nativeScale);
// The same without the shortcuts of the polygon case: the polygon is always
// scan-converted (the raster chart set's form).
VOSKRegion BuildCoverageWxRegion(const Viewport& view, const ChartViewPort& vp, const VOSKRegion& screen, int n,
                                 const CoveragePoint* polygon, int nativeScale);
