/*
 * Turns a mouse position into a category index and keeps each category's picture state, reporting
 * changes as a bit mask. `hovered` is the only record of which picture to put back, so it is set
 * on each state change to hover.
 */
#include "options/CategoryButtons.h"

int CategoryAt(const std::array<PictureRect, OptionsCategoryCount>& rects, int x, int y)
{
    for (int k = 0; k < OptionsCategoryCount; ++k) {
        const PictureRect& r = rects[std::size_t(k)];
        // The far edges count too, so a width of 96 covers 97 positions; where rectangles touch,
        // the lower index wins.
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height)
            return k;
    }
    return -1;
}

namespace {

bool Valid(int k) { return k >= 0 && k < OptionsCategoryCount; }

unsigned Bit(int k) { return 1u << unsigned(k); }

// The hovered category back to normal when it shows its hover picture.
unsigned UndoHover(CategoryButtons& b)
{
    // A click may have made the hovered category selected since; the state test keeps that picture
    // from going back to normal.
    if (!Valid(b.hovered) || b.state[std::size_t(b.hovered)] != PictureHover)
        return 0;
    b.state[std::size_t(b.hovered)] = PictureNormal;
    return Bit(b.hovered);
}

} // namespace

unsigned HoverCategory(CategoryButtons& b, int k)
{
    if (!Valid(k)) {
        const unsigned changed = UndoHover(b);
        b.hovered = -1;
        return changed;
    }
    int& state = b.state[std::size_t(k)];
    if (state == PictureHover)
        return 0;
    unsigned changed = 0;
    if (b.hovered != k)
        changed = UndoHover(b);
    if (state == PictureNormal) {
        state = PictureHover;
        changed |= Bit(k);
    }
    b.hovered = k;
    return changed;
}

unsigned ClickCategory(CategoryButtons& b, int& current, int k, bool& switched)
{
    switched = false;
    if (!Valid(k) || b.state[std::size_t(k)] == PictureSelected) {
        if (Valid(k))
            current = k;
        return 0;
    }
    b.state[std::size_t(k)] = PictureSelected;
    unsigned changed = Bit(k);
    // Going from category 0 to 2 returns 4 | 1 = 5.
    if (Valid(current) && current != k) {
        b.state[std::size_t(current)] = PictureNormal;
        changed |= Bit(current);
    }
    current = k;
    switched = true;
    return changed;
}
