#pragma once
// A picture of the window kept in a bitmap of the window's size whose
// columns and rows wrap round: a move of the view by whole pixels moves
// where the window's top-left pixel is kept instead of moving the pixels,
// and the strips it uncovers are drawn elsewhere and stored in their places.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <functional>

struct WrapOrigin {
    std::uint32_t x = 0, y = 0;  // where the window's top-left pixel is kept

    // The picture's content moved by (dx, dy) pixels (|dx|, |dy| below the size).
    void Move(int dx, int dy, gfx::SizeU size);
};

// The parts of the window's rectangle (pixels) that lie in one piece of
// the kept bitmap: fn(part, where its top-left pixel is kept).
void ForEachWrappedPart(gfx::RectU window, WrapOrigin origin, gfx::SizeU size,
                        const std::function<void(gfx::RectU, gfx::PointU)>& fn);

// Stores the window's rectangle of `drawn` (a picture at the window's own
// places, of the kept one's size) into the kept picture.
void StoreWrapped(gfx::Bitmap& kept, WrapOrigin origin, const gfx::Bitmap& drawn, gfx::RectU window);

// Puts the kept picture on the target's pixels of the window's rectangle:
// copied (an opaque picture over everything) or composed over them. The
// target must be drawing unrestricted (see Canvas::Unrestricted); its
// transform does not apply.
enum class WrappedPaint { Copy, Over };
// The rows go in bands on the drawing workers.
void PaintWrapped(gfx::Canvas& target, const gfx::Bitmap& kept, WrapOrigin origin, gfx::RectU window,
                  WrappedPaint how);

// Copies the rectangle of `source` to the same place in `into` (another
// bitmap of its size), its rows in bands on the drawing workers.
void CopyInBands(gfx::Bitmap& into, const gfx::Bitmap& source, gfx::RectU rect);

// Moves the kept picture's pixels so that the window's top-left pixel is
// the bitmap's, by way of `spare` (made as the kept one when it does not
// match); false without memory for it.
bool Unwrap(gfx::Bitmap& kept, WrapOrigin& origin, gfx::Bitmap& spare);
