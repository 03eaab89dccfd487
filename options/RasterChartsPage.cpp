/*
 * Builds the raster chart page: rows for the outlines and opacity settings, and above them the
 * folder buttons with the counts of sets 0 and 1. What is known about a set comes through the
 * ChartPages hooks, and an unset hook counts as no set. After a successful rebuild of either set,
 * the outlines box and that set's count are brought up to date.
 */
#include "options/RasterChartsPage.h"

#include "core/Viewport.h"
#include "dialogs/WindowTexts.h"
#include "options/ChartPageHooks.h"
#include "options/ChartRebuilds.h"
#include "options/OptionsPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

bool Exists(int kind) { return ChartPages.rasterSetExists && ChartPages.rasterSetExists(kind); }
bool Ready(int kind) { return ChartPages.rasterSetReady && ChartPages.rasterSetReady(kind); }
// A set counts only when it both exists and is ready; one of the two sets is enough.
bool AnyReady() { return (Exists(0) && Ready(0)) || (Exists(1) && Ready(1)); }

// The outlines box is enabled and shows the setting while a set is ready;
// otherwise it is cleared and disabled, and the setting keeps its value.
void ShowOutlinesBox(OptionsPage& page)
{
    auto* box = dynamic_cast<wxCheckBox*>(page.Control(1255));
    if (!box)
        return;
    const bool ready = AnyReady();
    // SetValue sends no event, so clearing the box does not write the setting through its row.
    // With OutlinesRaster true and no set ready, the box shows unticked while the setting stays
    // true.
    box->SetValue(ready && MainViewport.OutlinesRaster);
    box->Enable(ready);
}

} // namespace

std::wstring RasterCountText(int kind)
{
    const int count = Exists(kind) && ChartPages.rasterChartCount ? ChartPages.rasterChartCount(kind) : 0;
    return ChartCountText(count);
}

PageDescription RasterChartsRows()
{
    return {714,
            {
                {.kind = RowKind::Check, .id = 1255, .entry = 874, .caption = L"Display outlines",
                 .setting = {L"Map", L"OutlinesRaster"}, .effects = WriteKey | MarkChartsChanged | RedrawMap},
                {.kind = RowKind::Slider, .id = 2601, .entry = 577, .caption = L"Opacité :", .labelId = 3188,
                 .setting = {L"Map", L"OpacityRaster"}, .effects = WriteKey | MarkChartsChanged | RedrawMap},
            }};
}

wxWindow* MakeRasterChartsPage(wxWindow* parent)
{
    // Two columns, button and count; the MBTiles button has no count and stands alone on the last
    // line.
    auto* page = new OptionsPage(parent, RasterChartsRows());
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    auto* bsb = new wxButton(page, 1031, RowCaption(647, L"Folders of charts BSB ..."));
    auto* bsbCount = new wxTextCtrl(page, 3052, "", wxDefaultPosition, PageFieldSize(page, 120), wxTE_READONLY);
    auto* plexa = new wxButton(page, 1039, RowCaption(824, L"Folders of charts PLEXA ..."));
    auto* plexaCount = new wxTextCtrl(page, 3245, "", wxDefaultPosition, PageFieldSize(page, 120), wxTE_READONLY);
    auto* mbtiles = new wxButton(page, 1035, RowCaption(973, L"Folders of charts MBTiles ..."));
    grid->Add(bsb, 0, wxEXPAND);
    grid->Add(bsbCount, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(plexa, 0, wxEXPAND);
    grid->Add(plexaCount, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(mbtiles, 0, wxEXPAND);
    // Position 0 puts the grid above what the OptionsPage constructor has already placed; the
    // sizer changes after construction, hence the Layout call at the end.
    page->GetSizer()->Insert(0, grid, 0, wxALL, 4);
    SetControlText(bsbCount, RasterCountText(0));
    SetControlText(plexaCount, RasterCountText(1));
    ShowOutlinesBox(*page);

    // The handlers can hold plain pointers because the page is the parent of these buttons and
    // fields and destroys them with itself.
    bsb->Bind(wxEVT_BUTTON, [page, bsbCount](wxCommandEvent&) {
        if (!RebuildRasterCharts(0))
            return;
        ShowOutlinesBox(*page);
        SetControlText(bsbCount, RasterCountText(0));
    });
    plexa->Bind(wxEVT_BUTTON, [page, plexaCount](wxCommandEvent&) {
        if (!RebuildRasterCharts(1))
            return;
        ShowOutlinesBox(*page);
        SetControlText(plexaCount, RasterCountText(1));
    });
    mbtiles->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { RescanMbTiles(); });
    page->Layout();
    return page;
}
