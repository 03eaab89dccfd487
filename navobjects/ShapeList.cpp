/*
 * Keeps the drawing objects in one vector and sends the user's edits to whichever of them is
 * selected. A hit test turns object points into screen positions and leaves its result in
 * SelectedIndex and the object's SelectedVertex. The edits start from those two values, so a pick
 * or an Add has to come first. The typed edits go through SelectedOf, which gives null both
 * without a selection and for an object of another kind. Boat positions take a separate path that
 * ignores the selection.
 */
#include "navobjects/ShapeList.h"

#include "core/Viewport.h"

std::unique_ptr<ShapeList> DrawingObjects;

ShapeList::ShapeList(const std::filesystem::path& path) : FilePath(path) { LoadFailed = !Load(); }

void ShapeList::Add(std::unique_ptr<Shape> shape)
{
    if (!shape) return;
    Shapes.push_back(std::move(shape));
    // push_back put the new object last, so its index is the new size less one: the third object
    // gets 2.
    SelectedIndex = int(Shapes.size()) - 1;
}

void ShapeList::DeleteSelected()
{
    if (!Selected()) return;
    Shapes.erase(Shapes.begin() + SelectedIndex);
    // Left as it was, the index would name the object that moved down into the gap, or lie past
    // the end.
    SelectedIndex = -1;
}

Shape* ShapeList::Selected() const
{
    // Shapes and SelectedIndex are public and can change separately, so the index is checked
    // against the current size on every use.
    return SelectedIndex >= 0 && SelectedIndex < int(Shapes.size()) ? Shapes[size_t(SelectedIndex)].get() : nullptr;
}

template <class T>
T* ShapeList::SelectedOf(int type) const
{
    Shape* s = Selected();
    // static_cast makes no check at run time; the TypeNumber comparison is what makes it valid, so
    // a caller must pass the type number that belongs to T.
    return s && s->TypeNumber == type ? static_cast<T*>(s) : nullptr;
}

int ShapeList::GetSelectedType() const
{
    const Shape* s = Selected();
    return s ? s->TypeNumber : 0;
}

bool ShapeList::IsSelectedLocked() const
{
    const Shape* s = Selected();
    return s && s->bLocked;
}

Figure* ShapeList::GetSelectedFigure() const
{
    Figure* f = SelectedOf<Figure>(ShapeFigure);
    return f && f->SelectedVertex != -1 ? f : nullptr;
}

MultiRangeBearingLine* ShapeList::GetSelectedMultiRbl() const
{
    MultiRangeBearingLine* m = SelectedOf<MultiRangeBearingLine>(ShapeMultiRbl);
    return m && m->SelectedVertex != -1 ? m : nullptr;
}

RangeBearingLine* ShapeList::GetSelectedRbl() const { return SelectedOf<RangeBearingLine>(ShapeRbl); }

// Takes the first object in creation order with a point in the pick box, and its lowest such
// vertex. The old selection is dropped even when nothing is hit. An onlyType of 0 admits every
// kind.
bool ShapeList::HitTest(int x, int y, const Viewport& view, int onlyType, bool originOnly)
{
    const float t = float(view.PixelsForSelection);
    const float px = float(x), py = float(y);
    SelectedIndex = -1;
    for (size_t i = 0; i < Shapes.size(); ++i) {
        Shape& s = *Shapes[i];
        if (onlyType && s.TypeNumber != onlyType) continue;
        if (!originOnly) s.SelectedVertex = -1;
        // The minimum gives 0 for an object without points, so Points[0] is never read there.
        const size_t count = originOnly ? std::min<size_t>(1, s.Points.size()) : s.Points.size();
        for (size_t v = 0; v < count; ++v) {
            const float sx = view.LonToX(s.Points[v].lon), sy = view.LatToY(s.Points[v].lat);
            // Strict comparisons leave the border out: with px 100 and t 5, an sx of 95 or 105
            // misses and 96 can hit.
            if (px - t < sx && sx < px + t && py - t < sy && sy < py + t) {
                SelectedIndex = int(i);
                if (!originOnly) s.SelectedVertex = int(v);
                return true;
            }
        }
    }
    return false;
}

bool ShapeList::HitTestVertex(int x, int y, const Viewport& view) { return HitTest(x, y, view, 0, false); }
bool ShapeList::HitTestFigureVertex(int x, int y, const Viewport& view) { return HitTest(x, y, view, ShapeFigure, false); }
bool ShapeList::HitTestMultiRblVertex(int x, int y, const Viewport& view)
{
    return HitTest(x, y, view, ShapeMultiRbl, false);
}
bool ShapeList::HitTestOrigin(int x, int y, const Viewport& view) { return HitTest(x, y, view, 0, true); }

void ShapeList::AppendPointToSelectedFigure(LonLat point)
{
    if (auto* f = SelectedOf<Figure>(ShapeFigure)) f->AppendPoint(point);
}

void ShapeList::AppendPointToSelectedMultiRbl(LonLat point)
{
    if (auto* m = SelectedOf<MultiRangeBearingLine>(ShapeMultiRbl)) m->AppendPoint(point);
}

void ShapeList::DeleteSelectedFigureVertex()
{
    if (auto* f = SelectedOf<Figure>(ShapeFigure)) f->DeleteSelectedVertex();
}

void ShapeList::DeleteSelectedMultiRblVertex()
{
    if (auto* m = SelectedOf<MultiRangeBearingLine>(ShapeMultiRbl)) m->DeleteSelectedVertex();
}

namespace {

// The picked vertex replaced by the point; nothing without a picked vertex.
void ReplacePickedVertex(Shape& s, LonLat point)
{
    if (s.SelectedVertex < 0 || s.SelectedVertex >= int(s.Points.size())) return;
    s.DeleteSelectedVertex();
    s.InsertAtSelectedVertex(point);
}

} // namespace

void ShapeList::MoveSelectedFigureVertex(LonLat point)
{
    auto* f = SelectedOf<Figure>(ShapeFigure);
    if (f && !f->bLocked) ReplacePickedVertex(*f, point);
}

void ShapeList::MoveSelectedMultiRblVertex(LonLat point)
{
    auto* m = SelectedOf<MultiRangeBearingLine>(ShapeMultiRbl);
    if (m && !m->bLocked) ReplacePickedVertex(*m, point);
}

void ShapeList::MoveSelectedRblPoint(LonLat point)
{
    auto* r = SelectedOf<RangeBearingLine>(ShapeRbl);
    if (!r || r->bLocked) return;
    // Vertex 0 is the origin; any other value, including -1 for no picked vertex, moves the end.
    if (r->SelectedVertex == 0)
        r->SetOrigin(point);
    else
        r->SetEnd(point);
}

void ShapeList::MoveSelectedErblTarget(LonLat point)
{
    auto* e = SelectedOf<ElectronicBearingLine>(ShapeErbl);
    if (e && !e->bLocked) e->SetTarget(point);
}

void ShapeList::MoveSelected(LonLat point)
{
    if (Shape* s = Selected()) s->MoveTo(point);
}

void ShapeList::LockAll()
{
    for (auto& s : Shapes) s->bLocked = true;
}

void ShapeList::UnlockAll()
{
    for (auto& s : Shapes) s->bLocked = false;
}

void ShapeList::UpdateErblOrigins(LonLat boat)
{
    // The type test makes the cast valid. bLocked is not consulted, so a locked line is given the
    // new origin too.
    for (auto& s : Shapes)
        if (s->TypeNumber == ShapeErbl) static_cast<ElectronicBearingLine&>(*s).SetOrigin(boat);
}

void PostErblOrigins(const ShapeList::Poster& post, LonLat boat)
{
    // The position is captured by value, since a posted call may run after this function has
    // returned. DrawingObjects is tested when the lambda runs, not when it is posted.
    auto update = [boat] {
        if (DrawingObjects) DrawingObjects->UpdateErblOrigins(boat);
    };
    if (post)
        post(update);
    else
        update();
}

void ShapeList::Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs)
{
    for (size_t i = 0; i < Shapes.size(); ++i) {
        Shape& s = *Shapes[i];
        // With marks hidden, an electronic bearing line is drawn as unselected even when it is the
        // selected object.
        if (view.Marks.Show)
            s.Draw(rc, view, inputs, int(i) == SelectedIndex);
        else if (s.TypeNumber == ShapeErbl)
            s.Draw(rc, view, inputs, false);
    }
}
