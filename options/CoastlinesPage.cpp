/*
 * Builds the coastline page from a table of rows, then adds a web link and a convert button below
 * them. The opacity and high-resolution rows pass their new value on to a drawing hook, reading it
 * from MainViewport. The convert button runs the import, then turns the high-resolution setting on
 * through ApplySettingChange, as no row was clicked.
 */
#include "options/CoastlinesPage.h"

#include "core/Viewport.h"
#include "options/ChartPageHooks.h"
#include "options/OptionsPage.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

constexpr unsigned Change = WriteKey | MarkChartsChanged | RedrawMap;

PageRow PlaceNameRow(int id, int entry, const wchar_t* caption, const wchar_t* key)
{
    return {.kind = RowKind::Check, .id = id, .entry = entry, .caption = caption, .setting = {L"Gshhs", key},
            .effects = Change};
}

// Takes the value from MainViewport and not from the row, so it relies on the setting being stored
// there before onChange runs.
void SetHighResolution(OptionsPage&, const PageRow&)
{
    if (ChartPages.setHighResolutionCoastlines)
        ChartPages.setHighResolutionCoastlines(MainViewport.EnableOSMGshhs);
}

} // namespace

PageDescription CoastlinesRows()
{
    return {712,
            {
                PlaceNameRow(1283, 95, L"Show coastal cities", L"ShowCoastalCities"),
                PlaceNameRow(1282, 97, L"Show capitals", L"ShowCapitals"),
                PlaceNameRow(1288, 93, L"Show lakes", L"ShowLakes"),
                PlaceNameRow(1287, 96, L"Show lake cities", L"ShowLakeCities"),
                {.kind = RowKind::Slider, .id = 2602, .entry = 577, .caption = L"Opacité :", .labelId = 3186,
                 .setting = {L"Gshhs", L"Opacity"}, .effects = Change,
                 .onChange = [](OptionsPage&, const PageRow&) {
                     if (ChartPages.setLandOpacity)
                         ChartPages.setLandOpacity(MainViewport.OpacityCoast);
                 }},
                {.kind = RowKind::Check, .id = 1280, .entry = 836, .caption = L"Activate HD OSM coastlines",
                 .setting = {L"Gshhs", L"EnableOSMGshhs"}, .effects = Change, .onChange = SetHighResolution},
            }};
}

wxWindow* MakeCoastlinesPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, CoastlinesRows());
    // The page is the parent window and deletes its child controls, so the plain `new` needs no
    // delete.
    auto* link = new wxHyperlinkCtrl(page, 2901, "OpenStreetMap Data", CoastlineDownloadAddress);
    // The handler does not call Skip, so the control does not open the address itself; with an
    // empty hook a click does nothing.
    link->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent&) {
        if (ChartPages.openWebPage)
            ChartPages.openWebPage(CoastlineDownloadAddress);
    });
    auto* convert = new wxButton(page, 1009, RowCaption(835, L"Convert Coastines from OpenStreetMap to Corvane"));
    convert->SetToolTip(wxString(RowCaption(910, L"")));
    convert->Bind(wxEVT_BUTTON, [page](wxCommandEvent&) {
        if (ChartPages.importCoastlineShapefile)
            ChartPages.importCoastlineShapefile();
        // The high-resolution cells are enabled whatever the import gave.
        const Setting* s = FindSetting(L"Gshhs", L"EnableOSMGshhs");
        if (!s)
            return;
        // The value 1.0 stands for checked, and the effects are those of the check row. The
        // callback reopens the drawing reader, where the row only passes on the flag.
        ApplySettingChange(*s, 1.0, {}, WriteKey | MarkChartsChanged | RedrawMap, [] {
            if (ChartPages.reopenDrawCoastlines)
                ChartPages.reopenDrawCoastlines();
        });
    });
    // Relies on OptionsPage having set its sizer in the constructor. Both controls join after the
    // rows, hence the Layout call that follows.
    page->GetSizer()->Add(link, 0, wxALL, 6);
    page->GetSizer()->Add(convert, 0, wxALL, 6);
    page->Layout();
    return page;
}
