#pragma once
#include "options/OptionsState.h"

#include <array>

// Hover and click on the six category pictures. The pictures send nothing:
// the dialog hit-tests its own mouse messages against their rectangles.
// Each operation returns the set of categories whose picture changed, as
// bits (1 << category), for the dialog to draw again.

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The category whose rectangle holds the point, edges included; -1 when
// none does.
int CategoryAt(const std::array<PictureRect, OptionsCategoryCount>& rects, int x, int y);

// The mouse moved over category k (-1: outside the six). A normal picture
// becomes the hover one and the previous hover goes back to normal; the
// selected picture never changes.
unsigned HoverCategory(CategoryButtons& buttons, int k);

// The left button went down on category k (-1: outside, nothing happens).
// An unselected category becomes selected and the current one (`current`,
// OptionsCategory) normal; `current` becomes k. `switched` tells whether
// another category is to be shown.
unsigned ClickCategory(CategoryButtons& buttons, int& current, int k, bool& switched);
