/*
 * Holds the state of the drawing objects: style, icon, vertices and the values derived from the
 * vertices. Setters write both the object and ShapeDefaults, from which later objects start.
 * Vertex edits go through the virtual PointsChanged, so a multi-leg line recomputes its legs where
 * other kinds refresh only the box. Ranges, bearings and boxes are stored rather than worked out
 * on demand, and the drawing code reads them as they are, so code that moves a vertex has to
 * refresh them afterwards.
 */
#include "navobjects/Shape.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/NavMath.h"
#include "core/TextConversions.h"
#include "navobjects/XmlText.h"
#include "render/RenderContext.h"

#include <algorithm>

ShapeStyleDefaults ShapeDefaults;

// --- Style ---

void Shape::SetBorderColour(int colour) { ColorBorder = ShapeDefaults.ColorBorder = colour; }
void Shape::SetBackgroundColour(int colour) { ColorBackgrd = ShapeDefaults.ColorBackgrd = colour; }
void Shape::SetThickness(float thickness) { Thickness = ShapeDefaults.Thickness = std::max(thickness, 1.0f); }
void Shape::SetLineStyle(int style) { LineStyle = std::clamp(style, 0, 2); }
void Shape::SetOpacity(float opacity) { Opacity = ShapeDefaults.Opacity = opacity; }

// LineStyle is not among the defaults, so a new object starts solid. Radius and Unit are taken by
// the constructors of the kinds that have them.
void Shape::TakeDefaultStyle()
{
    ColorBorder = ShapeDefaults.ColorBorder;
    ColorBackgrd = ShapeDefaults.ColorBackgrd;
    Thickness = ShapeDefaults.Thickness;
    Opacity = ShapeDefaults.Opacity;
}

namespace {

bool LoadIcon(RenderContext& rc, const std::wstring& name, gfx::Bitmap& out)
{
    if (!IsBareFileName(name)) return false;  // never a path out of the icon folder
    return gfx::Succeeded(rc.LoadBitmapFromFile(MarksDataFolder / (WideToUtf8(name) + ".png"), 24, 24, out));
}

} // namespace

void Shape::SetNameBitmap(RenderContext& rc, const std::wstring& name)
{
    // The old icon goes first, but NameBitmap changes only on success or for "0 (No Icon)". After
    // a failed load the old name is still there, and the next draw that shows an icon loads it
    // again through LoadIconBitmap.
    IconBitmap.Reset();
    if (name == L"0 (No Icon)") NameBitmap.clear();
    gfx::Bitmap icon;
    if (LoadIcon(rc, name, icon)) {
        IconBitmap = std::move(icon);
        NameBitmap = name;
    }
}

// Does nothing when an icon is already held or no name is set. A failed load changes neither
// field, so a later call tries again.
void Shape::LoadIconBitmap(RenderContext& rc)
{
    if (IconBitmap || NameBitmap.empty()) return;
    gfx::Bitmap icon;
    if (LoadIcon(rc, NameBitmap, icon)) IconBitmap = std::move(icon);
}

// --- Vertices ---

void Shape::AppendPoint(LonLat point)
{
    Points.push_back(point);
    PointsChanged();
}

void Shape::DeleteSelectedVertex()
{
    if (SelectedVertex < 0 || SelectedVertex >= int(Points.size())) return;
    // SelectedVertex keeps its value and now means the following vertex. After deleting the last
    // of 3 vertices it is 2, equal to the new size: InsertAtSelectedVertex accepts that and
    // appends, while the other two edits refuse it.
    Points.erase(Points.begin() + SelectedVertex);
    PointsChanged();
}

void Shape::InsertAtSelectedVertex(LonLat point)
{
    if (SelectedVertex < 0 || SelectedVertex > int(Points.size())) return;
    Points.insert(Points.begin() + SelectedVertex, point);
    PointsChanged();
}

void Shape::InsertMidpointBeforeSelected()
{
    // Vertex 0 has no predecessor, hence the lower limit of 1. The new vertex takes the selected
    // index, so the selection ends up on the midpoint: between longitudes 10 and 20 it is the one
    // at 15.
    if (SelectedVertex < 1 || SelectedVertex >= int(Points.size())) return;
    const LonLat a = Points[size_t(SelectedVertex) - 1], b = Points[size_t(SelectedVertex)];
    Points.insert(Points.begin() + SelectedVertex, LonLat{(a.lon + b.lon) / 2.0f, (a.lat + b.lat) / 2.0f});
    PointsChanged();
}

void Shape::UpdateBoundingBox()
{
    if (Points.empty()) {
        Box = LatLonBox{};
        return;
    }
    float minLon = Points[0].lon, maxLon = minLon, minLat = Points[0].lat, maxLat = minLat;
    for (const LonLat& p : Points) {
        minLon = std::min(minLon, p.lon);
        maxLon = std::max(maxLon, p.lon);
        minLat = std::min(minLat, p.lat);
        maxLat = std::max(maxLat, p.lat);
    }
    // The order is south, west, north, east, as in ViewBox of the drawing code.
    Box.Set(minLat, minLon, maxLat, maxLon);
}

// Does not refresh Box. Text and Circle, which inherit the MoveTo that calls this, draw without
// consulting it.
void Shape::MoveFirstVertexTo(LonLat point)
{
    if (!Points.empty()) Points[0] = point;
}

void Shape::TranslateTo(LonLat point)
{
    if (Points.empty()) return;
    // The shift must be taken before vertex 0 is overwritten. Moving (10, 50) to (12, 51) gives 2
    // and 1, so a vertex at (11, 52) goes to (13, 53). Callers refresh the box or legs themselves.
    const float dlon = point.lon - Points[0].lon, dlat = point.lat - Points[0].lat;
    Points[0] = point;
    for (size_t i = 1; i < Points.size(); ++i) {
        Points[i].lon += dlon;
        Points[i].lat += dlat;
    }
}

// --- The kinds ---

Text::Text() : Shape(L"text", ShapeText)
{
    TakeDefaultStyle();
    bShowName = true;
}

Text::Text(LonLat position) : Shape(L"text", ShapeText)
{
    Points[0] = position;
    // Thickness is not taken here and stays at its initial 1; Text::Draw does not use it.
    ColorBorder = ShapeDefaults.ColorBorder;
    ColorBackgrd = ShapeDefaults.ColorBackgrd;
    Opacity = ShapeDefaults.Opacity;
    bShowName = true;
}

Circle::Circle() : Shape(L"circle", ShapeCircle)
{
    TakeDefaultStyle();
    Radius = ShapeDefaults.Radius;
    bShowName = true;
}

Circle::Circle(LonLat centre) : Circle()
{
    Points[0] = centre;
    // Circle() leaves Unit at 0, metres; only a circle made with a centre takes the remembered
    // unit.
    Unit = ShapeDefaults.Unit;
}

void Circle::SetRange(float metres) { Radius = ShapeDefaults.Radius = metres; }
void Circle::SetUnit(int unit) { Unit = ShapeDefaults.Unit = unit; }

Figure::Figure() : Shape(L"figure", ShapeFigure)
{
    TakeDefaultStyle();
    bShowName = true;
}

Figure::Figure(LonLat first) : Figure()
{
    Points[0] = first;
    // Figure::Draw skips figures whose box is out of view, so the box has to match the first
    // vertex from the start.
    UpdateBoundingBox();
}

void Figure::MoveTo(LonLat point)
{
    TranslateTo(point);
    UpdateBoundingBox();
}

RangeBearingLine::RangeBearingLine() : Shape(L"rbl", ShapeRbl)
{
    TakeDefaultStyle();
    Unit = ShapeDefaults.Unit;
    bShowName = true;
}

RangeBearingLine::RangeBearingLine(LonLat origin) : RangeBearingLine() { Points[0] = origin; }

void RangeBearingLine::ComputeRangeBearing()
{
    // Without an end the previous Range and Bearing stay, which lets SetRange keep a range before
    // the end is placed.
    if (Points.size() < 2) return;
    const LonLat a = Points[0], b = Points[1];
    Range = GreatCircleDistance(a.lon, a.lat, b.lon, b.lat);
    Bearing = InitialBearing(a.lon, a.lat, b.lon, b.lat);
}

void RangeBearingLine::SetOrigin(LonLat point)
{
    if (Points.empty())
        Points.push_back(point);
    else
        Points[0] = point;
    UpdateBoundingBox();
    ComputeRangeBearing();
    bLocked = false;
}

void RangeBearingLine::SetEnd(LonLat point)
{
    if (Points.size() >= 2)
        Points[1] = point;
    else if (Points.size() == 1)
        Points.push_back(point);
    else
        return;
    UpdateBoundingBox();
    ComputeRangeBearing();
    bLocked = false;
}

void RangeBearingLine::SetRange(float metres)
{
    Range = metres;
    if (Points.size() < 2) return;
    // RhumbDestination is given the bearing in radians, while Bearing is held in degrees.
    // ComputeRangeBearing is not called afterwards, so Range stays exactly the value given and
    // Bearing is unchanged.
    RhumbDestination(Points[0].lon, Points[0].lat, Bearing * nav::DegToRad, metres, Points[1].lon, Points[1].lat);
    UpdateBoundingBox();
}

void RangeBearingLine::SetUnit(int unit)
{
    Unit = ShapeDefaults.Unit = unit;
    UpdateBoundingBox();
}

void RangeBearingLine::MoveTo(LonLat point)
{
    if (Points.empty()) return;
    if (Points.size() >= 2) {
        const float dlon = point.lon - Points[0].lon, dlat = point.lat - Points[0].lat;
        Points[1].lon += dlon;
        Points[1].lat += dlat;
    }
    Points[0] = point;
    // An equal shift in degrees does not keep the length: one degree of longitude at latitude 60
    // is about half as long as at the equator. So range and bearing are computed anew from the
    // moved ends.
    ComputeRangeBearing();
    bLocked = false;
    UpdateBoundingBox();
}

MultiRangeBearingLine::MultiRangeBearingLine() : Shape(L"multirbl", ShapeMultiRbl)
{
    TakeDefaultStyle();
    bClosed = false;
    bShowName = true;
}

MultiRangeBearingLine::MultiRangeBearingLine(LonLat first) : MultiRangeBearingLine()
{
    Points[0] = first;
    UpdateLegs();
}

void MultiRangeBearingLine::UpdateLegs()
{
    LegDistances.clear();
    LegBearings.clear();
    // n vertices give n - 1 legs, and both lists grow together, so one index serves both. Writing
    // i + 1 on the left avoids size() - 1 wrapping round when there are no vertices.
    for (size_t i = 0; i + 1 < Points.size(); ++i) {
        const LonLat a = Points[i], b = Points[i + 1];
        LegDistances.push_back(GreatCircleDistance(a.lon, a.lat, b.lon, b.lat));
        LegBearings.push_back(InitialBearing(a.lon, a.lat, b.lon, b.lat));
    }
    UpdateBoundingBox();
}

void MultiRangeBearingLine::MoveTo(LonLat point)
{
    TranslateTo(point);
    UpdateLegs();
}

ElectronicBearingLine::ElectronicBearingLine() : Shape(L"erbl", ShapeErbl)
{
    TakeDefaultStyle();
    bShowName = true;
    Points.push_back(LonLat{});  // target and origin
}

ElectronicBearingLine::ElectronicBearingLine(LonLat origin, LonLat target) : ElectronicBearingLine()
{
    // The parameters come origin first, but the target is stored at index 0, so that the inherited
    // MoveTo moves the free end.
    Points[0] = target;
    Points[1] = origin;
    ComputeRangeBearing();
}

void ElectronicBearingLine::ComputeRangeBearing()
{
    if (Points.size() < 2) return;
    const LonLat o = Points[1], t = Points[0];
    Range = GreatCircleDistance(o.lon, o.lat, t.lon, t.lat);
    Bearing = InitialBearing(o.lon, o.lat, t.lon, t.lat);
}

void ElectronicBearingLine::SetOrigin(LonLat boat)
{
    // Missing vertices are filled with the boat's position, so an empty line becomes one of zero
    // length. Unlike SetTarget, this leaves bLocked alone.
    if (Points.size() < 2) Points.resize(2, boat);
    Points[1] = boat;
    ComputeRangeBearing();
}

void ElectronicBearingLine::SetTarget(LonLat point)
{
    if (Points.empty()) Points.push_back(point);
    Points[0] = point;
    ComputeRangeBearing();
    bLocked = false;
}

std::wstring RangeLabelText(double metres)
{
    // Exactly 1000 still reads "1000 m", and 1852 reads "1.00 NM".
    const std::string text = metres > 1000.0 ? FixedText(metres / 1852.0, 2) + " NM" : FixedText(metres, 0) + " m";
    return std::wstring(text.begin(), text.end());
}

std::wstring BearingLabelText(double degrees)
{
    const std::string text = FixedText(degrees, 1);
    // The number is plain ASCII and can be widened character by character. The degree sign is not,
    // so it is added as a wide literal.
    return std::wstring(text.begin(), text.end()) + L" \u00B0";
}
