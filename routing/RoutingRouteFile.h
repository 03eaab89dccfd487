#pragma once
// The routing result as a route other navigation software loads: GPX 1.1
// with one route point per step start, or KML with one placemark per step,
// each named after its time (local: the time-zone offset added), and the
// destination (the user route's last point) named by the arrival time.
#include "core/LonLat.h"
#include "core/RoutingPoint.h"

#include <filesystem>
#include <vector>

enum class RouteFileKind { None, Gpx, Kml };
// By the extension after the last ".", compared exactly: "gpx" or "kml".
RouteFileKind RouteFileKindOf(const std::filesystem::path& path);

// A step whose drawn end position equals the one before is skipped. The
// route is named after the file title. False when the file could not be
// written (the old one is kept).
bool WriteRoutingGpx(const std::filesystem::path& path, const std::vector<RoutingPoint>& track,
                     const std::vector<LonLat>& routePoints, double timeZoneOffset);
// Every step; the document is named after the file name. The arrival
// placemark has a position only with a route of two points or more.
bool WriteRoutingKml(const std::filesystem::path& path, const std::vector<RoutingPoint>& track,
                     const std::vector<LonLat>& routePoints, double timeZoneOffset);
