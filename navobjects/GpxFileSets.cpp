/*
 * Keeps folders of GPX files together with a list of which are enabled, and reads marks and
 * traffic-separation outlines from the enabled ones. File names are held without extension in
 * FileNames, with a flag at the same index in Enabled; the list file stores only the enabled
 * names. Each set's Load remembers the folder and passes its ReadGpx as the reader, and Reload
 * clears the data and reads the enabled files again. ReadGpxRoutes is the shared parser for files
 * made of routes, while marks are read straight from the wpt elements.
 */
#include "navobjects/GpxFileSets.h"

#include "core/ChartFolderLists.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/LanguageTable.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "navobjects/GpxRead.h"
#include "navobjects/ScreenPicking.h"
#include "navobjects/UserMarks.h"
#include "navobjects/XmlText.h"
#include "render/RenderContext.h"

#include <pugixml.hpp>

#include <cstring>

MarkFileSet MarkFiles;
TssFileSet TssFiles;

std::vector<std::wstring> ListGpxFiles(const std::filesystem::path& folder)
{
    std::vector<std::wstring> all, names;
    ::ListFiles(folder / "*", all);
    for (const std::wstring& name : all) {
        const size_t dot = name.rfind(L'.');
        // Only an exact lower-case "gpx" counts, matching the ".gpx" that EnabledFiles puts back.
        // The last dot decides, so "a.b.gpx" is listed as "a.b".
        if (dot == std::wstring::npos || name.compare(dot + 1, std::wstring::npos, L"gpx") != 0) continue;
        names.push_back(name.substr(0, dot));
    }
    return names;
}

void GpxFileSet::ReadFileList(const std::filesystem::path& listPath)
{
    // FileNames must be filled before this, since the flags are sized by it. A missing or broken
    // list file leaves every file disabled.
    Enabled.assign(FileNames.size(), false);
    pugi::xml_document doc;
    if (!doc.load_file(listPath.c_str())) return;
    for (pugi::xml_node file : doc.child("files").children("file")) {
        const std::wstring name = Utf8ToWide(file.attribute("name").value());
        // A listed name that is no longer in the folder matches nothing and is dropped silently.
        for (size_t i = 0; i < FileNames.size(); ++i)
            if (FileNames[i] == name) {
                Enabled[i] = true;
                break;
            }
    }
}

bool GpxFileSet::WriteFileList(const std::filesystem::path& listPath, bool rootAttributes) const
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("files");
    if (rootAttributes) {
        root.append_attribute("creator") = "Corvane";
        root.append_attribute("xmlns:corvane") = CorvaneXmlNamespace;
    }
    for (size_t i = 0; i < FileNames.size() && i < Enabled.size(); ++i)
        if (Enabled[i]) root.append_child("file").append_attribute("name") = WideToUtf8(FileNames[i]).c_str();
    return SaveXmlDocument(doc, listPath);
}

void GpxFileSet::RefreshFiles(const std::filesystem::path& folder)
{
    std::vector<std::wstring> names = ListGpxFiles(folder);
    // Flags are carried over by name because positions shift when files come and go: with "b"
    // enabled in {a, b}, a new list {b, c} enables index 0. New files start disabled. The old
    // FileNames is needed for this, so it is replaced only afterwards. Data already read is not
    // touched; that takes a Reload.
    std::vector<bool> enabled(names.size(), false);
    for (size_t i = 0; i < FileNames.size() && i < Enabled.size(); ++i) {
        if (!Enabled[i]) continue;
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] == FileNames[i]) enabled[k] = true;
    }
    FileNames = std::move(names);
    Enabled = std::move(enabled);
}

std::vector<std::filesystem::path> GpxFileSet::EnabledFiles(const std::filesystem::path& folder) const
{
    std::vector<std::filesystem::path> files;
    for (size_t i = 0; i < FileNames.size() && i < Enabled.size(); ++i)
        if (Enabled[i]) files.push_back(folder / (WideToUtf8(FileNames[i]) + ".gpx"));
    return files;
}

// --- Mark files ---

void MarkFileSet::Load(const std::filesystem::path& folder, const std::filesystem::path& listPath)
{
    FilePoints.clear();
    FilePointNames.clear();
    Unreadable.clear();
    Folder = folder;
    ListPath = listPath;
    LoadFiles(folder, listPath, [this](const std::filesystem::path& file) { ReadGpx(file); });
}

// A file that cannot be loaded is noted in Unreadable and adds no entry, so positions in
// FilePoints do not follow those of the enabled files.
void MarkFileSet::ReadGpx(const std::filesystem::path& path)
{
    pugi::xml_document doc;
    if (!LoadGpxDocument(doc, path)) {
        Unreadable.push_back(path);
        return;
    }
    std::vector<LonLat> points;
    std::vector<std::wstring> names;
    for (pugi::xml_node wpt : doc.document_element().children("wpt")) {
        LonLat p;
        // A point without usable coordinates is skipped together with its name, which keeps
        // names[i] belonging to points[i].
        if (!ReadPointAttributes(wpt, p)) continue;
        points.push_back(p);
        names.push_back(ChildText(wpt, "name"));
    }
    FilePoints.push_back(std::move(points));
    FilePointNames.push_back(std::move(names));
}

// Empty when every file could be read, so a caller can use that as the test for showing a message.
std::wstring MarkFileSet::UnreadableText() const
{
    if (Unreadable.empty())
        return {};
    std::wstring text = LanguageTable.Wide(1094);
    for (const auto& file : Unreadable) text += L"\n" + PathToWide(file);
    return text;
}

void MarkFileSet::Reload()
{
    FilePoints.clear();
    FilePointNames.clear();
    // Cleared as well, so the message lists only files that failed in the latest reading.
    Unreadable.clear();
    for (const auto& file : EnabledFiles(Folder)) ReadGpx(file);
}

int MarkFileSet::PointCount() const
{
    size_t n = 0;
    for (const auto& points : FilePoints) n += points.size();
    return int(n);
}

std::wstring MarkFileSet::NameAt(float lat, float lon, const Viewport& view) const
{
    // The comparison is made in screen units, so the reach of 5 stays the same at every zoom. The
    // first file with a match wins.
    const float X = view.LonToX(lon), Y = view.LatToY(lat);
    for (size_t f = 0; f < FilePoints.size(); ++f) {
        const int i = PointNear(FilePoints[f], X, Y, 5.0f, view);
        if (i >= 0) return FilePointNames[f][size_t(i)];
    }
    return {};
}

bool MarkFileSet::FindNear(float lon, float lat, double tolerance, LonLat& out) const
{
    for (const auto& points : FilePoints)
        for (const LonLat& p : points)
            if (lon - tolerance < p.lon && p.lon < lon + tolerance && lat - tolerance < p.lat &&
                p.lat < lat + tolerance) {
                out = p;
                return true;
            }
    return false;
}

void MarkFileSet::Draw(RenderContext& rc, const Viewport& view) const
{
    if (!view.Marks.Show) return;
    gfx::Canvas& target = rc.Target;
    target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::MarksColor);
    for (size_t f = 0; f < FilePoints.size(); ++f)
        for (size_t i = 0; i < FilePoints[f].size(); ++i) {
            float x = 0, y = 0;
            if (view.PointToScreen(FilePoints[f][i], x, y))
                DrawMarkSymbol(rc, view.Marks.Type, x, y, FilePointNames[f][i], 10, brush);
        }
    target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}

// --- Routes of GPX files ---

bool ReadGpxRoutes(const std::filesystem::path& path, std::vector<GpxRouteLine>& routes)
{
    pugi::xml_document doc;
    // False means only that the file could not be loaded as XML. Another root element gives true
    // with no routes added, and routes already in the vector are kept.
    if (!doc.load_file(path.c_str())) return false;
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "gpx") != 0) return true;
    for (pugi::xml_node rte : root.children("rte")) {
        GpxRouteLine line;
        line.name = ChildText(rte, "name");
        for (pugi::xml_node pt : rte.children("rtept")) {
            LonLat p;
            // Bad points are left out, but the route is still added, even with no points, so users
            // of its points must allow for an empty line.
            if (ReadPointAttributes(pt, p)) line.points.push_back(p);
        }
        routes.push_back(std::move(line));
    }
    return true;
}

// --- Traffic-separation files ---

void TssFileSet::Load(const std::filesystem::path& folder, const std::filesystem::path& listPath)
{
    Lines.clear();
    Folder = folder;
    LoadFiles(folder, listPath, [this](const std::filesystem::path& file) { ReadGpx(file); });
}

void TssFileSet::ReadGpx(const std::filesystem::path& path)
{
    std::vector<GpxRouteLine> routes;
    // The result is not needed: after a failed load routes is empty and nothing is added.
    ReadGpxRoutes(path, routes);
    for (auto& route : routes) Lines.push_back(std::move(route.points));
}

void TssFileSet::Reload()
{
    Lines.clear();
    for (const auto& file : EnabledFiles(Folder)) ReadGpx(file);
}

void TssFileSet::Draw(RenderContext& rc, const Viewport& view) const
{
    gfx::PathGeometry areas;
    // All areas go into one geometry and are filled once, so overlaps are not painted twice. With
    // the winding rule, overlapping areas drawn the same way round stay solid, where the even-odd
    // rule would cut holes.
    areas.SetFillMode(gfx::FillMode::Winding);
    for (const auto& line : Lines) {
        bool visible = false;
        for (const LonLat& p : line) {
            float x, y;
            if (view.PointToScreen(p, x, y)) {
                visible = true;
                break;
            }
        }
        // Passing this also proves the line has a point, which makes line[0] valid below.
        if (!visible) continue;
        areas.BeginFigure({view.LonToX(line[0].lon), view.LatToY(line[0].lat)}, gfx::FigureBegin::Filled);
        // Every vertex is added, including those off the screen, because leaving some out would
        // change the outline.
        for (size_t i = 1; i < line.size(); ++i) areas.AddLine({view.LonToX(line[i].lon), view.LatToY(line[i].lat)});
        areas.EndFigure(gfx::FigureEnd::Closed);
    }
    if (!areas.IsEmpty()) rc.Target.FillGeometry(areas, rc.Theme(ThemeSlotId::TssColor));
}
