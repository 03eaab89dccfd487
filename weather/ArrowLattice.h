#pragma once
// The lattice of the wind symbols, which also places the value labels and
// the wave arrows: x = 0, S, 2S, ... while x < Width + L, rows y the same
// against Height + L. A spacing below 1 pixel is taken as 1.

#include "core/Viewport.h"

#include <algorithm>

template <class Visit>
void ForEachLatticeNode(const Viewport& view, Visit visit)
{
    const int S = std::max(1, view.Winds.SpaceBetweenArrows);
    const double L = view.Winds.LengthArrow;
    const double width = view.WidthDips() + L, height = view.HeightDips() + L;
    for (int y = 0; y < height; y += S)
        for (int x = 0; x < width; x += S)
            visit(float(x), float(y));
}
