/*
 * Keeps the list of request zones in memory and moves it to and from an XML file with pugixml.
 * Reading, writing and the parameter lists built elsewhere all walk the GribVariables table, so
 * one entry there ties a variable's XML name to its bool in GribZoneConfig. Loading replaces the
 * whole list and makes sure it holds a zone named "Default"; writing puts out the list as it
 * stands.
 */
#include "downloads/GribsConfig.h"

#include "core/ChartFolderLists.h"

#include <pugixml.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <system_error>

std::vector<GribZoneConfig> GribZones;

namespace {

GribZoneConfig ReadZone(const pugi::xml_node& node)
{
    GribZoneConfig zone;
    // A missing attribute or number element reads as 0 in pugixml, and a missing text as an empty
    // string, so an incomplete zone is still loaded.
    zone.lon1 = node.attribute("lon1").as_float();
    zone.lat1 = node.attribute("lat1").as_float();
    zone.lon2 = node.attribute("lon2").as_float();
    zone.lat2 = node.attribute("lat2").as_float();
    zone.name = node.child_value("name");
    zone.provider = node.child("provider").text().as_int();
    std::istringstream models(node.child_value("models"));
    // Stops at the first token that is not a number: "1 3 x 5" gives models 1 and 3.
    for (int m; models >> m;)
        zone.models.insert(m);
    // Only the exact text "1" switches a variable on; "true" or a missing element reads as off.
    for (const GribVariable& f : GribVariables())
        zone.*f.member = std::string(node.child_value(f.name)) == "1";
    zone.duration = node.child("duration").text().as_int();
    zone.step = node.child("step").text().as_int();
    return zone;
}

} // namespace

const std::vector<GribVariable>& GribVariables()
{
    // The order here sets the order of the XML elements and of the parameter list. A local static
    // is built at the first call, so code that runs before main can use it too.
    static const std::vector<GribVariable> variables = {
        {"wind", &GribZoneConfig::wind}, {"temp", &GribZoneConfig::temp},   {"gust", &GribZoneConfig::gust},
        {"prmsl", &GribZoneConfig::prmsl}, {"r", &GribZoneConfig::r},       {"tcc", &GribZoneConfig::tcc},
        {"cape", &GribZoneConfig::cape}, {"apcp", &GribZoneConfig::apcp},   {"curr", &GribZoneConfig::curr},
        {"swh", &GribZoneConfig::swh},   {"wvdir", &GribZoneConfig::wvdir}, {"swdir", &GribZoneConfig::swdir},
    };
    return variables;
}

GribZoneConfig DefaultGribZone()
{
    GribZoneConfig zone;
    zone.name = "Default";
    zone.provider = 0;
    zone.wind = true;
    zone.duration = 24;
    zone.step = 1;
    zone.lon1 = 0.0f;
    zone.lat1 = 51.0f;
    zone.lon2 = 1.0f;
    zone.lat2 = 50.0f;
    return zone;
}

void LoadGribsConfig(const std::filesystem::path& file)
{
    // Cleared before the file is opened, so zones from an earlier load do not survive a file that
    // cannot be read.
    GribZones.clear();
    pugi::xml_document doc;
    // pugixml's load result tests false on a missing file or a parse error, and no zone is then
    // read.
    if (doc.load_file(file.c_str()))
        for (const pugi::xml_node& node : doc.document_element().children("config"))
            GribZones.push_back(ReadZone(node));
    for (const GribZoneConfig& zone : GribZones)
        if (zone.name == "Default")
            return;
    GribZones.push_back(DefaultGribZone());
}

bool WriteGribsConfig(const std::filesystem::path& file, int provider)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("GribsConfig");
    root.append_attribute("creator") = "Corvane";
    root.append_attribute("xmlns:corvane") = CorvaneXmlNamespace;
    for (const GribZoneConfig& zone : GribZones) {
        pugi::xml_node node = root.append_child("config");
        node.append_attribute("lon1") = zone.lon1;
        node.append_attribute("lat1") = zone.lat1;
        node.append_attribute("lon2") = zone.lon2;
        node.append_attribute("lat2") = zone.lat2;
        node.append_child("name").text() = zone.name.c_str();
        // The argument goes to every zone; the provider held in the zone itself is neither written
        // nor changed.
        node.append_child("provider").text() = provider;
        std::string models;
        for (int m : zone.models)
            models += (models.empty() ? "" : " ") + std::to_string(m);
        node.append_child("models").text() = models.c_str();
        for (const GribVariable& f : GribVariables())
            node.append_child(f.name).text() = zone.*f.member ? "1" : "0";
        node.append_child("duration").text() = zone.duration;
        node.append_child("step").text() = zone.step;
    }
    // The temporary file lies beside the target, so the rename stays on one file system and the
    // old file remains in place until the new one is complete.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    if (!doc.save_file(temporary.c_str(), "\t", pugi::format_default, pugi::encoding_utf8))
        return false;
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The failure is already known, so reusing the error code for the clean-up loses nothing.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
