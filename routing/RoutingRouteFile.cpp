/*
 * Turns a finished track into an XML tree and saves it as GPX or KML. Both writers place each step
 * at the position and time it started from, then close with the last route point under the time
 * the last step ended, so a track of N steps gives at most N + 1 points. An empty track still
 * produces a file, with its name but no points.
 */
#include "routing/RoutingRouteFile.h"

#include "core/DateTime.h"
#include "core/FileNames.h"
#include "core/TextConversions.h"
#include "navobjects/GpxRead.h"
#include "navobjects/XmlText.h"

#include <pugixml.hpp>

namespace {

// Every point, the arrival too, by its full local date and time.
std::string LocalName(double dayCount, double timeZoneOffset)
{
    // The offset is added to a day count, so it is in days: two hours ahead of UTC is 2/24, about
    // 0.0833.
    return WideToUtf8(DateTime::FromDayCount(dayCount + timeZoneOffset).FormatIsoW());
}

// The node is a light handle, so passing it by value still appends to the caller's document.
void AppendRoutePoint(pugi::xml_node rte, LonLat p, const std::string& name)
{
    pugi::xml_node pt = rte.append_child("rtept");
    pt.append_attribute("lat") = FloatAttributeText(p.lat).c_str();
    pt.append_attribute("lon") = FloatAttributeText(p.lon).c_str();
    pt.append_child("name").text().set(name.c_str());
    pt.append_child("sym").text().set("Waypoint");
    pt.append_child("type").text().set("WPT");
}

pugi::xml_node AppendPlacemark(pugi::xml_node document, const std::string& name)
{
    pugi::xml_node mark = document.append_child("Placemark");
    mark.append_child("styleUrl").text().set("#MarkerStyle");
    mark.append_child("name").text().set(name.c_str());
    return mark;
}

void AppendKmlPoint(pugi::xml_node mark, LonLat p)
{
    // KML wants longitude first, then latitude and height, the reverse of the usual spoken order.
    const std::string coordinates = FixedText(p.lon) + "," + FixedText(p.lat) + ",0";
    mark.append_child("Point").append_child("coordinates").text().set(coordinates.c_str());
}

} // namespace

RouteFileKind RouteFileKindOf(const std::filesystem::path& path)
{
    const std::string name = PathToText(path.filename());
    // A name without a dot is settled here, so a file called just "gpx" has no kind.
    if (name.find('.') == std::string::npos)
        return RouteFileKind::None;
    const std::string extension = GetExtension(name);
    if (extension == "gpx")
        return RouteFileKind::Gpx;
    if (extension == "kml")
        return RouteFileKind::Kml;
    return RouteFileKind::None;
}

bool WriteRoutingGpx(const std::filesystem::path& path, const std::vector<RoutingPoint>& track,
                     const std::vector<LonLat>& routePoints, double timeZoneOffset)
{
    pugi::xml_document doc;
    pugi::xml_node rte = NewGpxRoot(doc).append_child("rte");
    rte.append_child("name").text().set(FileTitle(PathToText(path)).c_str());
    for (std::size_t i = 0; i < track.size(); ++i) {
        const RoutingPoint& p = track[i];
        // The comparison is exact and made with the preceding track step, whether or not that one
        // was written: of three steps in a row with the same drawn end only the first is kept. The
        // first step has no predecessor and is always written.
        if (i > 0 && p.positionDrawn.lon == track[i - 1].positionDrawn.lon &&
            p.positionDrawn.lat == track[i - 1].positionDrawn.lat)
            continue;
        AppendRoutePoint(rte, p.previousPosition, LocalName(p.startTime.dayCount, timeZoneOffset));
    }
    // The arrival is placed at the user's destination, not at the computed end of the last step.
    // Testing for an empty track first keeps back() valid.
    if (!track.empty() && routePoints.size() >= 2)
        AppendRoutePoint(rte, routePoints.back(), LocalName(track.back().time.dayCount, timeZoneOffset));
    return SaveXmlDocument(doc, path);
}

bool WriteRoutingKml(const std::filesystem::path& path, const std::vector<RoutingPoint>& track,
                     const std::vector<LonLat>& routePoints, double timeZoneOffset)
{
    pugi::xml_document doc;
    pugi::xml_node kml = doc.append_child("kml");
    kml.append_attribute("version") = "1.0";
    kml.append_attribute("encoding") = "UTF-8";
    kml.append_attribute("xmlns") = KmlNamespace;
    pugi::xml_node document = kml.append_child("Document");
    document.append_child("name").text().set(FileNameOf(PathToText(path)).c_str());
    for (const RoutingPoint& p : track)
        AppendKmlPoint(AppendPlacemark(document, LocalName(p.startTime.dayCount, timeZoneOffset)),
                       p.previousPosition);
    if (!track.empty()) {
        // The placemark is made before the route is checked, so the arrival time is kept even when
        // there is no position to give it.
        pugi::xml_node arrival = AppendPlacemark(document, LocalName(track.back().time.dayCount, timeZoneOffset));
        if (routePoints.size() >= 2)
            AppendKmlPoint(arrival, routePoints.back());
    }
    return SaveXmlDocument(doc, path);
}
