/*
 * Holds the user's marks in two parallel vectors and mirrors them in a GPX file. Load fills the
 * vectors; each edit changes them first and then has WriteGpx build the whole file again from
 * memory. HitTest sets Selected, and the edits and getters for the selected mark check that index
 * through HasSelection before using it. Drawing and picking both work from the screen positions
 * that the Viewport gives.
 */
#include "navobjects/UserMarks.h"

#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "navobjects/GpxRead.h"
#include "navobjects/ScreenPicking.h"
#include "navobjects/XmlText.h"
#include "render/RenderContext.h"

#include <pugixml.hpp>

#include <cstring>

UserMarks TheUserMarks;

bool UserMarks::Load(const std::filesystem::path& path)
{
    FilePath = path;
    // ReadGpx only appends, so both vectors have to be emptied first or the old marks would stay
    // in front of the new ones.
    Points.clear();
    Names.clear();
    return ReadGpx();
}

bool UserMarks::ReadGpx()
{
    pugi::xml_document doc;
    // A missing file counts as success with no marks; only one that is there and does not load
    // gives false.
    if (!LoadGpxDocument(doc, FilePath)) return !GpxFileIsThere(FilePath);
    for (pugi::xml_node wpt : doc.document_element().children("wpt")) {
        LonLat p;
        // An unreadable position is skipped before either push_back, which keeps each name at the
        // index of its point.
        if (!ReadPointAttributes(wpt, p)) continue;
        Points.push_back(p);
        Names.push_back(ChildText(wpt, "name"));
    }
    return true;
}

bool UserMarks::WriteGpx() const
{
    pugi::xml_document doc;
    pugi::xml_node gpx = NewGpxRoot(doc);
    for (size_t i = 0; i < Points.size(); ++i) {
        pugi::xml_node wpt = gpx.append_child("wpt");
        wpt.append_attribute("lat") = FloatAttributeText(Points[i].lat).c_str();
        wpt.append_attribute("lon") = FloatAttributeText(Points[i].lon).c_str();
        // An empty text child: <name></name>, as the file has always had it.
        wpt.append_child("name").append_child(pugi::node_pcdata).set_value(WideToUtf8(Names[i]).c_str());
        wpt.append_child("sym").text().set("triangle");
    }
    return SaveXmlDocument(doc, FilePath);
}

void UserMarks::Add(float lon, float lat)
{
    Points.push_back({lon, lat});
    Names.emplace_back();
    // The new mark is last, with an empty name until RenameSelected gives it one.
    Selected = Count() - 1;
    WriteGpx();
}

void UserMarks::DeleteSelected()
{
    if (!HasSelection()) return;
    Points.erase(Points.begin() + Selected);
    Names.erase(Names.begin() + Selected);
    WriteGpx();
    // Cleared only now because both erases need the index; kept, it could name the mark that
    // followed the deleted one.
    Selected = -1;
}

void UserMarks::MoveSelected(float lon, float lat)
{
    if (!HasSelection()) return;
    Points[size_t(Selected)] = {lon, lat};
    WriteGpx();
}

void UserMarks::RenameSelected(const std::wstring& name)
{
    if (!HasSelection()) return;
    Names[size_t(Selected)] = name;
    WriteGpx();
}

// 0 is also a real coordinate, so the value alone does not tell whether a mark is selected.
float UserMarks::GetSelectedLon() const { return HasSelection() ? Points[size_t(Selected)].lon : 0.0f; }
float UserMarks::GetSelectedLat() const { return HasSelection() ? Points[size_t(Selected)].lat : 0.0f; }
std::wstring UserMarks::GetSelectedName() const { return HasSelection() ? Names[size_t(Selected)] : std::wstring(); }

int UserMarks::HitTest(int x, int y, const Viewport& view)
{
    // The result goes straight into Selected, so a negative one, which NameAt takes as nothing
    // found, drops the selection.
    Selected = PointNear(Points, float(x), float(y), float(view.PixelsForSelection + view.Route.Thickness), view);
    return Selected;
}

std::wstring UserMarks::NameAt(float lat, float lon, const Viewport& view) const
{
    const int i = PointNear(Points, view.LonToX(lon), view.LatToY(lat), float(view.PixelsForSelection), view);
    return i < 0 ? std::wstring() : Names[size_t(i)];
}

void DrawMarkSymbol(RenderContext& rc, int type, float x, float y, const std::wstring& name, float type2Arm,
                    const gfx::Brush& brush)
{
    float arm = 0, width = 1;
    // Stays null for type 1, and that null is what ends the function after the cross.
    const gfx::TextFormat* format = nullptr;
    gfx::PointF at;
    switch (type) {
    case 1: arm = 3; break;
    case 2: arm = type2Arm; format = &rc.TextShell12; at = {x + 5, y}; break;
    case 3: arm = 10; width = 2; format = &rc.TextShell16Bold; at = {x + 3, y + 3}; break;
    default: return;
    }
    gfx::Canvas& target = rc.Target;
    target.DrawLine({x, y - arm}, {x, y + arm}, brush, width);
    target.DrawLine({x - arm, y}, {x + arm, y}, brush, width);
    if (!format || name.empty()) return;
    gfx::TextLayout layout;
    // When the layout cannot be created, the cross is already drawn and only the name is left out.
    if (!gfx::Succeeded(gfx::TextLayout::Create(name, *format, 100, 20, layout))) return;
    const gfx::TextMetrics m = layout.GetMetrics();
    layout.SetMaxWidth(m.width);
    layout.SetMaxHeight(m.height);
    layout.SetTextAlignment(gfx::TextAlignment::Leading);
    target.DrawTextLayout(at, layout, brush);
}

void UserMarks::Draw(RenderContext& rc, const Viewport& view) const
{
    if (!view.Marks.Show) return;
    gfx::Canvas& target = rc.Target;
    // The mode belongs to the shared target, so it is set back after the loop; otherwise later
    // drawing would be aliased too.
    target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    for (size_t i = 0; i < Points.size(); ++i) {
        float x = 0, y = 0;
        // The arm of 5 matters for type 2 only, as the other types have fixed arms.
        if (view.PointToScreen(Points[i], x, y)) DrawMarkSymbol(rc, view.Marks.Type, x, y, Names[i], 5, rc.Blue);
    }
    target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}
