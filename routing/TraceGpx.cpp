/*
 * Writes a trace of positions as the points of a GPX route, reads such a route back, and proposes
 * a file name that is not yet taken.
 */
#include "routing/TraceGpx.h"

#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/NumberedFileName.h"
#include "navobjects/GpxRead.h"
#include "navobjects/Route.h"

#include <pugixml.hpp>

bool WriteTraceGpx(const std::filesystem::path& path, const std::vector<LonLat>& trace)
{
    // The route file's layout: points named by their index.
    Route route;
    route.Points = trace;
    return route.WriteGpx(path);
}

std::vector<LonLat> ReadTraceGpx(const std::filesystem::path& path)
{
    std::vector<LonLat> trace;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str()))
        return trace;
    // A missing gpx or rte element gives a null node without children, so the loop does not run
    // and the trace stays empty.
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
    // With 2 as the highest number found, the proposal ends in " - 3.gpx".
    return stem + " - " + std::to_string(HighestFileNumberInFolder(folder, stem, "gpx") + 1) + ".gpx";
}
