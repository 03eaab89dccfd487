/*
 * Builds the tile map page from two table rows and a pair of radio buttons added by hand. The two
 * buttons stand for one flag, so they pass through `choose` instead of a row. Both the source list
 * and the buttons ask for the same three effects and have TooltipOfSource run afterwards.
 */
#include "options/TileMapPage.h"

#include "core/Viewport.h"
#include "options/ChartPageHooks.h"
#include "options/OptionsPage.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The parameters are unused; they are there to match a row's onChange.
void TooltipOfSource(OptionsPage&, const PageRow&)
{
    if (ChartPages.tileSourceName)
        ChartPages.tileSourceName();
}

} // namespace

PageDescription TileMapRows()
{
    return {713,
            {
                {.kind = RowKind::List, .id = 1506, .setting = {L"TileMap", L"Type"},
                 .items = {L"Google Satellite", L"Google Maps", L"IGN Satellite", L"OpenStreetMap", L"OpenTopoMap",
                           L"Bing Satellite", L"Bing Maps", L"ArcGIS Maps"},
                 .effects = WriteKey | MarkChartsChanged | RedrawMap, .onChange = TooltipOfSource},
                {.kind = RowKind::Slider, .id = 2603, .entry = 577, .caption = L"Opacité :", .labelId = 3187,
                 .setting = {L"TileMap", L"Opacity"}, .effects = WriteKey | MarkChartsChanged | RedrawMap},
            }};
}

wxWindow* MakeTileMapPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, TileMapRows());
    // Internet first: the button stands for ByInternet true.
    auto* internet = new wxRadioButton(page, 2509, "Internet", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Without wxRB_GROUP it joins the group begun by the button before it, so picking one clears
    // the other.
    auto* cache = new wxRadioButton(page, 2510, "Cache");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(internet, 0, wxBOTTOM, 2);
    column->Add(cache);
    page->GetSizer()->Add(column, 0, wxALL, 8);
    (MainViewport.TileMap.ByInternet ? internet : cache)->SetValue(true);
    const auto choose = [page](bool byInternet) {
        const Setting* s = FindSetting(L"TileMap", L"ByInternet");
        // With no such setting, a click changes nothing but the buttons.
        if (!s)
            return;
        ApplySettingChange(*s, byInternet ? 1.0 : 0.0, {}, WriteKey | MarkChartsChanged | RedrawMap, [page] {
            // The source list's row is looked up just to satisfy the handler's signature.
            const PageRow* row = page->Row(1506);
            if (row)
                TooltipOfSource(*page, *row);
        });
    };
    // SetValue above sends no radio button event, so opening the page writes nothing through these
    // handlers. Each handler keeps its own copy of `choose`, which outlives this function.
    internet->Bind(wxEVT_RADIOBUTTON, [choose](wxCommandEvent&) { choose(true); });
    cache->Bind(wxEVT_RADIOBUTTON, [choose](wxCommandEvent&) { choose(false); });
    page->Layout();
    return page;
}
