/*
 * Carries the windows' choices into the grid and then into the settings file, checking ranges
 * first so that a refused call changes nothing.
 */
#include "dialogs/RepeaterSettings.h"

#include "core/TextConversions.h"
#include "render/RepeaterPanel.h"

std::vector<std::wstring> RepeaterTypeDescriptions()
{
    std::vector<std::wstring> texts;
    texts.reserve(RepeaterTypes.size());
    for (const RepeaterType& t : RepeaterTypes)
        texts.push_back(Utf8ToWide(t.description ? t.description : ""));
    return texts;
}

bool ApplyRepeaterCell(RepeaterPanel& grid, const IniFile& settings, int row, int column, int type,
                       std::uint32_t colour)
{
    if (row < 0 || row >= RepeaterPanel::kMaxRows || column < 0 || column >= RepeaterPanel::kMaxColumns)
        return false;
    // An unknown type, such as the -1 of an empty selection, becomes an empty cell instead of an
    // error.
    if (type < 0 || type >= kRepeaterTypeCount)
        type = RepeaterEmpty;
    grid.SetCell(row, column, type, colour);
    return grid.Save(settings);
}

bool ApplyRepeaterGrid(RepeaterPanel& grid, const IniFile& settings, const Viewport& view,
                       const RepeaterGridLayout& layout)
{
    if (layout.columns < 0 || layout.columns > RepeaterPanel::kMaxColumns || layout.rows < 0 ||
        layout.rows > RepeaterPanel::kMaxRows)
        return false;
    grid.SetColumnCount(layout.columns, view);
    grid.SetRowCount(layout.rows, view);
    grid.SetBackgroundColor(layout.background);
    // The first failed write skips the ones after it. The grid keeps the new values in memory
    // either way, and is laid out again even when false is returned.
    const bool written =
        grid.SaveColumnCount(settings) && grid.SaveRowCount(settings) && grid.SaveBackgroundColor(settings);
    grid.Layout(view);
    return written;
}
