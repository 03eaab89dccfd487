#pragma once

// The toolkit's stock cursors over the map window. The mouse handlers set
// one on every move, as the system would reset it to the arrow first.
namespace ui {

enum class CursorKind {
    Arrow,
    Hand,
    SizeAll,   // four-way move
    SizeNWSE,  // diagonal north-west / south-east
    SizeNESW,  // diagonal north-east / south-west
    SizeNS,    // vertical
    SizeWE,    // horizontal
    UpArrow,
};

// Shown over the main window's map from now on (nothing without one).
void SetCursor(CursorKind kind);
// What was set last (tests read it without a display).
CursorKind CurrentCursor();

} // namespace ui
