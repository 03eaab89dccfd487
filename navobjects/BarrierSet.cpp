/*
 * Loads barrier lines from the enabled GPX files of a folder, writes them back one at a time or
 * all together, and finds the line under a screen point. Load and Reload empty the lists and let
 * ReadGpx append to them file by file, with Lines and LineNames growing in step. HitTest works on
 * ScreenLines instead, the screen positions left by drawing, so it finds nothing until those are
 * filled.
 */
#include "navobjects/BarrierSet.h"

#include "core/FileNames.h"
#include "core/TextConversions.h"
#include "navobjects/GpxRead.h"
#include "navobjects/XmlText.h"

#include <pugixml.hpp>

BarrierSet Barriers;

void BarrierSet::Load(const std::filesystem::path& folder, const std::filesystem::path& listPath)
{
    Lines.clear();
    LineNames.clear();
    Folder = folder;
    // ReadGpx only appends, hence the clearing above. Folder is kept because Reload takes no path.
    LoadFiles(folder, listPath, [this](const std::filesystem::path& file) { ReadGpx(file); });
}

void BarrierSet::ReadGpx(const std::filesystem::path& path)
{
    std::vector<GpxRouteLine> routes;
    if (!ReadGpxRoutes(path, routes)) return;
    const std::wstring title = FileTitleW(PathToWide(path));
    for (auto& route : routes) {
        Lines.push_back(std::move(route.points));
        LineNames.push_back(route.name.empty() ? title : route.name);
    }
}

// Reads the files again with the current Enabled flags; line changes not yet written are lost.
void BarrierSet::Reload()
{
    Lines.clear();
    LineNames.clear();
    for (const auto& file : EnabledFiles(Folder)) ReadGpx(file);
}

namespace {

void AppendBarrier(pugi::xml_node gpx, const std::vector<LonLat>& line, const std::wstring& name)
{
    pugi::xml_node rte = gpx.append_child("rte");
    rte.append_child("name").text().set(WideToUtf8(name).c_str());
    for (const LonLat& p : line) {
        pugi::xml_node pt = rte.append_child("rtept");
        pt.append_attribute("lat") = FloatAttributeText(p.lat).c_str();
        pt.append_attribute("lon") = FloatAttributeText(p.lon).c_str();
        pt.append_child("type").text().set("WPT");
    }
}

} // namespace

bool BarrierSet::WriteGpx(const std::filesystem::path& path, int index)
{
    if (index < 0 || index >= int(Lines.size())) return false;
    const std::wstring title = FileTitleW(PathToWide(path));
    pugi::xml_document doc;
    AppendBarrier(NewGpxRoot(doc), Lines[size_t(index)], title);
    if (!SaveXmlDocument(doc, path)) return false;
    // Lines may have grown without names; resizing fills the gap with empty ones. It comes after
    // the save, so a failed write leaves the names alone.
    if (LineNames.size() < Lines.size()) LineNames.resize(Lines.size());
    LineNames[size_t(index)] = title;
    return true;
}

bool BarrierSet::ExportAllGpx(const std::filesystem::path& path) const
{
    pugi::xml_document doc;
    pugi::xml_node gpx = NewGpxRoot(doc);
    for (size_t i = 0; i < Lines.size(); ++i)
        AppendBarrier(gpx, Lines[i], i < LineNames.size() ? LineNames[i] : std::wstring());
    return SaveXmlDocument(doc, path);
}

int BarrierSet::HitTest(float x, float y) const
{
    for (size_t i = 0; i < ScreenLines.size(); ++i) {
        const auto& line = ScreenLines[i];
        for (size_t j = 0; j + 1 < line.size(); ++j) {
            const ScreenPoint p0 = line[j], p1 = line[j + 1];
            const float dx = p1.x - p0.x, dy = p1.y - p0.y;
            const float len2 = dx * dx + dy * dy;
            // Doubled points give a segment of no length, which would divide by zero below.
            if (len2 == 0.0f) continue;
            // t is the position along the segment of the foot of the perpendicular. For a segment
            // from (0,0) to (100,0) and the point (50,4), t is 0.5 and the squared distance 16,
            // below 25, so it hits. Points beyond either end never match that segment.
            const float t = ((x - p0.x) * dx + (y - p0.y) * dy) / len2;
            if (!(t > 0.0f && t < 1.0f)) continue;
            const float fx = p0.x + t * dx, fy = p0.y + t * dy;
            if ((fy - y) * (fy - y) + (fx - x) * (fx - x) < 25.0f) return int(i);
        }
    }
    return -1;
}
