/*
 * Maps a cursor kind to a stock cursor, puts it on the main window's map and remembers the kind.
 */
#include "platform/ui/Cursors.h"

#include "platform/ui/MainFrame.h"

#include <wx/cursor.h>

namespace ui {
namespace {

CursorKind current = CursorKind::Arrow;

wxStockCursor Stock(CursorKind kind)
{
    switch (kind) {
    case CursorKind::Hand: return wxCURSOR_HAND;
    case CursorKind::SizeAll: return wxCURSOR_SIZING;
    case CursorKind::SizeNWSE: return wxCURSOR_SIZENWSE;
    case CursorKind::SizeNESW: return wxCURSOR_SIZENESW;
    case CursorKind::SizeNS: return wxCURSOR_SIZENS;
    case CursorKind::SizeWE: return wxCURSOR_SIZEWE;
    case CursorKind::UpArrow: return wxCURSOR_POINT_LEFT;  // the toolkit has no up arrow
    case CursorKind::Arrow: break;
    }
    return wxCURSOR_ARROW;
}

} // namespace

void SetCursor(CursorKind kind)
{
    if (auto* frame = static_cast<MainFrame*>(MainFrameWindow()); frame && frame->Map()) {
        // An unchanged kind is skipped, except on a map that has no cursor of its own yet, as when
        // the kind was recorded below before the map existed.
        if (kind != current || frame->Map()->GetCursor().IsSameAs(wxNullCursor))
            frame->Map()->SetCursor(wxCursor(Stock(kind)));
    }
    current = kind;
}

CursorKind CurrentCursor() { return current; }

} // namespace ui
