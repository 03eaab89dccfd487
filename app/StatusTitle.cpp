/*
 * Builds the title line of the main window from the data in use. UpdateStatusBar gathers the
 * inputs with CurrentStatusTitleInputs and has StatusTitleText join them, so the wording depends
 * on the inputs struct and the language table but not on the libraries. Gathering can make the
 * active wind file or current source load, so an update may cost more than a text change.
 */
#include "app/StatusTitle.h"

#include "app/CurrentCatalog.h"
#include "app/TimeBars.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

namespace {

const std::wstring kGap(10, L' ');

std::wstring Named(const std::wstring& label, const std::wstring& name, int percent)
{
    // Label "Polar", name "Fast" and 80 percent give "Polar Fast (80%)".
    return label + L" " + name + L" (" + std::to_wstring(percent) + L"%)";
}

// The active current source by its kind: the mesh atlas, the SHOM atlas, the
// grid atlas, or the GRIB current file's own name.
std::wstring CurrentSourceName(int type, const GribEntry& entry)
{
    switch (type) {
    case 1: return LanguageTable.Wide(142);
    case 2: return L"SHOM";
    case 3: return L"Atlas";
    default: return Utf8ToWide(entry.Name);
    }
}

} // namespace

std::wstring StatusTitleText(const StatusTitleInputs& in)
{
    // Manual wind needs no file, so the title is empty only when both are missing.
    if (!in.manualWind && !in.weatherLoaded)
        return {};
    std::wstring text = in.title + kGap;
    // Manual wind goes before a loaded weather file, whose name is then left out.
    text += in.manualWind ? LanguageTable.Wide(191)
                          : Named(LanguageTable.Wide(220), in.weatherName, in.weatherIntensity);
    text += kGap;
    text += in.currentLoaded ? Named(LanguageTable.Wide(442), in.currentName, in.currentIntensity)
                             : LanguageTable.Wide(380);
    text += kGap + Named(LanguageTable.Wide(246), in.polarName, in.power) + kGap + in.boatComment;
    return text;
}

StatusTitleInputs CurrentStatusTitleInputs()
{
    StatusTitleInputs in;
    in.title = WindowTitle;
    in.manualWind = CurrentRoutingConfig.UniqueWind;
    {
        // The lock covers both the loading and the reading of the entry, since `e` refers into the
        // library's own list. It is released before the current source is looked at.
        std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
        const int n = TheWindLibrary.activeIndex;
        // The manual wind test stands first so that no wind file is loaded merely for the title.
        // The index is checked against the list after the load, just before it is used.
        if (!in.manualWind && TheWindLibrary.EnsureActiveLoaded() && n >= 0 &&
            std::size_t(n) < TheWindLibrary.entries.size()) {
            const GribEntry& e = TheWindLibrary.entries[std::size_t(n)];
            in.weatherLoaded = true;
            in.weatherName = Utf8ToWide(e.Name);
            in.weatherIntensity = e.Intensity;
        }
    }
    const int current = ActiveCurrentEntry();
    // The catalog's callbacks may be unset; without ensureActiveLoaded the current counts as not
    // loaded.
    if (current >= 0 && CurrentCatalog.ensureActiveLoaded && CurrentCatalog.ensureActiveLoaded()) {
        const GribEntry& e = (*CurrentCatalog.entries())[std::size_t(current)];
        // Without the callback the entry's own type decides which name is shown.
        const int type = CurrentCatalog.activeSourceType ? CurrentCatalog.activeSourceType() : e.Type;
        in.currentLoaded = true;
        in.currentName = CurrentSourceName(type, e);
        in.currentIntensity = e.Intensity;
    }
    in.polarName = Utf8ToWide(CurrentRoutingConfig.Polar);
    in.power = CurrentRoutingConfig.Power;
    const int boat = Settings.Routing.Number;
    // A boat number outside 0 to 3 leaves the comment empty.
    if (boat >= 0 && boat < 4)
        in.boatComment = BoatComment[boat];
    return in;
}

void UpdateStatusBar()
{
    if (MainViewport.Borderless || !MainWindow)
        return;
    MainWindow->SetTitle(StatusTitleText(CurrentStatusTitleInputs()));
}
