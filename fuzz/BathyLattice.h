#pragma once
// What a bathymetry grid that read must hold, then its depths asked on a
// 9 x 9 lattice over its box and a cell beyond each edge.
#include "charts/BathyGrid.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

inline void CheckAndAskDepths(const BathyGrid& grid)
{
    FUZZ_CHECK(grid.loaded && grid.cells.size() == std::size_t(grid.ncols) * std::size_t(grid.nrows));
    const double west = grid.xllcorner - grid.cellsize, south = grid.yllcorner - grid.cellsize;
    const double width = (double(grid.ncols) + 2) * grid.cellsize, height = (double(grid.nrows) + 2) * grid.cellsize;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            float value = 0;
            grid.GetDepthAt(float(west + width * i / 8), float(south + height * j / 8), value);
        }
}

}  // namespace fuzz
