/*
 * Reads, edits and writes a table of sail names over true wind angle and speed, kept as
 * tab-separated text with the sail names on the first line and the grid rows below it. Both ways
 * of loading set the path first and then run LoadSail, which rebuilds configs, colours, grid and
 * axes from that path. Lookups and edits turn an angle and a speed into a cell through CellOf, so
 * they share one set of limits. Save writes the whole grid in the layout that LoadSail reads.
 */
#include "routing/SailSet.h"

#include "core/FileUtilities.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "core/TextConversions.h"

namespace {

constexpr std::uint32_t Palette[20] = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x2A2AA5, 0x00A5FF, 0xCBC0FF, 0xEE82EE,
    0xD0E040, 0x7280FA, 0xFAE6E6, 0x008080, 0x800000, 0x000080, 0x228B22, 0xFFFFFF, 0x000000, 0x808080,
};

// A tab ends a piece, so a tab at the end of the line adds no empty piece after it, while "a", two
// tabs and "b" give three pieces with an empty one in the middle. Save relies on this: it puts a
// tab after each of the 32 cells, and the line splits into 32 again. An empty line gives no
// pieces.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < line.size()) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            pieces.push_back(line.substr(start));
            break;
        }
        pieces.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return pieces;
}

}  // namespace

SailSet::SailSet(const std::filesystem::path& where, bool& ok)
{
    InitEmpty();
    SetPath(where);
    ok = LoadSail();
}

void SailSet::InitEmpty()
{
    name.clear();
    fileName.clear();
    path.clear();
    folder.clear();
    configs.clear();
    colours.clear();
    grid.clear();
    angleAxis.clear();
    windAxis.clear();
    // The colour choice in LoadSail and AddSail divides by palette.size(), so the palette must be
    // filled before either runs.
    palette.assign(std::begin(Palette), std::end(Palette));
}

void SailSet::SetPath(const std::filesystem::path& where)
{
    path = where;
    folder = where.parent_path();
    fileName = where.filename().string();
    // The last dot counts: "a.b.sail" gives the name "a.b", and a file name without a dot is taken
    // whole.
    const size_t dot = fileName.rfind('.');
    name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

void SailSet::SetAxes()
{
    // The loops give 36 angles (0 to 175) and 32 speeds (4 to 35), one for each row and column of
    // the grid. The largest values, 180 and 36, are the upper ends of the last bands and not
    // entries of the axes.
    angleAxis.clear();
    for (int a = 0; a < 180; a += 5) angleAxis.push_back(a);
    windAxis.clear();
    for (int w = 4; w <= 35; ++w) windAxis.push_back(w);
    lastAngleIndex = 35, smallestAngle = 0, largestAngle = 180;
    lastWindIndex = 31, smallestWind = 4, largestWind = 36;
}

bool SailSet::LoadFromFile(const std::filesystem::path& where)
{
    SetPath(where);
    return LoadSail();
}

bool SailSet::LoadSail()
{
    grid.clear();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // A file that does not open leaves the line empty, so there are no names and no rows, and the
    // load still returns true.
    if (in) std::getline(in, line);
    // getline leaves the carriage return of a CRLF line in place, and it would become part of the
    // last name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A first line starting with "TWA" marks a file of another kind; it is refused before configs
    // and colours change, though the grid is already empty.
    if (line.size() > 2 && line.compare(0, 3, "TWA") == 0) return false;

    configs.clear();
    const auto names = SplitTabs(line);
    for (size_t i = 0; i < names.size(); ++i) {
        // Colours go by position and start again after the last palette entry: with 20 entries,
        // the sail at index 20 has the colour of index 0.
        SailConfig config{Utf8ToWide(names[i]), palette[i % palette.size()]};
        colours[config.name] = config.colour;
        configs.push_back(std::move(config));
    }
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::wstring> row;
        for (const auto& cell : SplitTabs(line)) row.push_back(Utf8ToWide(cell));
        grid.push_back(std::move(row));
    }
    // The lookups and edits work on the full grid: a short file reads as
    // empty cells where it stops.
    if (!grid.empty() || !configs.empty()) {
        // Rows past the 36th and cells past the 32nd are dropped as well, so the grid ends up
        // exactly 36 by 32.
        if (grid.size() > size_t(AngleRows)) grid.resize(size_t(AngleRows));
        grid.resize(size_t(AngleRows));
        for (auto& row : grid) row.resize(size_t(WindColumns));
    }
    SetAxes();
    return true;
}

bool SailSet::SaveAs(const std::filesystem::path& where)
{
    SetPath(where);
    return Save();
}

bool SailSet::Save()
{
    if (path.empty()) return true;
    std::string text;
    for (size_t i = 0; i < configs.size(); ++i) {
        if (i) text += '\t';
        text += WideToUtf8(configs[i].name);
    }
    text += "\r\n";
    for (int r = 0; r < AngleRows; ++r) {
        for (int c = 0; c < WindColumns; ++c) {
            // The file gets 36 rows of 32 cells even when the grid in memory is smaller; a cell
            // that is not there is written as empty.
            if (size_t(r) < grid.size() && size_t(c) < grid[size_t(r)].size())
                text += WideToUtf8(grid[size_t(r)][size_t(c)]);
            text += '\t';
        }
        text += "\r\n";
    }
    return ReplaceFileContents(path, text);
}

void SailSet::SetDefaults()
{
    name.clear();
    fileName.clear();
    path.clear();
    folder.clear();
    configs.clear();
    colours.clear();
    const wchar_t* names[] = {L"M0J2", L"M1J3", L"M2J4", L"M0S2", L"M0S4", L"M1S4"};
    for (size_t i = 0; i < 6; ++i) {
        configs.push_back({names[i], palette[i]});
        colours[names[i]] = palette[i];
    }
    SetAxes();
    grid.assign(size_t(AngleRows), std::vector<std::wstring>(size_t(WindColumns)));
}

void SailSet::AddSail(const std::wstring& sail)
{
    // The colour is taken before the sail is appended, so the count is the new sail's own index:
    // with six sails the seventh gets palette[6].
    const std::uint32_t colour = palette[configs.size() % palette.size()];
    configs.push_back({sail, colour});
    colours[sail] = colour;
}

void SailSet::RemoveSail(const std::wstring& sail)
{
    // The name goes from the list, the colours and the grid together, so that no cell still names
    // a sail that is gone.
    std::erase_if(configs, [&](const SailConfig& c) { return c.name == sail; });
    colours.erase(sail);
    for (auto& row : grid)
        for (auto& cell : row)
            if (cell == sail) cell.clear();
}

bool SailSet::CellOf(float twa, float tws, int& row, int& column)
{
    // The lower limits are written as negated comparisons so that NaN, for which every comparison
    // is false, is refused too and never reaches the conversions to int.
    if (!(tws >= 4.0f) || tws > 36.0f || !(twa >= 0.0f) || twa > 180.0f) return false;
    // An angle of 47.5 gives 47 / 5 = row 9, the band from 45 up to 50. Exactly 180 gives 36,
    // which is moved into the last row, 35.
    row = int(twa) / 5;
    if (row > 35) row = 35;
    // A speed of 12.7 gives column 8; exactly 36 gives 32 and is moved into column 31.
    column = int(tws) - 4;
    if (column > 31) column = 31;
    return true;
}

const std::wstring* SailSet::FindSail(float twa, float tws) const
{
    int row, column;
    if (!CellOf(twa, tws, row, column) || size_t(row) >= grid.size() || size_t(column) >= grid[size_t(row)].size())
        return nullptr;
    // The pointer leads into the grid itself, so it must not be kept across a load, a SetDefaults
    // or an edit that resizes the grid.
    return &grid[size_t(row)][size_t(column)];
}

std::wstring SailSet::GetSail(float twa, float tws) const
{
    const std::wstring* cell = FindSail(twa, tws);
    return cell ? *cell : std::wstring();
}

bool SailSet::SetSail(float twa, float tws, const std::wstring& sail)
{
    int row, column;
    if (!CellOf(twa, tws, row, column)) return false;
    // An empty set has no rows yet, so the grid is grown before the cell is written.
    if (grid.size() < size_t(AngleRows)) grid.resize(size_t(AngleRows));
    auto& cells = grid[size_t(row)];
    if (cells.size() < size_t(WindColumns)) cells.resize(size_t(WindColumns));
    cells[size_t(column)] = sail;
    return true;
}
