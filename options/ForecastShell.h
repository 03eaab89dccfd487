#pragma once
#include <functional>

class wxListCtrl;
class wxWindow;

// What the forecast pages (winds, manual wind, currents, waves) need of the
// shell, which sits above the options dialog: the catalogue lists' cells
// and the map's time bar, toolbar and status. The shell fills these in at
// start-up; an empty entry does nothing (or answers "no").

// One catalogue's list operations on its list view.
struct CatalogueShellOps {
    std::function<void(wxListCtrl& list)> fill;  // one row per entry, in order
    std::function<bool(int n)> activate;         // entry n loaded and made active
    std::function<bool()> addFile;               // the open-file box, then the file added
    std::function<void(wxListCtrl& list, int n, int percent)> setIntensity;
    std::function<void(wxListCtrl& list, int n, int lag)> setLag;
    // Code 0 to the top, 1 up, 2 down, 3 to the end; the list filled again.
    std::function<void(wxListCtrl& list, int n, int code)> move;
};

struct ForecastShellServices {
    CatalogueShellOps winds, waves, currents;
    // The active row in the highlight colours, the others black on white.
    std::function<void(wxListCtrl& list, long activeRow)> rowColours;

    std::function<void()> setGribTimeControls;
    std::function<void()> updateParameterToolbar;
    std::function<void()> updateTimeBarRange;
    std::function<void()> updateTimeBarFromWaveGrib;
    std::function<void()> computeCurrentSourcesExtent;
    std::function<void()> selectGribStepAtCurrentTime;
    std::function<void()> clearRoutingResults;
    // The manual wind at CurrentTime from the schedule.
    std::function<void()> interpolateManualWind;
    // The wind arrows and gradient shown with their buttons 1 and 3, the
    // time bar shown as [Toolbars] AlwaysVisible says, its range again; with
    // isobarsOff button 9 released and the isobars hidden.
    std::function<void(bool isobarsOff)> showManualWindLayers;
    // No wave file loads any more: the wave layer off, button 10 released
    // and disabled.
    std::function<void()> wavesGone;
    // The waves button enabled or not.
    std::function<void(bool enabled)> enableWavesButton;
    // The manual wind page: its controls enabled for the mode and the number
    // of dated steps; the three dates recomputed, written and shown.
    std::function<void(wxWindow& page)> initManualWindPage;
    std::function<void(wxWindow& page)> updateManualWindDates;
    // The busy cursor on or off.
    std::function<void(bool busy)> setBusyCursor;
};

extern ForecastShellServices ForecastShell;

// The busy cursor while it lives.
struct ShellBusyCursor {
    ShellBusyCursor()
    {
        if (ForecastShell.setBusyCursor)
            ForecastShell.setBusyCursor(true);
    }
    ~ShellBusyCursor()
    {
        if (ForecastShell.setBusyCursor)
            ForecastShell.setBusyCursor(false);
    }
    ShellBusyCursor(const ShellBusyCursor&) = delete;
    ShellBusyCursor& operator=(const ShellBusyCursor&) = delete;
};

// Runs a service when the shell filled it in.
inline void CallService(const std::function<void()>& service)
{
    if (service)
        service();
}
