#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IniFile;
class RepeaterPanel;
struct Viewport;

// What the two repeater windows change in the grid and Config.ini.

// The quantities a cell can show, in RepeaterTypes order: the type of
// choice i is RepeaterTypes[i].id.
std::vector<std::wstring> RepeaterTypeDescriptions();

// The repeater window of one cell (620): its type and colour, then every
// cell's section written. False when the cell is outside the grid's 16 x 4
// or the file could not be written.
bool ApplyRepeaterCell(RepeaterPanel& grid, const IniFile& settings, int row, int column, int type,
                       std::uint32_t colour);

// The Repeaters window (621): the grid's columns (0 to 4), rows (0 to 16)
// and background, each written to section Repeaters at once, then the grid
// laid out. Counts outside their range are refused (false, nothing changed).
struct RepeaterGridLayout {
    int columns = 1;
    int rows = 2;
    std::uint32_t background = 0;
};
bool ApplyRepeaterGrid(RepeaterPanel& grid, const IniFile& settings, const Viewport& view,
                       const RepeaterGridLayout& layout);
