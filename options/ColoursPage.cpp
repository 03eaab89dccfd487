/*
 * Turns a table of colours into a page of swatches in three columns. ColourRows opens a group for
 * each column of kColumns and adds a swatch row for each place in use; MakeColoursPage builds the
 * page from these rows and arranges the groups side by side. The number of groups and the indices
 * given to ArrangeInColumns depend on each other, so a change in the number of columns touches
 * both.
 */
#include "options/ColoursPage.h"

#include "core/SettingsFile.h"
#include "options/OptionsPage.h"
#include "options/PageColumns.h"

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

struct ColourRow {
    // A `swatch` of 0 marks an unused place: each column has room for eight, and the third fills
    // six.
    int swatch, label, entry;
    const wchar_t* caption;
    const wchar_t* section;
    const wchar_t* key;
};

// By column, top to bottom.
constexpr ColourRow kColumns[3][8] = {
    {
        {1415, 3057, 69, L"Coast", L"Gshhs", L"ColorCoast"},
        {1423, 3065, 70, L"Land", L"Gshhs", L"ColorLand"},
        {1432, 3072, 71, L"Sea", L"Gshhs", L"ColorSea"},
        {1424, 3066, 72, L"Map grid", L"Map", L"ColorMapGrid"},
        {1414, 3056, 73, L"CityMgr", L"Gshhs", L"ColorCities"},
        {1409, 3055, 74, L"Barriers", L"Barriers", L"Color"},
        {1417, 3060, 640, L"Measure de distance", L"Map", L"ColorDistance"},
        {1446, 3075, 75, L"Trafic SS", L"Tss", L"Color"},
    },
    {
        {1429, 3069, 77, L"Route", L"Route", L"Color"},
        {1425, 3067, 76, L"Waypoint", L"Marks", L"Color"},
        {1420, 3077, 78, L"Zone de vent", L"Winds", L"ColorGrid"},
        {1449, 3078, 42, L"Wind grid", L"Winds", L"ColorZones"},
        {1421, 3064, 491, L"Isobare", L"Winds", L"ColorIsobars"},
        {1447, 3058, 79, L"Zone de courant", L"Currents", L"ColorZones"},
        {1436, 3074, 80, L"Tide", L"Currents", L"ColorTides"},
        {1448, 3076, 730, L"Zone de vagues", L"Waves", L"ColorZones"},
    },
    {
        {1430, 3070, 81, L"Routing", L"Routing", L"ColorRouting"},
        {1431, 3071, 82, L"Sailing", L"Routing", L"ColorSailing"},
        {1419, 3062, 83, L"Engine", L"Routing", L"ColorEngine"},
        {1422, 3063, 84, L"Isochrone", L"Routing", L"ColorIsochrone"},
        {1433, 3073, 85, L"Segment", L"Routing", L"ColorSegment"},
        {1418, 3061, 86, L"Ellipse", L"Routing", L"ColorEllipse"},
        {0, 0, -1, nullptr, nullptr, nullptr},
        {0, 0, -1, nullptr, nullptr, nullptr},
    },
};

PageDescription ColourRows()
{
    // SaveColorSettings leaves [Winds] ColorZones to the shut-down: the
    // page writes it itself, after the call.
    const auto writeWindZones = [](OptionsPage&, const PageRow&) { WriteSetting(L"Winds", L"ColorZones"); };
    PageDescription page{725, {}};
    for (const auto& column : kColumns) {
        // Comes before the column's swatches, since the rows that follow a group belong to its
        // box.
        page.rows.push_back({.kind = RowKind::Group});
        for (const ColourRow& c : column) {
            if (!c.swatch)
                continue;
            PageRow row{.kind = RowKind::Swatch, .id = c.swatch, .entry = c.entry, .caption = c.caption,
                        .labelId = c.label, .setting = {c.section, c.key}, .effects = SaveColours | RedrawMap};
            // 1449 is the table's row for [Winds] ColorZones; if its id changes there, this test
            // has to follow, or the key is no longer written at once.
            if (c.swatch == 1449)
                row.onChange = writeWindZones;
            page.rows.push_back(std::move(row));
        }
    }
    return page;
}

} // namespace

// The three indices tell where each column starts: items 0 and 1 (the loose rows and the first
// box) make the first column, item 2 the second and item 3 the third.
wxWindow* MakeColoursPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, ColourRows());
    // Root items: the (empty) loose rows, then one box per column.
    ArrangeInColumns(page, {0, 2, 3});
    return page;
}
