/*
 * Gathers the colours of the grid's current cells row by row, repeats included, and returns what
 * the platform's colour dialog makes of them.
 */
#include "dialogs/RepeaterColour.h"

#include "platform/ui/ColourDialog.h"
#include "render/RepeaterPanel.h"

#include <vector>

bool PickRepeaterColor(std::uint32_t& colour)
{
    std::vector<ui::ColourRef> cells;
    for (int row = 0; row < RepeaterGrid.GetRowCount(); ++row)
        for (int column = 0; column < RepeaterGrid.GetColumnCount(); ++column)
            cells.push_back(RepeaterGrid.GetCellColor(row, column));
    return ui::PickRepeaterColor(colour, cells);
}
