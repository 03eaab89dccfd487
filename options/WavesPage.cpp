/*
 * Builds the waves page: the wave file list, how waves are shown, and the wave limits used for
 * routing. WavesRows describes the rows and MakeWavesPage places the catalogue list with them. The
 * limits come in pairs, and BandRow ties each end to the other so that a spin is bounded by the
 * current opposite value. UpdateWaveFiles is given to the list as a callback and brings the wave
 * library, the list and the map back into step.
 */
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "options/CatalogueList.h"
#include "options/ForecastPages.h"
#include "options/ForecastShell.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/WeatherLimits.h"
#include "weather/WaveLibrary.h"

#include <mutex>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Runs in a fixed order: the library is scanned and its displayed entry selected, then the button,
// the list and the map follow the result.
void UpdateWaveFiles(CatalogueList& list)
{
    const ShellBusyCursor busy;
    bool any = false;
    {
        // The lock covers the library work only and is released before the list is refilled and
        // the map redrawn. Whether there are entries is noted in any while the lock is held, so
        // entries is not read outside it.
        std::lock_guard<LibraryMutex> lock(TheWaveLibrary.Mutex());
        TheWaveLibrary.Rescan(Settings.Waves.DefaultIntensity);
        any = !TheWaveLibrary.entries.empty();
        TheWaveLibrary.SelectDisplayed();
    }
    if (ForecastShell.enableWavesButton)
        ForecastShell.enableWavesButton(any);
    list.Refill();
    CallService(OptionsShell.redrawMainWindow);
}

// A band limit after a spin, bounded by the other end of its band.
using BandStep = double (*)(double value, int delta, double bound);

// For example, a step of +1 on a minimum period of 5 with a maximum of 8 calls
// WavePeriodMinAfterSpin(5, 1, 8).
PageRow BandRow(int id, int spin, const wchar_t* key, BandStep stepped, double RoutingConfig::*bound,
                const DisplayForm& form)
{
    StepRule rule;
    // The member pointer is followed at each spin, so the bound is the other limit as it stands
    // then, not as it was when the page was built. The third argument of the rule is not used.
    rule.custom = [stepped, bound](double v, int d, double) { return stepped(v, d, CurrentRoutingConfig.*bound); };
    return {.kind = RowKind::Number, .id = id, .setting = {L"Routing", key}, .spinIds = {spin}, .step = rule,
            .form = form, .sameLine = true, .effects = WriteKey};
}

PageDescription WavesRows()
{
    // The list is looked up by id at each change, because the rows are described before
    // MakeWavesPage places the list.
    const auto repaintList = [](OptionsPage& page, const PageRow&) {
        if (wxWindow* list = page.FindWindow(2211))
            list->Refresh();
    };
    const DisplayForm seconds{.unit = UnitText::Seconds};
    const DisplayForm degrees{.suffix = L" \u00B0"};
    // In each pair the minimum row names the maximum as its bound and the maximum row the minimum.
    // The wave height has no opposite end, so it has a rule of its own without a bound.
    return {720,
            {
                {.kind = RowKind::Check, .id = 1292, .entry = 43, .caption = L"Show zones",
                 .setting = {L"Waves", L"ShowZones"}, .effects = WriteKey | RedrawMap, .onChange = repaintList},
                {.kind = RowKind::Check, .id = 1291, .entry = 682, .caption = L"Show legend",
                 .setting = {L"Waves", L"ShowScale"}, .sameLine = true, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Group, .id = 3124, .entry = 742, .caption = L"Waves on the route"},
                {.kind = RowKind::Number, .id = 1867, .caption = L"Maximum", .labelId = 3321,
                 .setting = {L"Routing", L"WaveHeightMax"}, .spinIds = {2811},
                 .step = {.custom = [](double v, int d, double) { return WaveHeightMaxAfterSpin(v, d); }},
                 .form = {.decimals = 1, .suffix = L" m"}, .effects = WriteKey},
                {.kind = RowKind::Group, .id = 3153, .entry = 1016, .caption = L"P\u00E9riode"},
                {.kind = RowKind::Check, .id = 1313, .entry = 1017, .caption = L"Pas de p\u00E9riode entre :",
                 .setting = {L"Routing", L"WaveNoPeriod"}, .effects = WriteKey},
                BandRow(1871, 2765, L"WavePeriodMin", WavePeriodMinAfterSpin, &RoutingConfig::WavePeriodMax, seconds),
                {.kind = RowKind::Label, .id = 3025, .entry = 1020, .caption = L"et", .sameLine = true},
                BandRow(1869, 2763, L"WavePeriodMax", WavePeriodMaxAfterSpin, &RoutingConfig::WavePeriodMin, seconds),
                {.kind = RowKind::Group, .id = 3151, .entry = 1018, .caption = L"Angle"},
                {.kind = RowKind::Check, .id = 1311, .entry = 1019, .caption = L"Pas d'angle entre :",
                 .setting = {L"Routing", L"WaveNoAngle"}, .effects = WriteKey},
                BandRow(1865, 2703, L"WaveAngleMin", WaveAngleMinAfterSpin, &RoutingConfig::WaveAngleMax, degrees),
                {.kind = RowKind::Label, .id = 3027, .entry = 1020, .caption = L"et", .sameLine = true},
                BandRow(1863, 2701, L"WaveAngleMax", WaveAngleMaxAfterSpin, &RoutingConfig::WaveAngleMin, degrees),
            }};
}

} // namespace

// The rows must exist before PlaceCatalogueList runs, since it works on the finished page.
wxWindow* MakeWavesPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, WavesRows());
    PlaceCatalogueList(*page, WaveCatalogueSpec(), 1124, 1125, [](CatalogueList& list) { list.AddFile(); }, UpdateWaveFiles);
    return page;
}
