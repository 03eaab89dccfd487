#include "routing/TraceGpx.h"

#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/NumberedFileNames.h"
#include "navobjects/GpxRead.h"
#include "navobjects/XmlText.h"

#include <pugixml.hpp>

bool WriteTraceGpx(const std::filesystem::path& path, const std::vector<LonLat>& trace)
{
    pugi::xml_document doc;
    pugi::xml_node rte = NewGpxRoot(doc).append_child("rte");
    rte.append_child("name").text().set(FileTitle(PathToText(path)).c_str());
    for (std::size_t i = 0; i < trace.size(); ++i) {
        pugi::xml_node pt = rte.append_child("rtept");
        pt.append_attribute("lat") = FloatAttributeText(trace[i].lat).c_str();
        pt.append_attribute("lon") = FloatAttributeText(trace[i].lon).c_str();
        pt.append_child("name").text().set(IntText(static_cast<long long>(i)).c_str());
        pt.append_child("sym").text().set("Waypoint");
        pt.append_child("type").text().set("WPT");
    }
    return SaveXmlDocument(doc, path);
}

std::vector<LonLat> ReadTraceGpx(const std::filesystem::path& path)
{
    std::vector<LonLat> trace;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str()))
        return trace;
    for (pugi::xml_node pt : doc.child("gpx").child("rte").children("rtept")) {
        LonLat p;
        if (ReadPointAttributes(pt, p))
            trace.push_back(p);
    }
    return trace;
}

std::string ProposeTraceFileName(const std::filesystem::path& folder, const std::string& stem)
{
    if (!FileExists(folder / (stem + ".gpx")))
        return stem + ".gpx";
    std::vector<std::string> names;
    ListFilesNarrow(folder / "*", names);
    return stem + " - " + std::to_string(HighestNumberAfterStem(names, stem, "gpx") + 1) + ".gpx";
}
