/*
 * Builds new GPX documents, loads existing ones and turns their attributes and texts into the
 * program's own types. A reader loads the document first and then hands its nodes to the point and
 * text helpers.
 */
#include "navobjects/GpxRead.h"

#include "core/ChartFolderLists.h"
#include "core/TextConversions.h"
#include "navobjects/XmlText.h"

#include <cstring>

pugi::xml_node NewGpxRoot(pugi::xml_document& doc)
{
    pugi::xml_node gpx = doc.append_child("gpx");
    gpx.append_attribute("version") = "1.1";
    gpx.append_attribute("creator") = "Corvane";
    gpx.append_attribute("xmlns") = GpxNamespace;
    gpx.append_attribute("xmlns:corvane") = CorvaneXmlNamespace;
    return gpx;
}

bool LoadGpxDocument(pugi::xml_document& doc, const std::filesystem::path& path)
{
    return doc.load_file(path.c_str()) && std::strcmp(doc.document_element().name(), "gpx") == 0;
}

bool GpxFileIsThere(const std::filesystem::path& path)
{
    // With an error_code, exists gives false on a failed lookup instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool ReadPointAttributes(pugi::xml_node point, LonLat& out)
{
    const auto lat = ParseCoordinateText(point.attribute("lat").value());
    const auto lon = ParseCoordinateText(point.attribute("lon").value());
    if (!lat || !lon) return false;
    // LonLat takes the longitude first, the reverse of the reading order above.
    out = {*lon, *lat};
    return true;
}

std::wstring ChildText(pugi::xml_node node, const char* name)
{
    return Utf8ToWide(node.child(name).text().get());
}
