// The bulletin on the map: isobars (when told) under the fronts and
// troughs, then the centres with their letter and pressure.
#include "downloads/IACFleetCode.h"
#include "downloads/IacFleetSymbols.h"
#include "downloads/IacFleetTables.h"

#include "core/Viewport.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Cheap rejection of the whole bulletin, made before any key is built, from the one box around
// every decoded point.
bool ExtentMeetsView(const IACFleetCode& code, const Viewport& view)
{
    // The cleared box has west 999.9 and east -999.9, so an inverted box means that no point has
    // widened it.
    if (code.west > code.east || code.south > code.north)
        return false;
    if (code.south > view.North || code.north < view.South)
        return false;
    // Chains are unwrapped over 180, so the box may lie a whole turn away from the view. A box of
    // 170 to 190 meets a view of -180 to -150 only with the shift of -360, as -190 to -170.
    for (float shift : {0.0f, 360.0f, -360.0f})
        if (code.west + shift <= view.East && code.east + shift >= view.West)
            return true;
    return false;
}

// The point is the centre of the label's box, and the text is centred in it both ways, so callers
// place a label without measuring it.
void DrawLabel(RenderContext& rc, const std::wstring& text, gfx::PointF at, const gfx::TextFormat& format,
               const gfx::Brush& brush, float width, float height, bool boxed)
{
    const gfx::RectF box{at.x - width / 2, at.y - height / 2, at.x + width / 2, at.y + height / 2};
    if (boxed)
        rc.Target.FillRectangle(box, rc.White);
    // The caller's format is shared by other drawing, so the alignment is set on a copy.
    gfx::TextFormat centred = format;
    centred.SetTextAlignment(gfx::TextAlignment::Center);
    centred.SetParagraphAlignment(gfx::ParagraphAlignment::Center);
    rc.Target.DrawText(text, centred, box, brush);
}

void DrawIsobar(RenderContext& rc, const Viewport& view, const IacIsobar& isobar)
{
    if (!ChainMeetsView(view, isobar.points))
        return;
    const std::vector<gfx::PointF> line = ChainToScreen(view, isobar.points);
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::WindsColorIsobars);
    rc.Target.DrawPolyline(line, brush, 1.5f);
    // The middle vertex by index, not by length: of 5 points, the one at index 2. The line cannot
    // be empty here, because ChainMeetsView returns false for an empty chain.
    const gfx::PointF middle = line[line.size() / 2];
    // The white box goes over the line already drawn, so the figures do not have the isobar
    // running through them.
    DrawLabel(rc, std::to_wstring(isobar.pressure), middle, rc.TextShell10, brush, 30, 14, true);
}

// A front whose type has no row in the table is left out altogether, line and marks. The line is
// drawn first and the marks are then set along it in window coordinates.
void DrawFront(RenderContext& rc, const Viewport& view, const IacFront& front)
{
    const IacFrontType* type = FindIacFrontType(front.type);
    if (!type || !ChainMeetsView(view, front.points))
        return;
    const std::vector<gfx::PointF> line = ChainToScreen(view, front.points);
    // Black stays for the types without marks, which are drawn as a dotted line.
    const gfx::Brush* colour = &rc.Black;
    switch (type->marks) {
    case IacFrontMarks::Warm: colour = &rc.Red; break;
    case IacFrontMarks::Cold: colour = &rc.Blue; break;
    case IacFrontMarks::Occlusion: colour = &rc.Purple; break;
    case IacFrontMarks::QuasiStationary: colour = &rc.Blue; break;
    case IacFrontMarks::None: break;
    }
    rc.Target.DrawPolyline(line, *colour, 2.0f, type->marks == IacFrontMarks::None ? rc.StrokeDot : gfx::StrokeStyle{});
    // One shape per colour: the marks of a front filled (or, aloft,
    // outlined) at once.
    gfx::PathGeometry shapes[2];
    // Triangles go to shape 0 and half discs to shape 1, because the quasi-stationary front needs
    // a colour for each.
    for (const IacFrontMark& mark : FrontMarks(line, type->marks)) {
        gfx::PathGeometry& shape = shapes[mark.shape == IacMarkShape::Triangle ? 0 : 1];
        // Taking the first point is valid because FrontMarks gives a triangle 3 points and a half
        // disc 13.
        shape.BeginFigure(mark.outline.front());
        shape.AddLines(std::span(mark.outline).subspan(1));
        shape.EndFigure(gfx::FigureEnd::Closed);
    }
    for (int k = 0; k < 2; ++k) {
        // The quasi-stationary front's triangles blue and half discs red.
        const gfx::Brush& brush =
            type->marks == IacFrontMarks::QuasiStationary ? (k == 0 ? rc.Blue : rc.Red) : *colour;
        // Warm fronts fill only shape 1 and cold fronts only shape 0. A line too short for a mark
        // leaves both empty.
        if (shapes[k].IsEmpty())
            continue;
        if (type->aloft)
            rc.Target.DrawGeometry(shapes[k], brush, 1.5f);
        else
            rc.Target.FillGeometry(shapes[k], brush);
    }
}

// The shape from the table selects one of three drawings: a line along the axis, the storm symbol,
// or a letter. The last two use only the first point.
void DrawSystem(RenderContext& rc, const Viewport& view, const IacPressureSystem& system)
{
    const IacPressureSystemType* type = FindIacPressureSystemType(system.type);
    if (!type || system.points.empty())
        return;
    if (type->shape == IacSystemShape::Line) {
        if (!ChainMeetsView(view, system.points))
            return;
        const std::vector<gfx::PointF> line = ChainToScreen(view, system.points);
        // Troughs dashed, ridges dotted.
        rc.Target.DrawPolyline(line, rc.Black, 2.0f, system.type == 3 ? rc.StrokeDash : rc.StrokeDot);
        // Lines end here, so the pressure of a trough or ridge is not written on the map.
        return;
    }
    float x = 0, y = 0;
    if (!view.PointToScreen(system.points.front(), x, y))
        return;
    // A missing pressure is -1 and gives an empty label; the symbol itself is still drawn.
    const std::wstring pressure = system.pressure < 0 ? L"" : std::to_wstring(system.pressure);
    if (type->shape == IacSystemShape::TropicalStorm) {
        rc.Target.FillEllipse({{x, y}, 5, 5}, rc.Red);
        for (const auto& hook : TropicalStormHooks({x, y}, 5))
            rc.Target.DrawPolyline(hook, rc.Red, 2.5f);
        DrawLabel(rc, pressure, {x, y + 22}, rc.TextShell11, rc.Red, 40, 14, false);
        return;
    }
    // Lines and storms, whose letter is empty, have returned by now. W, U and C come out black.
    const gfx::Brush& brush = type->letter[0] == 'H' ? rc.Blue : type->letter[0] == 'L' ? rc.Red : rc.Black;
    DrawLabel(rc, std::wstring(1, wchar_t(type->letter[0])), {x, y}, rc.TextShell22Bold, brush, 30, 28, false);
    // The letter's box is 28 high and reaches y + 14; this one is 14 high about y + 22 and starts
    // at y + 15, so the two do not overlap.
    DrawLabel(rc, pressure, {x, y + 22}, rc.TextShell11, brush, 40, 14, false);
}

}  // namespace

namespace {

// The count goes in before the points, so that moving a point from the end of one chain to the
// start of the next changes what is added.
void AddChain(PictureKey& key, const std::vector<LonLat>& points)
{
    key.Add(points.size());
    for (const LonLat& p : points)
        key.Add(p);
}

void AddFormat(PictureKey& key, const gfx::TextFormat& format)
{
    key.Add(format.NativeFont());
    key.Add(format.Size());
    key.Add(format.Weight());
    key.Add(std::hash<std::string>()(format.Family()));
}

}  // namespace

// Builds a key from the view, the colours, the formats and the bulletin, and hands it to picture_
// with the drawing itself. Whatever the Draw functions above come to read must be added to the key
// as well, or a change in it would not bring a new picture.
void IACFleetCode::Draw(RenderContext& rc, const Viewport& view, bool drawIsobars) const
{
    if (!held_ || !ExtentMeetsView(*this, view))
        return;
    // Everything the picture is drawn from besides the target.
    PictureKey key;
    for (double d : {view.Zoom, view.TransX, view.TransY})
        key.Add(d);
    for (float f : {view.North, view.South, view.West, view.East, view.DpiX, view.DpiY})
        key.Add(f);
    key.Add(view.ClientWidth);
    key.Add(view.ClientHeight);
    key.Add(drawIsobars);
    for (const gfx::Brush* b : {&rc.White, &rc.Black, &rc.Red, &rc.Blue, &rc.Purple,
                                &rc.Theme(ThemeSlotId::WindsColorIsobars)})
        key.AddBrush(*b);
    for (const gfx::TextFormat* f : {&rc.TextShell10, &rc.TextShell11, &rc.TextShell22Bold})
        AddFormat(key, *f);
    for (const gfx::StrokeStyle* s : {&rc.StrokeDot, &rc.StrokeDash})
        key.Add(s->Properties().dashes.size());
    // Isobars count only when they are drawn, so hidden ones do not affect the key.
    if (drawIsobars)
        for (const IacIsobar& isobar : isobars) {
            key.Add(isobar.pressure);
            AddChain(key, isobar.points);
        }
    // Intensity and character are left out because DrawFront does not read them.
    for (const IacFront& front : fronts) {
        key.Add(front.type);
        AddChain(key, front.points);
    }
    for (const IacPressureSystem& system : systems) {
        key.Add(system.type);
        key.Add(system.pressure);
        AddChain(key, system.points);
    }
    // The order sets what covers what: a later symbol is painted over an earlier one, so centres
    // and their pressures stay readable on top of fronts and isobars.
    picture_.Draw(rc, key.Value(), [&](RenderContext& target) {
        if (drawIsobars)
            for (const IacIsobar& isobar : isobars)
                DrawIsobar(target, view, isobar);
        for (const IacFront& front : fronts)
            DrawFront(target, view, front);
        for (const IacPressureSystem& system : systems)
            DrawSystem(target, view, system);
    });
}
