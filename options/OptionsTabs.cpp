/*
 * Ties each options category to its tab control and, item by item, to a caption, a template id and
 * the function that makes the page. A category's number is its place in the outer array, and an
 * item's number is its place in that category's list. OptionsTabSelection holds such item numbers,
 * so the order of the rows carries meaning. Captions are kept as language entries and turned into
 * text only on request. The count that PreselectOptionsPage checks against comes from the same
 * table, so a row added here is selectable at once.
 */
#include "options/OptionsTabs.h"

#include "core/LanguageTable.h"
#include "options/ForecastPages.h"
#include "options/ObjectFilePages.h"
#include "options/PolarSetPage.h"
#include "options/RoutePage.h"
#include "options/RoutingConstraintsPage.h"
#include "options/RoutingFilesPage.h"
#include "options/RoutingParametersPage.h"
#include "options/RoutingScansPage.h"
#include "options/WeatherDisplayPage.h"
#include "options/WindowsPage.h"
#include "options/NightPage.h"
#include "options/TouchScreenPage.h"
#include "options/ColoursPage.h"
#include "options/FoldersPage.h"
#include "options/HelpPage.h"
#include "options/ShortcutsPage.h"
#include "options/BathymetryPage.h"
#include "options/CoastlinesPage.h"
#include "options/RasterChartsPage.h"
#include "options/TileMapPage.h"
#include "options/TssPage.h"
#include "options/VectorChartsPage.h"
#include "options/AisPage.h"
#include "options/BoatDisplayPage.h"
#include "options/BoatPage.h"
#include "options/NetworkNmeaPage.h"
#include "options/NmeaLogPage.h"
#include "options/RacesPage.h"
#include "options/SerialNmeaPage.h"
#include "options/TwoRecordsPage.h"

const std::array<OptionsTabControl, OptionsCategoryCount>& OptionsTabControls()
{
    // Built on the first call and shared by reference afterwards; the factories are plain function
    // pointers, so building the table makes no page. Moving a row changes what a caller's item
    // number means: category 1, item 3 is template 741, the polar set. Caption entries and
    // template ids are separate number ranges: 722 is the caption entry of the waves row and also
    // the template id of the manual wind row.
    static const std::array<OptionsTabControl, OptionsCategoryCount> tabs = {{
        {717,
         {
             {137, L"", 721, MakeWindsPage},  // winds
             {191, L"", 722, MakeManualWindPage},  // manual wind
             {138, L"", 718, MakeCurrentsPage},  // currents
             {722, L"", 720, MakeWavesPage},  // waves
             {139, L"", 719, MakeSeaStatePage},  // sea state
         }},
        {736,
         {
             {133, L"", 738, MakeRoutingParametersPage},  // routing parameters
             {839, L"", 737, MakeRoutingConstraintsPage},  // routing constraints
             {134, L"", 740, MakeRoutingScansPage},  // routing scans
             {499, L"", 741, MakePolarSetPage},  // polar set
             {30, L"", 739, MakeRoutingFilesPage},  // routing files
         }},
        {732,
         {
             {127, L"", 735, MakeRoutePage},  // route
             {140, L"", 734, MakeBarrierFilesPage},  // barrier files
             {471, L"", 733, MakeMarkFilesPage},  // mark files
         }},
        {700,
         {
             {224, L"", 702, MakeBoatPage},             // boat, polar and sails
             {141, L"", 704, MakeBoatDisplayPage},      // boat display
             {130, L"", 708, MakeSerialNmeaPage},       // serial NMEA
             {-1, L"Wi-Fi", 709, MakeNetworkNmeaPage},  // network NMEA
             {-1, L"Log NMEA", 706, MakeNmeaLogPage},   // NMEA logs and simulation
             {-1, L"AIS", 701, MakeAisPage},            // AIS
             {629, L"", 703, MakeTwoRecordsPage},       // two-record analysis
             {961, L"", 707, MakeRacesPage},            // races
         }},
        {710,
         {
             {18, L"", 712, MakeCoastlinesPage},   // coastlines
             {643, L"", 716, MakeVectorChartsPage},  // vector charts
             {655, L"", 714, MakeRasterChartsPage},  // raster charts
             {681, L"", 713, MakeTileMapPage},  // tile maps
             {830, L"", 711, MakeBathymetryPage},  // bathymetry
             {129, L"", 715, MakeTssPage},  // traffic separation
         }},
        {723,
         {
             {122, L"", 728, MakeWindowsPage},      // windows and toolbars
             {1002, L"", 730, MakeNightPage},       // time zone, busy cursor and night display
             {1006, L"", 731, MakeTouchScreenPage}, // touch screen
             {51, L"", 725, MakeColoursPage},       // colours
             {125, L"", 726, MakeFoldersPage},      // folders
             {61, L"", 727, MakeWeatherDisplayPage},  // weather display
             {534, L"", 724, MakeHelpPage},         // help and version
             {536, L"", 729, MakeShortcutsPage},    // keyboard shortcuts
         }},
    }};
    return tabs;
}

std::wstring OptionsTabCaption(const OptionsTabItem& item)
{
    // Entry 0 counts as a language entry; only a negative one selects the literal, as for "AIS".
    // The text is looked up at each call, so a caption fetched earlier does not follow a language
    // change.
    return item.captionEntry >= 0 ? LanguageTable.Wide(item.captionEntry) : std::wstring(item.caption);
}

int OptionsTabItemCount(int category)
{
    // The array index below is unchecked, so -1 or 6 must stop here; category 2 passes and gives
    // 3.
    if (category < 0 || category >= OptionsCategoryCount)
        return 0;
    return int(OptionsTabControls()[std::size_t(category)].items.size());
}
