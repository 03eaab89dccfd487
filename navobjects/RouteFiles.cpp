/*
 * Saves a route's points as GPX or KML and loads them back into Points. Both readers clear Points
 * before opening the file, so a failed load leaves the route empty, and after a successful one
 * both finish with RemoveDuplicatePoints. The writers build the whole pugixml document in memory
 * and return what SaveXmlDocument reports. KML positions travel as one text tuple, which
 * ScanCoordinates takes apart again, while GPX keeps latitude and longitude in separate
 * attributes.
 */
#include "navobjects/Route.h"

#include "core/ChartFolderLists.h"
#include "core/FileNames.h"
#include "navobjects/GpxRead.h"
#include "navobjects/XmlText.h"

#include <pugixml.hpp>

#include <cstring>

bool Route::WriteGpx(const std::filesystem::path& path) const
{
    pugi::xml_document doc;
    pugi::xml_node gpx = NewGpxRoot(doc);
    pugi::xml_node rte = gpx.append_child("rte");
    rte.append_child("name").text().set(FileTitle(PathToText(path)).c_str());
    for (size_t i = 0; i < Points.size(); ++i) {
        pugi::xml_node pt = rte.append_child("rtept");
        // pugixml copies the text it is given, so the temporary strings behind these c_str() calls
        // need to last only for the statement.
        pt.append_attribute("lat") = FloatAttributeText(Points[i].lat).c_str();
        pt.append_attribute("lon") = FloatAttributeText(Points[i].lon).c_str();
        pt.append_child("name").text().set(IntText(static_cast<long long>(i)).c_str());
        pt.append_child("sym").text().set("Waypoint");
        pt.append_child("type").text().set("WPT");
    }
    return SaveXmlDocument(doc, path);
}

bool Route::WriteKml(const std::filesystem::path& path) const
{
    const std::string fileName = FileNameOf(PathToText(path));
    pugi::xml_document doc;
    pugi::xml_node kml = doc.append_child("kml");
    kml.append_attribute("xmlns") = KmlNamespace;
    pugi::xml_node folder = kml.append_child("Document").append_child("Folder");
    folder.append_child("name").text().set(fileName.c_str());
    // KML puts longitude before latitude, then the altitude, here a constant 0. ScanCoordinates
    // relies on the same order.
    auto tuple = [](LonLat p) { return FixedText(p.lon) + "," + FixedText(p.lat) + ",0"; };
    for (size_t i = 0; i < Points.size(); ++i) {
        pugi::xml_node mark = folder.append_child("Placemark");
        mark.append_child("styleUrl").text().set("#MarkerStyle");
        mark.append_child("name").text().set(("WP " + IntText(static_cast<long long>(i))).c_str());
        mark.append_child("Point").append_child("coordinates").text().set(tuple(Points[i]).c_str());
    }
    // Repeats the points as one connected line. ReadKml takes its points from the Point placemarks
    // above, not from this one.
    pugi::xml_node line = folder.append_child("Placemark");
    line.append_child("name").text().set(fileName.c_str());
    pugi::xml_node string = line.append_child("LineString");
    string.append_child("tessellate").text().set("1");
    std::string coordinates;
    for (const LonLat& p : Points) coordinates += tuple(p) + " ";
    string.append_child("coordinates").text().set(coordinates.c_str());
    return SaveXmlDocument(doc, path);
}

bool Route::ReadGpx(const std::filesystem::path& path)
{
    Points.clear();
    pugi::xml_document doc;
    // When GpxFileIsThere reports no file, a failed load still returns true and the route is
    // simply empty.
    if (!LoadGpxDocument(doc, path)) return !GpxFileIsThere(path);
    // Only the first rte is read. Without one, pugixml gives a null node with no children, so the
    // result is true with no points.
    for (pugi::xml_node pt : doc.document_element().child("rte").children("rtept")) {
        LonLat p;
        if (ReadPointAttributes(pt, p)) Points.push_back(p);
    }
    RemoveDuplicatePoints(Points);
    return true;
}

namespace {

// "lon,lat[,alt]" at the start of a coordinates text, blanks allowed
// before each number.
bool ScanCoordinates(std::string_view text, LonLat& out)
{
    size_t i = 0;
    auto number = [&](double& v) {
        while (i < text.size() && std::strchr(" \t\r\n\f\v", text[i])) ++i;
        const size_t start = i;
        // A leading sign is consumed here, so a sign met inside the loop has i of at least 1 and
        // text[i - 1] exists. There it is accepted only after an exponent letter: "12.5,-3e+1,0"
        // yields "12.5", then "-3e+1", and the rest is ignored.
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == 'e' ||
                                   text[i] == 'E' ||
                                   ((text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E'))))
            ++i;
        const auto parsed = ParseCoordinateText(text.substr(start, i - start));
        if (!parsed) return false;
        v = *parsed;
        return true;
    };
    double lon = 0, lat = 0;
    if (!number(lon)) return false;
    if (i >= text.size() || text[i] != ',') return false;
    ++i;
    if (!number(lat)) return false;
    out = {float(lon), float(lat)};
    return true;
}

} // namespace

void Route::ReadKml(const std::filesystem::path& path)
{
    Points.clear();
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return;
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "kml") != 0) return;
    std::vector<LonLat> best;
    bool any = false;
    for (pugi::xml_node folder : root.child("Document").children("Folder")) {
        std::vector<LonLat> points;
        for (pugi::xml_node mark : folder.children("Placemark")) {
            LonLat p;
            if (ScanCoordinates(mark.child("Point").child("coordinates").text().get(), p)) points.push_back(p);
        }
        // The folder with the most readable points wins and a tie keeps the earlier one: counts of
        // 2, 5 and 5 select the second folder.
        if (!any || points.size() > best.size()) best = std::move(points);
        any = true;
    }
    Points = std::move(best);
    RemoveDuplicatePoints(Points);
}
