/*
 * Finds the highs and lows of the pressure field and draws them as circles on the map.
 * DrawPressureCentres has PressureTable select the time step and sample the pressure at that
 * step's grid nodes. A centre's row and column are therefore grid indices, which turn back into a
 * longitude and latitude for drawing.
 */
#include "weather/PressureCentres.h"

#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "weather/WindGrib.h"

#include <algorithm>
#include <cmath>

std::vector<PressureCentre> FindPressureCentres(const std::vector<std::vector<double>>& t)
{
    std::vector<PressureCentre> centres;
    const size_t rows = t.size();
    if (rows < 3 || t[0].size() < 3)
        return centres;
    const size_t columns = t[0].size();
    for (size_t i = 1; i + 1 < rows; ++i) {
        // Rows may be shorter than the first; a node next to such a row is skipped, as reading its
        // neighbours would run past the row's end.
        if (t[i - 1].size() < columns || t[i].size() < columns || t[i + 1].size() < columns)
            continue;
        for (size_t j = 1; j + 1 < columns; ++j) {
            const double v = t[i][j];
            if (std::isnan(v))
                continue;
            // A neighbour can only clear these. An equal one clears both, so a flat area gives no
            // centre.
            bool high = true, low = true;
            for (size_t r = i - 1; r <= i + 1; ++r)
                for (size_t c = j - 1; c <= j + 1; ++c) {
                    if ((r == i && c == j) || std::isnan(t[r][c]))
                        continue;
                    high = high && v > t[r][c];
                    low = low && v < t[r][c];
                }
            if (high)
                centres.push_back({int32_t(j), int32_t(i), v, 1});
            else if (low)
                centres.push_back({int32_t(j), int32_t(i), v, 2});
        }
    }
    return centres;
}

double PressureCentreRadius(const PressureCentre& c)
{
    // A high of 1033.2 gives 20 x 0.3 + 3 = 9, and so does a low of 993.2. A high of 1000 would
    // give -0.96 and is raised to 1.
    const double r = (c.kind == 1 ? c.value - 1013.2 : 1013.2 - c.value) * 0.3 + 3.0;
    return std::max(1.0, r);
}

bool WindGrib::PressureTable(double time, std::vector<std::vector<double>>& table)
{
    table.clear();
    const int step = TimeStepIndex(time);
    if (!flags[kPressure] || step < 0)
        return false;
    SelectTimeStep(step);
    const GribGrid grid = steps[size_t(step)].grid;
    // Nodes where PressureAt fails stay NaN, which FindPressureCentres passes over.
    table.assign(size_t(grid.ny), std::vector<double>(size_t(grid.nx), std::nan("")));
    for (int i = 0; i < grid.ny; ++i)
        for (int j = 0; j < grid.nx; ++j) {
            double p = 0;
            if (PressureAt(float(grid.LongitudeOf(j)), float(grid.LatitudeOf(i)), time, p))
                table[size_t(i)][size_t(j)] = p;
        }
    return true;
}

void WindGrib::DrawPressureCentres(RenderContext& rc, const Viewport& view, double time)
{
    std::vector<std::vector<double>> table;
    if (!PressureTable(time, table))
        return;
    // This must be the grid the table was sampled on, hence the step PressureTable has just
    // selected.
    const GribGrid& grid = steps[size_t(selectedStep)].grid;
    for (const PressureCentre& c : FindPressureCentres(table)) {
        const float lon = float(grid.LongitudeOf(c.column)), lat = float(grid.LatitudeOf(c.row));
        const float r = float(PressureCentreRadius(c));
        rc.Target.DrawEllipse({{view.LonToX(lon), view.LatToY(lat)}, r, r}, c.kind == 1 ? rc.Red : rc.Blue, 2.0f);
    }
}
